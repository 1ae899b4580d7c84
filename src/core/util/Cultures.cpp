/*
 * Looks up number formats in one static table and keeps a pointer to the selected row. The table
 * lives until the process ends, so the returned references and the current pointer stay valid.
 * SetCurrent changes that pointer without a lock.
 */
#include "core/util/Cultures.hpp"

#include <array>
#include <string>

namespace QMX::Core {

namespace {

struct Entry
{
    std::string_view Code;
    engine::NumberCulture Culture;
};

engine::NumberCulture Make(std::string decimal, std::string group, int percentPositive, int percentNegative)
{
    engine::NumberCulture c;
    c.DecimalSeparator = std::move(decimal);
    c.GroupSeparator = std::move(group);
    c.PercentPositivePattern = percentPositive;
    c.PercentNegativePattern = percentNegative;
    return c;
}

// The languages the game offers, as their platform cultures write numbers.
const std::array<Entry, 8>& Table()
{
    static const std::array<Entry, 8> table = {{
        {"de", Make(",", ".", 0, 0)},
        {"en", Make(".", ",", 1, 1)},
        {"es", Make(",", ".", 0, 0)},
        {"fr", Make(",", "\u202F", 0, 0)},
        {"id", Make(",", ".", 1, 1)},
        {"it", Make(",", ".", 1, 1)},
        {"pl", Make(",", "\u00A0", 1, 1)},
        {"pt", Make(",", ".", 1, 1)},
    }};
    return table;
}

const engine::NumberCulture*& CurrentCulture()
{
    static const engine::NumberCulture* current = &Cultures::English();
    return current;
}

} // namespace

const engine::NumberCulture& Cultures::English()
{
    // Tied to the row order: "en" must stay second in the table.
    return Table()[1].Culture;
}

const engine::NumberCulture& Cultures::ForLocale(std::string_view localeCode)
{
    // "pt-BR" and "pt_BR" both become "pt"; a code without a separator is used whole. The match is
    // case-sensitive, so "DE" falls back to English.
    const std::string_view language = localeCode.substr(0, localeCode.find_first_of("-_"));
    for (const auto& e : Table())
        if (e.Code == language) return e.Culture;
    return English();
}

const engine::NumberCulture& Cultures::Current()
{
    return *CurrentCulture();
}

void Cultures::SetCurrent(std::string_view localeCode)
{
    // An unknown code switches to English and does not keep the previous culture.
    CurrentCulture() = &ForLocale(localeCode);
}

} // namespace QMX::Core
