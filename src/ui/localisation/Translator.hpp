#pragma once

/// The texts of the game in the current language: by key-table member or by designer-data reference, filled
/// with positional arguments, and labels bound so that they follow a language change.

#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/LogValue.hpp"
#include "ui/localisation/LocalizedStringReference.hpp"
#include "ui/localisation/TranslationEntry.hpp"

namespace engine {
class Localization;
class Text;
} // namespace engine

namespace QMX::UI {

/// A key-table name that no member has.
class MissingTranslationKeyError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

/// Static facade; main thread only.
class Translator
{
public:
    /// The string database every lookup uses (the game's texts, bound once at start-up; tests bind their own).
    static void SetStringDatabase(const engine::Localization* database);
    static const engine::Localization* StringDatabase();

    static std::string GetTranslation(const TranslationEntry& entry, std::span<const engine::LogValue> stringArgs = {});
    static std::string GetTranslation(const TranslationEntry& entry, std::initializer_list<engine::LogValue> stringArgs)
    {
        return GetTranslation(entry, std::span<const engine::LogValue>(stringArgs.begin(), stringArgs.size()));
    }
    /// Arguments given replace the reference's own; with none the reference keeps those it has.
    static std::string GetTranslation(LocalizedStringReference& localizedString,
                                      std::vector<engine::LogValue> stringArgs = {});

    /// Binds the label to the entry through the string binding on the label's own object.
    static void ApplyText(engine::Text& textComponent, const TranslationEntry& textToApply,
                          std::vector<engine::LogValue> stringArgs = {});
    /// The same for a reference; its arguments become `stringArgs` in every case, an empty list included.
    static void ApplyText(engine::Text& textComponent, LocalizedStringReference textToApply,
                          std::vector<engine::LogValue> stringArgs = {});

    /// The member of that exact name; an unknown name is logged and throws MissingTranslationKeyError.
    static const TranslationEntry& GetTranslationEntry(std::string_view entryName);
    /// Whether the default table ("QMXLang") has a text for the entry id.
    static bool Exists(int64_t assetGuid);

    static constexpr std::string_view DefaultTable = "QMXLang";

    /// Formats the arguments for GetTranslation: `Translator::Get(Translations::LevelLabel, 3)`.
    template <class... A> static std::string Get(const TranslationEntry& entry, A&&... args)
    {
        const engine::LogValue values[] = {engine::LogValue::From(std::forward<A>(args))..., engine::LogValue{}};
        return GetTranslation(entry, std::span<const engine::LogValue>(values, sizeof...(A)));
    }

private:
    static const std::map<std::string_view, const TranslationEntry*, std::less<>>& EntriesByName();
};

} // namespace QMX::UI
