#include "minigames/workshop/CameraShake.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Minigames {

void CameraShake::Shake()
{
    // A shake over a shake starts from where the camera rests, never from a shaken place.
    if (!shaking_) rest_ = Transform().Position();
    elapsed_ = 0;
    shaking_ = true;
}

void CameraShake::Update()
{
    if (!shaking_) return;
    if (elapsed_ >= duration) {
        Transform().SetPosition(rest_);
        shaking_ = false;
        return;
    }
    const float t = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
    const float magnitude = magnitudeStart + (magnitudeEnd - magnitudeStart) * t;
    const auto r = [this] { return (random_ ? random_() : 0.5f) * 2 - 1; };
    const engine::Vec3 offset{r(), r(), r()};
    Transform().SetPosition(rest_ + offset * magnitude);
    elapsed_ += clock_.DeltaTime();
}

} // namespace QMX::Minigames
