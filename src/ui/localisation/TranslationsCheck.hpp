#pragma once

/// The load-time check of the texts: every key of the key table has an English text under its id, every text
/// reference in the designer definitions names a table and a key that exist, and every other language folder
/// has every key of the English tables with the same placeholders and rich-text tags.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetStore;
class Localization;
} // namespace engine

namespace QMX::UI {

struct TranslationsCheck
{
    /// One line per problem, naming the file or table and the key; empty when all is well. References are
    /// {"table": ..., "entry": ...} and {"Table": ..., "Key": ...} objects anywhere in a definition.
    static std::vector<std::string> Run(const engine::AssetStore& assets, const engine::Localization& texts,
                                        const std::string& locale = "en");
    /// The language folders under Localization besides English (and the shared key list), sorted.
    static std::vector<std::string> OtherLanguages(const engine::AssetStore& assets);
    /// The problems of one language folder measured against the English files: a missing or unreadable file, a
    /// missing, empty or extra key, or a text whose placeholders or tags differ from the English text's.
    static std::vector<std::string> CheckLanguage(const engine::AssetStore& assets, const std::string& locale);
    /// The placeholders a text fills, as the formatter reads them, sorted ("{0}", "{1:N0}", "{1:choose(a|b)}"
    /// with the placeholders inside its options); a plural form counts as "{0:plural}". An unclosed brace gives
    /// "{unclosed".
    static std::vector<std::string> Placeholders(std::string_view text);
    /// The rich-text tags of a text, sorted ("<b>", "</b>", "<color=#fff>", "<sprite name=coin>").
    static std::vector<std::string> Tags(std::string_view text);

    /// Runs the check and logs each problem as an error; returns whether there was none.
    static bool RunAndLog(const engine::AssetStore& assets, const engine::Localization& texts);
};

} // namespace QMX::UI
