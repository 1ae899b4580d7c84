#pragma once
/// Locale-independent number text for geodata: parsing and a fixed, reproducible output form.

#include <optional>
#include <string>
#include <string_view>

namespace QMX::World {

/// Parses a decimal number in the invariant form ("12.5", "-3", "1e3"); none for anything else.
std::optional<double> ParseInvariantDouble(std::string_view text);

/// Fixed-point text with at most `decimals` digits after the point, trailing zeros trimmed, never "-0".
std::string FormatFixed(double value, int decimals);

} // namespace QMX::World
