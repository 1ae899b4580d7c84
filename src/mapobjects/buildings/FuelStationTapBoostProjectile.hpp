#pragma once

/// The fuel a station shoots at a car it boosts: up from the station, then over to where the car will be.

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"

namespace QMX::MapObjects {

class FuelStationTapBoostProjectile final : public engine::Component
{
public:
    static constexpr float FirstRise = 7, SecondRise = 10;
    static constexpr int PathResolution = 10;

    explicit FuelStationTapBoostProjectile(engine::TweenManager& tweens) : tweens_(tweens) {}

    /// Flies the object over `flyDuration` seconds, then destroys it.
    void Initialize(engine::Vec3 shooterPosition, engine::Vec3 targetPosition, float flyDuration);
    const engine::SequenceHandle& FlyTween() const { return flyTween_; }

protected:
    void OnDestroy() override;

private:
    engine::TweenManager& tweens_;
    engine::SequenceHandle flyTween_;
};

} // namespace QMX::MapObjects
