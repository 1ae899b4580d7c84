#pragma once
/// Shakes the camera it sits on for a moment, less and less, then puts it back where it was.

#include <functional>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Minigames {

class CameraShake final : public engine::Component
{
public:
    CameraShake(const engine::IFrameClock& clock, std::function<float()> random)
        : clock_(clock), random_(std::move(random))
    {}

    float duration = 0.6f;
    float magnitudeStart = 0.16f;
    float magnitudeEnd = 0.02f;

    void Shake();
    bool IsShaking() const { return shaking_; }

protected:
    void Update() override;

private:
    const engine::IFrameClock& clock_;
    std::function<float()> random_;
    engine::Vec3 rest_;
    float elapsed_ = 0;
    bool shaking_ = false;
};

} // namespace QMX::Minigames
