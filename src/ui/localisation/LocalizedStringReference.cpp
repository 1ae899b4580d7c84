/*
 * Resolves a reference to its text through the database, passing along the reference's own
 * arguments.
 */
#include "ui/localisation/LocalizedStringReference.hpp"

#include "engine/l10n/Localization.hpp"
#include "ui/localisation/TranslationEntry.hpp"

namespace QMX::UI {

LocalizedStringReference::LocalizedStringReference(const TranslationEntry& entry)
    : table_(entry.TableName()), key_(entry.EntryName()), entryId_(entry.EntryKey())
{}

std::string LocalizedStringReference::GetLocalizedString(const engine::Localization& database) const
{
    // A reference made from a TranslationEntry carries both an id and a key; the id wins.
    if (entryId_) return database.GetById(table_, *entryId_, arguments_);
    return database.Get(table_, key_, arguments_);
}

} // namespace QMX::UI
