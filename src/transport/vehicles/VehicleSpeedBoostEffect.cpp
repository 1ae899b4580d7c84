#include "transport/vehicles/VehicleSpeedBoostEffect.hpp"

#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Transport {

engine::ParticleSystem& VehicleSpeedBoostEffect::Build(engine::SceneObject& vehicle, Core::VehicleType type,
                                                       const engine::IFrameClock* clock)
{
    engine::SceneObject& object = vehicle.AddChild(ObjectName);
    if (type == Core::VehicleType::Plane) {
        object.Transform().SetLocalScale({PlaneScale, PlaneScale, PlaneScale});
        object.Transform().SetLocalPosition({0, 25, -3});
    }
    auto& effect = object.AddComponent<engine::ParticleSystem>();
    effect.SetClock(clock);
    // Pale blue streaks that fly out wide and fade fast, a little in front of the model.
    effect.Duration = 0;
    effect.Rate = 24;
    effect.Lifetime = 0.45f;
    effect.MinSpeed = 6;
    effect.MaxSpeed = 12;
    effect.Direction = {0, 0, -1};
    effect.SpreadDegrees = 160;
    effect.StartSize = 2.2f;
    effect.EndSize = 0.4f;
    effect.StartColor = {0.75f, 0.9f, 1, 0.95f};
    effect.EndColor = {1, 1, 1, 0};
    effect.Shape.Size = {6, 6, 0};
    effect.Shape.Centre = {0, 0, -1};
    effect.MaxParticles = 60;
    return effect;
}

void VehicleSpeedBoostEffect::Play(engine::ParticleSystem& effect, float duration)
{
    // The emitter runs for its duration by itself: playing anew replaces a running timer.
    effect.Stop();
    effect.Duration = duration;
    effect.Play(false);
}

} // namespace QMX::Transport
