#pragma once

/// How each language of the game writes numbers, and the process-wide current culture that number texts use.

#include <string_view>

#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

class Cultures
{
public:
    /// The culture of a locale code ("en", "de", "pl", ... or "pt-BR"); unknown codes give English.
    static const engine::NumberCulture& ForLocale(std::string_view localeCode);
    /// English: "." decimal point, "," thousands.
    static const engine::NumberCulture& English();

    /// The culture of the selected language (English until a language is chosen). Main thread.
    static const engine::NumberCulture& Current();
    static void SetCurrent(std::string_view localeCode);
};

} // namespace QMX::Core
