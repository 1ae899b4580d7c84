#pragma once

/// A text named by designer data (a table and a key, or a table and an entry id) with its own arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogValue.hpp"

namespace engine {
class Localization;
}

namespace QMX::UI {

class TranslationEntry;

class LocalizedStringReference
{
public:
    LocalizedStringReference() = default;
    LocalizedStringReference(std::string table, std::string key) : table_(std::move(table)), key_(std::move(key)) {}
    LocalizedStringReference(std::string table, int64_t entryId) : table_(std::move(table)), entryId_(entryId) {}
    explicit LocalizedStringReference(const TranslationEntry& entry);

    const std::string& TableName() const { return table_; }
    const std::string& Key() const { return key_; }
    std::optional<int64_t> EntryId() const { return entryId_; }
    bool IsEmpty() const { return table_.empty() || (key_.empty() && !entryId_); }

    const std::vector<engine::LogValue>& Arguments() const { return arguments_; }
    void SetArguments(std::vector<engine::LogValue> arguments) { arguments_ = std::move(arguments); }

    /// The text in the database's current locale (with its fallbacks) and these arguments.
    std::string GetLocalizedString(const engine::Localization& database) const;

    friend bool operator==(const LocalizedStringReference&, const LocalizedStringReference&) = default;

private:
    std::string table_;
    std::string key_;
    std::optional<int64_t> entryId_;
    std::vector<engine::LogValue> arguments_;
};

} // namespace QMX::UI
