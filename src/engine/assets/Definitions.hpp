#pragma once

/// Designer definitions: one JSON file per asset (file name = asset id), read by one loader per kind.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"

namespace engine {

/// A definition that cannot be read; the message names the file and, where known, the field.
class DefinitionError : public AssetError
{
public:
    DefinitionError(std::string file, std::string field, const std::string& problem);
    const std::string& File() const { return file_; }
    const std::string& Field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};

/// Typed access to one JSON object of a definition file, with errors that name the file and the field
/// ("Definitions/Products/Wood.json: field 'Costs[2].Amount' must be a number").
class DefinitionReader
{
public:
    DefinitionReader(const nlohmann::json& json, std::string file, std::string path = {});

    const nlohmann::json& Json() const { return json_; }
    const std::string& File() const { return file_; }
    bool Has(std::string_view field) const;

    template <class T> T Required(std::string_view field) const
    {
        const auto& value = Field(field);
        return Convert<T>(value, field);
    }

    template <class T> T Optional(std::string_view field, T defaultValue) const
    {
        if (!Has(field) || json_.at(std::string(field)).is_null()) return defaultValue;
        return Convert<T>(json_.at(std::string(field)), field);
    }

    /// An enumeration stored by its number.
    template <class E> E RequiredEnum(std::string_view field) const { return static_cast<E>(Required<int>(field)); }

    /// A nested object.
    DefinitionReader Object(std::string_view field) const;
    /// The elements of an array field (each must be an object for Object-style reads; any JSON for Json()).
    std::vector<DefinitionReader> Array(std::string_view field) const;
    /// A required array of plain values.
    template <class T> std::vector<T> RequiredList(std::string_view field) const
    {
        std::vector<T> out;
        for (const auto& element : Array(field))
            out.push_back(Convert<T>(element.Json(), {}, element.path_));
        return out;
    }

    [[noreturn]] void Fail(std::string_view field, const std::string& problem) const;

private:
    const nlohmann::json& Field(std::string_view field) const;
    std::string PathOf(std::string_view field) const;
    static const char* KindName(const nlohmann::json& value);

    template <class T> T Convert(const nlohmann::json& value, std::string_view field, std::string fullPath = {}) const
    {
        const std::string where = fullPath.empty() ? PathOf(field) : fullPath;
        auto fail = [&](const char* wanted) -> T {
            throw DefinitionError(file_, where, std::string("must be ") + wanted + ", not " + KindName(value));
        };
        if constexpr (std::is_same_v<T, bool>) {
            return value.is_boolean() ? value.get<bool>() : fail("true or false");
        } else if constexpr (std::is_integral_v<T>) {
            if (!value.is_number_integer()) return fail("a whole number");
            const bool fits = value.is_number_unsigned() ? std::in_range<T>(value.get<uint64_t>())
                                                         : std::in_range<T>(value.get<int64_t>());
            if (!fits) throw DefinitionError(file_, where, "is out of range");
            return value.is_number_unsigned() ? static_cast<T>(value.get<uint64_t>())
                                              : static_cast<T>(value.get<int64_t>());
        } else if constexpr (std::is_floating_point_v<T>) {
            return value.is_number() ? static_cast<T>(value.get<double>()) : fail("a number");
        } else if constexpr (std::is_same_v<T, std::string>) {
            return value.is_string() ? value.get<std::string>() : fail("a string");
        } else {
            try {
                return value.get<T>();
            } catch (const nlohmann::json::exception& ex) {
                throw DefinitionError(file_, where, ex.what());
            }
        }
    }

    const nlohmann::json& json_;
    std::string file_;
    std::string path_;
};

/// Reads one definition kind from its JSON object.
template <class T> using DefinitionLoader = std::function<T(const DefinitionReader&)>;

/// The definitions of one kind, sorted by id, and the files that could not be read.
template <class T> struct DefinitionSet
{
    std::vector<std::pair<std::string, T>> Items;
    std::vector<DefinitionError> Errors;

    const T* Find(std::string_view id) const
    {
        auto it = std::lower_bound(Items.begin(), Items.end(), id,
                                   [](const auto& item, std::string_view key) { return item.first < key; });
        return it != Items.end() && it->first == id ? &it->second : nullptr;
    }
    size_t size() const { return Items.size(); }
};

/// Definition files parsed ahead of use (a preload), which ParseDefinitionFile answers from instead of reading
/// them again. Any thread.
class ParsedDefinitionFiles
{
public:
    /// Reads and parses the file unless it is here already, and says whether it did; throws DefinitionError as
    /// ParseDefinitionFile.
    bool Load(const AssetStore& store, const std::string& relativePath);
    /// The parsed file, or null when it was not loaded.
    std::shared_ptr<const nlohmann::json> Find(std::string_view relativePath) const;
    std::size_t Count() const;

private:
    mutable std::shared_mutex mutex_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> files_;
};

/// Parses one definition file, or answers it from the store's preloaded files; throws DefinitionError
/// (naming file and field) when it cannot be read.
std::shared_ptr<const nlohmann::json> ParseDefinitionFile(const AssetStore& store, const std::string& relativePath);
/// The asset id of a definition file: its file name without the ".json" extension.
std::string DefinitionId(std::string_view relativePath);
/// Logs a skipped definition.
void ReportDefinitionError(const DefinitionError& error);

/// Loads one definition file; throws DefinitionError.
template <class T>
T LoadDefinition(const AssetStore& store, const std::string& relativePath, const DefinitionLoader<T>& loader)
{
    const std::shared_ptr<const nlohmann::json> json = ParseDefinitionFile(store, relativePath);
    if (!json->is_object()) throw DefinitionError(relativePath, {}, "the file must hold one JSON object");
    try {
        return loader(DefinitionReader(*json, relativePath));
    } catch (const DefinitionError&) {
        throw;
    } catch (const std::exception& ex) {
        throw DefinitionError(relativePath, {}, ex.what());
    }
}

/// Loads every "*.json" under a folder (recursively). A file that cannot be read is logged and listed in
/// Errors, and the others still load; two files with the same id keep the first in path order.
template <class T>
DefinitionSet<T> LoadDefinitions(const AssetStore& store, std::string_view folder, const DefinitionLoader<T>& loader)
{
    DefinitionSet<T> set;
    for (const auto& path : store.List(folder, true, ".json")) {
        std::string id = DefinitionId(path);
        try {
            if (set.Find(id)) throw DefinitionError(path, {}, "another definition already has the id \"" + id + "\"");
            T value = LoadDefinition<T>(store, path, loader);
            auto at = std::lower_bound(set.Items.begin(), set.Items.end(), id,
                                       [](const auto& item, const std::string& key) { return item.first < key; });
            set.Items.emplace(at, std::move(id), std::move(value));
        } catch (const DefinitionError& error) {
            ReportDefinitionError(error);
            set.Errors.push_back(error);
        }
    }
    return set;
}

/// The loader of a definition kind, found by type: specialise with
/// `static constexpr std::string_view Folder` and `static T Load(const DefinitionReader&)`.
template <class T> struct DefinitionKind;

template <class T> DefinitionSet<T> LoadDefinitions(const AssetStore& store)
{
    return LoadDefinitions<T>(store, DefinitionKind<T>::Folder, DefinitionLoader<T>(&DefinitionKind<T>::Load));
}

} // namespace engine
