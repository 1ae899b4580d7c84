/*
 * Resolves table and entry references to translated text and reads such references from definition
 * data.
 */
#include "economy/shared/LocalizedString.hpp"

#include "engine/l10n/Localization.hpp"

namespace QMX::Economy {

std::string LocalizedString::Translate(const engine::Localization* localization) const
{
    // The null check must come before Exists, which is called through the pointer.
    if (IsEmpty() || !localization || !localization->Exists(Table, Entry)) return {};
    return localization->Get(Table, Entry);
}

LocalizedString LocalizedString::Read(const engine::DefinitionReader& reader, std::string_view field)
{
    const engine::DefinitionReader text = reader.Object(field);
    return {text.Required<std::string>("table"), text.Required<std::string>("entry")};
}

} // namespace QMX::Economy
