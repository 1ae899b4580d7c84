#pragma once

/// The flying-icon signals fired once a value is credited (the HUD's emitter flies the icons), with how the
/// icons fly. Rewards and views fire them alike, so they meet here, below both.

#include <memory>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::Core {

/// How icons fly: from a start point (converted from the world by the emitter when given in world space).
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

/// Coins (or another currency) fly to their counter.
struct EmitCurrencyIconsSignal
{
    Core::CurrencyType CurrencyType = Core::CurrencyType::Money;
    float Amount = 0;
    std::shared_ptr<const EmissionAnimationSetting> AnimationSettings;
};

/// Experience flies to the receiver of that id (a region, or the waiting room).
struct EmitExperienceCollectionSignal
{
    std::string ReceiverId;
    float Amount = 0;
    std::shared_ptr<const EmissionAnimationSetting> AnimationSettings;
};

/// Icons of any picture fly to the receiver of that id (the waiting room's rewards).
struct EmitItemCollectionIconSignal
{
    std::string ReceiverId;
    std::string ItemIcon;
    float Amount = 0;
    std::shared_ptr<const EmissionAnimationSetting> AnimationSettings;
};

} // namespace QMX::Core
