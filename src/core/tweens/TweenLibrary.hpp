#pragma once

/// The game's standard UI tween presets: label kicks and colour flashes, fades, a jump, and the winding of
/// menus and dropdowns. Each carries the caller's id so it can be found or stopped.

#include <string>

#include "engine/math/Vector.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class CanvasGroup;
class HorizontalOrVerticalLayoutGroup;
class Text;
class Transform;
} // namespace engine

namespace QMX::Core {

/// The shared colours the colour flashes use.
struct TweenColors
{
    engine::Color NegativeColor{0.86f, 0.24f, 0.2f, 1};
    engine::Color PositiveColor{0.3f, 0.75f, 0.35f, 1};
    engine::Color SecondaryColorLight{0.95f, 0.95f, 0.97f, 1};
};

class TweenLibrary
{
public:
    explicit TweenLibrary(engine::TweenManager& tweens, TweenColors colors = {}) : tweens_(tweens), colors_(colors) {}

    engine::TweenHandle KickLabelScaleAnim(engine::Text& label, const std::string& tweenId);
    engine::SequenceHandle DoubleTransformKickScaleAnim(engine::Transform& transform, const std::string& tweenId,
                                                        float overrideKickSize, float overrideDelay);
    engine::SequenceHandle JumpUpAnim(engine::Transform& transform, const std::string& tweenId, float jumpHeight);
    engine::SequenceHandle KickLabelRedColorAnim(engine::Text& label, const std::string& tweenId);
    engine::SequenceHandle KickLabelGreenColorAnim(engine::Text& label, const std::string& tweenId);
    engine::TweenHandle StandardFadeInAnim(engine::CanvasGroup& canvasGroup, float destinationAlpha, float delay,
                                           const std::string& tweenId, float duration);
    /// Opens (unwinding) or closes a list by tweening its spacing, fading the group in or out.
    engine::SequenceHandle GetWindingAnimation(engine::HorizontalOrVerticalLayoutGroup& layoutGroup,
                                               engine::CanvasGroup& canvasGroup, bool isUnwinding, float wrappedSpacing,
                                               float unwrappedSpacing, const std::string& callerId);

private:
    engine::SequenceHandle KickColor(engine::Text& label, const std::string& tweenId, engine::Color first);

    engine::TweenManager& tweens_;
    TweenColors colors_;
};

} // namespace QMX::Core
