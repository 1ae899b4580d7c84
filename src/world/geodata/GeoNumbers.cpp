/*
 * Converts between doubles and text with from_chars and to_chars, which ignore the process locale.
 */
#include "world/geodata/GeoNumbers.hpp"

#include <charconv>
#include <cmath>

namespace QMX::World {

std::optional<double> ParseInvariantDouble(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12.5km" gives none; the finite test turns away "inf"
    // and "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatFixed(double value, int decimals)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    // Without a point the zeros are significant: "100" must not become "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // -0.001 at two decimals prints as "-0.00" and is trimmed to "-0" first.
    if (text == "-0") text = "0";
    return text;
}

} // namespace QMX::World
