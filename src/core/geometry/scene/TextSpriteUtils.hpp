#pragma once
/// Inline sprite tags for rich text (currency, product and price icons inside texts).

#include <string>
#include <string_view>

#include "engine/math/Vector.hpp"

namespace QMX::Core {

class TextSpriteUtils
{
public:
    /// <sprite="sheet" color=#RRGGBBAA name=sprite>, opaque white by default.
    static std::string BuildSpriteTag(std::string_view sheetName, std::string_view spriteName,
                                      engine::Color color = engine::Color::White());
};

} // namespace QMX::Core
