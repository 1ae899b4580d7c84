#include "ui/localisation/TranslationsCheck.hpp"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "ui/localisation/Translations.hpp"

namespace QMX::UI {

namespace {

struct Walker
{
    const engine::Localization& texts;
    const std::string& locale;
    const std::string& file;
    std::vector<std::string>& problems;

    void CheckReference(const nlohmann::json& table, const nlohmann::json& key)
    {
        if (!table.is_string() || !key.is_string()) {
            problems.push_back(file + ": a text reference needs a table and a key as texts");
            return;
        }
        const auto t = table.get<std::string>();
        const auto k = key.get<std::string>();
        if (!texts.TryGetExact(locale, t, k))
            problems.push_back(file + ": text reference " + t + "/" + k + " names no " + locale + " text");
    }

    void Walk(const nlohmann::json& node)
    {
        if (node.is_object()) {
            if (node.contains("table") && node.contains("entry")) CheckReference(node["table"], node["entry"]);
            if (node.contains("Table") && node.contains("Key")) CheckReference(node["Table"], node["Key"]);
            for (const auto& [name, child] : node.items())
                Walk(child);
        } else if (node.is_array()) {
            for (const auto& child : node)
                Walk(child);
        }
    }
};

} // namespace

std::vector<std::string> TranslationsCheck::Run(const engine::AssetStore& assets, const engine::Localization& texts,
                                                const std::string& locale)
{
    std::vector<std::string> problems;
    // Per table: the keys without a text; a table with none at all is one problem, not one per key.
    std::map<std::string, std::pair<size_t, std::vector<std::string>>> untexted;
    for (const TranslationEntry* entry : Translations::All()) {
        const std::string table(entry->TableName());
        const std::string key(entry->EntryName());
        const auto id = texts.KeyId(table, key);
        if (!id)
            problems.push_back(table + ": key " + key + " has no id in the shared key list");
        else if (*id != entry->EntryKey())
            problems.push_back(table + ": key " + key + " has id " + std::to_string(*id) +
                               " in the shared key list but " + std::to_string(entry->EntryKey()) +
                               " in the key table (rebuild)");
        auto& [count, missing] = untexted[table];
        ++count;
        if (!texts.TryGetExact(locale, table, key)) missing.push_back(key);
    }
    for (const auto& [table, counted] : untexted) {
        const auto& [count, missing] = counted;
        if (!missing.empty() && missing.size() == count)
            problems.push_back(table + ": the table has no " + locale + " texts");
        else
            for (const auto& key : missing)
                problems.push_back(table + ": key " + key + " has no " + locale + " text");
    }
    for (const std::string& path : assets.List("Definitions", true, ".json")) {
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(assets.ReadText(path));
        } catch (const std::exception& ex) {
            problems.push_back(path + ": " + ex.what());
            continue;
        }
        Walker{texts, locale, path, problems}.Walk(doc);
    }
    return problems;
}

bool TranslationsCheck::RunAndLog(const engine::AssetStore& assets, const engine::Localization& texts)
{
    static const engine::Logger log{"Translations"};
    const auto problems = Run(assets, texts);
    for (const auto& problem : problems)
        log.Error("Text check: {Problem}", problem);
    return problems.empty();
}

} // namespace QMX::UI
