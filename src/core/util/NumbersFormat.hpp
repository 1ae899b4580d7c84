#pragma once

/// Short texts of amounts and prices: 9999, 10k, 1.5M, 2B, and a price behind its currency icon.

#include <string>
#include <string_view>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Core {

class NumbersFormat
{
public:
    /// Thousands, millions and billions get a suffix from 10,000 up; at most two decimals, in the current
    /// culture. 999,999 gives "1000k": the quotient rounds within the thousands pattern.
    static std::string FormatNumber(float number);
    /// The currency's in-text icon, a no-break space and FormatNumber(amount).
    static std::string FormatCurrencyPrice(float amount, CurrencyType currencyType);
    static std::string FormatCurrencyPrice(float amount, std::string_view iconTag);
    /// The rich-text sprite tag of a currency in the "TextIcons" sheet.
    static std::string GetInTextIconForCurrency(CurrencyType currencyType);
};

} // namespace QMX::Core
