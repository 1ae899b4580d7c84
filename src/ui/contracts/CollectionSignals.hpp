#pragma once

/// The flying-icon signals views fire once they credited a value (the HUD's emitter flies the icons), with how
/// the icons fly.

#include <memory>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::UI {

/// How icons fly: from a screen point (converted from the world when given in world space by the emitter).
class EmissionAnimationSetting
{
public:
    EmissionAnimationSetting(engine::Vec3 startPoint, bool isStartPointInWorldSpace)
        : StartPoint(startPoint), IsStartPointInWorldSpace(isStartPointInWorldSpace)
    {}
    virtual ~EmissionAnimationSetting() = default;
    engine::Vec3 StartPoint;
    bool IsStartPointInWorldSpace;
};

/// Icons burst out of the start point.
class ExplodeFromPointAnimation final : public EmissionAnimationSetting
{
public:
    using EmissionAnimationSetting::EmissionAnimationSetting;
};

/// Icons start at a size and rotation, pass a random point of a circle, then fly to their counter.
class FlyFromTransformAnimation final : public EmissionAnimationSetting
{
public:
    FlyFromTransformAnimation(engine::Vec3 startPoint, bool isStartPointInWorldSpace, engine::Vec2 startSize,
                              float startRotation, float flyByMinRadius, float flyByMaxRadius)
        : EmissionAnimationSetting(startPoint, isStartPointInWorldSpace), StartSize(startSize),
          StartRotation(startRotation), FlyByMinRadius(flyByMinRadius), FlyByMaxRadius(flyByMaxRadius)
    {}
    engine::Vec2 StartSize;
    float StartRotation;
    float FlyByMinRadius, FlyByMaxRadius; // shares of the viewport
};

struct EmitCurrencyIconsSignal
{
    Core::CurrencyType CurrencyType = Core::CurrencyType::Money;
    float Amount = 0;
    std::shared_ptr<const EmissionAnimationSetting> AnimationSettings;
};

} // namespace QMX::UI
