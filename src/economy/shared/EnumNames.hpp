#pragma once

/// The names of the enumerations the economy writes to analytics and logs, as the designers spell them.

#include <string>
#include <string_view>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::CurrencyType value);
/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::CurrencyDepositReason value);
/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::CurrencySpendingReason value);
/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::ProgressUnlockType value);
/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::ProductOrderCategory value);

/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::DiamondGrantReason value);
/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::DiamondSpendReason value);

std::string LowerSnakeCase(std::string_view name);

/// The name in lower snake case, as analytics takes enumerations ("BusinessPoints" gives "business_points"); the
/// number for a value outside the enumeration.
template <class E> std::string AnalyticsName(E value)
{
    const std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<int>(value)) : LowerSnakeCase(name);
}

} // namespace QMX::Economy
