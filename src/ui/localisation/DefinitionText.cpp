/*
 * Turns an object field of designer data into a text reference, refusing a table and entry pair
 * that the texts do not hold.
 */
#include "ui/localisation/DefinitionText.hpp"

#include <string>
#include <utility>

#include "engine/assets/Definitions.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::UI {

LocalizedStringReference ReadDefinitionText(const engine::DefinitionReader& reader, std::string_view field,
                                            const engine::Localization& texts)
{
    const engine::DefinitionReader text = reader.Object(field);
    std::string table = text.Required<std::string>("table");
    std::string entry = text.Required<std::string>("entry");
    // Checking at read time reports a misspelt name with its field, before a label asks for it.
    if (!texts.Exists(table, entry))
        text.Fail("entry", "names no text \"" + entry + "\" in the table \"" + table + "\"");
    return {std::move(table), std::move(entry)};
}

} // namespace QMX::UI
