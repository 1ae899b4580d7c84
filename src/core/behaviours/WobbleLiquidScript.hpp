#pragma once

/// Makes the liquid surface of a rendered object slosh: a circular force and the object's turning feed a
/// wobble per axis that dies down, written to the material as "_WobbleX" and "_WobbleY".

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class IFrameClock;
class Renderer;
} // namespace engine

namespace QMX::Core {

class WobbleLiquidScript final : public engine::Component
{
public:
    explicit WobbleLiquidScript(const engine::IFrameClock& frames) : frames_(frames) {}

    float MaxWobble = 0.03f;
    float WobbleSpeed = 1;
    float Recovery = 1;
    float AngleRaiseSpeed = 1; // how fast the circular force changes along the circle
    float AngleRadius = 1;     // how big the circle the force moves along is

    void Start() override;
    void Update() override;

    float WobbleAmountX() const { return wobbleAmountX_; }
    float WobbleAmountToAddX() const { return wobbleAmountToAddX_; }

private:
    static engine::Vec3 Rotation0To360(engine::Vec3 euler);

    const engine::IFrameClock& frames_;
    engine::Ref<engine::Renderer> rend_;
    float time_ = 0.5f;
    float angle_ = 0;
    engine::Vec3 velocity_{};
    engine::Vec3 lastRot_{};
    engine::Vec3 angularVelocity_{};
    float wobbleAmountToAddX_ = 0, wobbleAmountToAddY_ = 0;
    float wobbleAmountX_ = 0, wobbleAmountY_ = 0, pulse_ = 0;
};

} // namespace QMX::Core
