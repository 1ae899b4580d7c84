#pragma once

/// The puff of speed streaming behind a tapped vehicle while its tap boost lasts.

#include "core/shared/SharedEnums.hpp"

namespace engine {
class IFrameClock;
class ParticleSystem;
class SceneObject;
} // namespace engine

namespace QMX::Transport {

struct VehicleSpeedBoostEffect
{
    static constexpr const char* ObjectName = "VehicleSpeedBoostEffect";
    /// A plane's effect is this much larger and sits behind and above its model.
    static constexpr float PlaneScale = 5;

    /// Builds the effect as a child of the vehicle, idle until played.
    static engine::ParticleSystem& Build(engine::SceneObject& vehicle, Core::VehicleType type,
                                         const engine::IFrameClock* clock);
    /// Plays it for `duration` seconds of engine time; a boost while one plays starts it over.
    static void Play(engine::ParticleSystem& effect, float duration);
};

} // namespace QMX::Transport
