#pragma once

/// The load-time check of the texts: every key of the key table has an English text under its id, and every
/// text reference in the designer definitions names a table and a key that exist.

#include <string>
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
    /// Runs the check and logs each problem as an error; returns whether there was none.
    static bool RunAndLog(const engine::AssetStore& assets, const engine::Localization& texts);
};

} // namespace QMX::UI
