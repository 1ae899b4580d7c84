#pragma once
/// The languages the game speaks, for the program tests that play it in each: the ones whose texts the assets
/// hold, the system's language a test starts the game under, and the texts on screen that a language change left
/// in English.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/quorblen/QuorblenApp.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/TranslationsCheck.hpp"

namespace apptest {

/// English and every language folder of the game's assets, in the order the settings list them
/// ("en" first, then the others sorted).
inline std::vector<std::string> SpokenLanguages()
{
    const engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    std::vector<std::string> codes{"en"};
    for (const std::string& code : QMX::UI::TranslationsCheck::OtherLanguages(assets))
        codes.push_back(code);
    return codes;
}

/// The system's language while it lives, as SDL reads it from the environment (LANG first, then LANGUAGE).
class SystemLocale
{
public:
    explicit SystemLocale(const std::string& lang) : lang_(Saved("LANG")), language_(Saved("LANGUAGE"))
    {
        setenv("LANG", lang.c_str(), 1);
        unsetenv("LANGUAGE");
    }
    ~SystemLocale()
    {
        Restore("LANG", lang_);
        Restore("LANGUAGE", language_);
    }
    SystemLocale(const SystemLocale&) = delete;
    SystemLocale& operator=(const SystemLocale&) = delete;

    /// "de_DE.UTF-8" for "de".
    static std::string Of(const std::string& code)
    {
        static const std::pair<const char*, const char*> countries[] = {{"de", "DE"}, {"en", "US"}, {"es", "ES"},
                                                                        {"fr", "FR"}, {"id", "ID"}, {"it", "IT"},
                                                                        {"pl", "PL"}, {"pt", "BR"}};
        for (const auto& [language, country] : countries)
            if (code == language) return code + "_" + country + ".UTF-8";
        return code + ".UTF-8";
    }

private:
    static std::optional<std::string> Saved(const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> lang_, language_;
};

/// The texts on screen still in English although the current language reads them otherwise (by path): a view
/// that wrote its text once and missed the language change. A text counts with an icon before it too.
inline std::vector<std::string> TextsLeftInEnglish(QMX::App::GameSession& game)
{
    const auto& texts = game.Project().Get<engine::Localization>();
    const std::string locale = texts.CurrentLocale();
    if (locale == "en" || !texts.HasLocale(locale)) return {};
    std::set<std::string> english;
    for (const QMX::UI::TranslationEntry* e : QMX::UI::Translations::All()) {
        const std::string table(e->TableName()), key(e->EntryName());
        const auto en = texts.TryGetExact("en", table, key);
        const auto own = texts.TryGetExact(locale, table, key);
        // Texts with placeholders are only ever shown filled.
        if (en && own && *en != *own && en->find('{') == std::string::npos) english.insert(*en);
    }
    std::vector<std::string> left;
    for (engine::Text* text : game.Scenes().FindObjectsOfType<engine::Text>()) {
        if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
        const std::string& shown = text->GetText();
        const size_t space = shown.find(' ');
        const bool iconFirst = space != std::string::npos && static_cast<unsigned char>(shown[0]) >= 0x80;
        if (!english.contains(shown) && !(iconFirst && english.contains(shown.substr(space + 1)))) continue;
        std::string path = text->Object().Name();
        for (const engine::SceneObject* o = text->Object().Parent(); o; o = o->Parent())
            path = o->Name() + "/" + path;
        left.push_back(path + " \"" + shown + "\"");
    }
    return left;
}

} // namespace apptest
