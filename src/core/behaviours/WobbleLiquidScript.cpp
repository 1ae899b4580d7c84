/*
 * Each frame the stored wobble strengths first decay, then drive a sine offset for the material,
 * and only after that take in new input from the circular force and the change of rotation. Input
 * gathered in one Update therefore reaches the material on the next one, after a decay step. Start
 * finds the renderer; without one the simulation still advances but writes nothing.
 */
#include "core/behaviours/WobbleLiquidScript.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {
float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

engine::Vec3 WobbleLiquidScript::Rotation0To360(engine::Vec3 e)
{
    // fmod keeps the sign of its first argument, so negative results need a turn added: -30
    // becomes 330, and 725 becomes 5.
    auto wrap = [](float d) {
        float r = std::fmod(d, 360.0f);
        return r < 0 ? r + 360.0f : r;
    };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

void WobbleLiquidScript::Start()
{
    rend_ = engine::Ref<engine::Renderer>(Object().GetComponent<engine::Renderer>());
}

void WobbleLiquidScript::Update()
{
    const float dt = frames_.DeltaTime();
    time_ += dt;
    // Lerp clamps its factor, so a long frame brings the strength to zero and not past it; with
    // Recovery 1 and a frame of 0.02 s, 98% remains.
    wobbleAmountToAddX_ = Lerp(wobbleAmountToAddX_, 0, dt * Recovery);
    wobbleAmountToAddY_ = Lerp(wobbleAmountToAddY_, 0, dt * Recovery);
    pulse_ = 2 * std::numbers::pi_v<float> * WobbleSpeed;
    wobbleAmountX_ = wobbleAmountToAddX_ * std::sin(pulse_ * time_);
    wobbleAmountY_ = wobbleAmountToAddY_ * std::sin(pulse_ * time_);
    if (rend_ && rend_->SharedMaterial) {
        rend_->SharedMaterial->SetFloat("_WobbleX", wobbleAmountX_);
        rend_->SharedMaterial->SetFloat("_WobbleY", wobbleAmountY_);
    }
    angle_ += dt * AngleRaiseSpeed;
    velocity_ = {AngleRadius * std::cos(angle_), AngleRadius * std::sin(angle_), 0};
    const engine::Vec3 rotation = Rotation0To360(Object().Transform().EulerAngles());
    angularVelocity_ = {rotation.x - lastRot_.x, rotation.y - lastRot_.y, rotation.z - lastRot_.z};
    // The clamp limits what one frame adds, not the sum: with the defaults at most 0.03 either
    // way.
    wobbleAmountToAddX_ += std::clamp((velocity_.x + angularVelocity_.z * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    wobbleAmountToAddY_ += std::clamp((velocity_.y + angularVelocity_.x * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    lastRot_ = Rotation0To360(Object().Transform().EulerAngles());
}

} // namespace QMX::Core
