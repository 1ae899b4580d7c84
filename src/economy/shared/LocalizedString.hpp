#pragma once

/// A reference to one translated text: its string table and entry.

#include <string>

#include "engine/assets/Definitions.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {

struct LocalizedString
{
    std::string Table;
    std::string Entry;

    bool IsEmpty() const { return Table.empty() || Entry.empty(); }
    /// The text in the current locale; empty when the reference is empty or the table has no such entry.
    std::string Translate(const engine::Localization* localization) const;

    /// Reads {"table": ..., "entry": ...}.
    static LocalizedString Read(const engine::DefinitionReader& reader, std::string_view field);
};

} // namespace QMX::Economy
