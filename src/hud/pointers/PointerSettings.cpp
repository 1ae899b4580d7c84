/*
 * Chainable counterparts of the header's setters: each moves its function in and returns the same
 * object, so several can be joined in one expression. Passing an empty function takes the arrow
 * back to its fixed value or condition.
 */
#include "hud/pointers/PointerSettings.hpp"

namespace QMX::Hud {

PointerSettings& PointerSettings::MakeVisibilityDynamic(VisibilityFunction visibilityEvalFunction)
{
    visibilityEvalFunction_ = std::move(visibilityEvalFunction);
    return *this;
}

PointerSettings& PointerSettings::MakeIconDynamic(SpriteFunction spriteEvalFunction)
{
    iconEvalFunction_ = std::move(spriteEvalFunction);
    return *this;
}

PointerSettings& PointerSettings::MakeIconColorDynamic(ColorFunction iconColorEvalFunction)
{
    iconColorEvalFunction_ = std::move(iconColorEvalFunction);
    return *this;
}

PointerSettings& PointerSettings::MakeBackgroundColorDynamic(ColorFunction backgroundColorEvalFunction)
{
    backgroundColorEvalFunction_ = std::move(backgroundColorEvalFunction);
    return *this;
}

} // namespace QMX::Hud
