/*
 * Assembles the tag as text, with each float colour channel turned into two hex digits.
 */
#include "core/geometry/scene/TextSpriteUtils.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QMX::Core {

std::string TextSpriteUtils::BuildSpriteTag(std::string_view sheetName, std::string_view spriteName,
                                            engine::Color color)
{
    // Clamping keeps every channel within two digits; 0.5 gives 127.5, rounds to 128 and prints as
    // 80.
    auto byte = [](float c) { return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return "<sprite=\"" + std::string(sheetName) + "\" color=#" + hex + " name=" + std::string(spriteName) + ">";
}

} // namespace QMX::Core
