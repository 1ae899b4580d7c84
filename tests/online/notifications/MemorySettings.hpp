/*
 * Keeps ints and texts in two public maps, so a test can pass settings to the code it runs and
 * then read back what was stored.
 */
#pragma once

#include <map>
#include <string>

#include "engine/settings/SettingsStore.hpp"

namespace QMX::Online::test {

/// Settings in memory, for tests.
class MemorySettings final : public engine::ISettingsStore
{
public:
    // The map cannot look up a string_view directly, so the key is copied into a string first.
    int GetInt(std::string_view k, int d = 0) const override
    {
        return ints.contains(std::string(k)) ? ints.at(std::string(k)) : d;
    }
    int64_t GetInt64(std::string_view, int64_t d) const override { return d; }
    float GetFloat(std::string_view, float d) const override { return d; }
    std::string GetString(std::string_view k, std::string_view d) const override
    {
        return texts.contains(std::string(k)) ? texts.at(std::string(k)) : std::string(d);
    }
    void SetInt(std::string_view k, int v) override { ints[std::string(k)] = v; }
    // Nothing is stored for 64-bit or float values: their getters return the default they are
    // given, and HasKey does not report such keys.
    void SetInt64(std::string_view, int64_t) override {}
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view k, std::string_view v) override { texts[std::string(k)] = std::string(v); }
    bool HasKey(std::string_view k) const override
    {
        return ints.contains(std::string(k)) || texts.contains(std::string(k));
    }
    void DeleteKey(std::string_view k) override
    {
        ints.erase(std::string(k));
        texts.erase(std::string(k));
    }
    void DeleteAll() override
    {
        ints.clear();
        texts.clear();
    }
    void Save() override {}
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
};

} // namespace QMX::Online::test
