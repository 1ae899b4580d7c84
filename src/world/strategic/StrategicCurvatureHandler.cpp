/*
 * Each frame turns the camera's height into lens distortion strength, and uses the same distortion
 * to move overlay points. Both depend on the pointer found in Start; without it the picture is
 * left alone and points come back unchanged.
 */
#include "world/strategic/StrategicCurvatureHandler.hpp"

#include <cmath>
#include <limits>

#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PostProcessing.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};

} // namespace

void StrategicCurvatureHandler::Start()
{
    auto* volume = Object().GetComponent<engine::PostProcessVolume>();
    if (volume && volume->Profile.LensDistortion) {
        // Points into the volume's own profile, so the volume must keep its lens distortion while
        // this handler is in use.
        distortion_ = &*volume->Profile.LensDistortion;
        return;
    }
    kLog.Error("LensDistortion not found in GlobalVolume");
}

void StrategicCurvatureHandler::Update()
{
    if (!distortion_ || !IsCurvatureEnabled || !gameCamera || !gameCamera->Enabled()) return;
    distortion_->XMultiplier = 1;
    distortion_->YMultiplier = 1;
    // A camera at z = -1050 gives (1050 - 500) / 1100 = 0.5.
    const float t = (std::fabs(gameCamera->Transform().Position().z) - LowHeightKm) / (HighHeightKm - LowHeightKm);
    // Holds at 500 km and below, where the picture is flat.
    if (t < std::numeric_limits<float>::min()) {
        distortion_->Intensity = 0;
        return;
    }
    const float s = Curvature.Evaluate(t);
    // The curve's value blends from 0.1 to 0.7, and the scale below from 1 to 1.15; a value of 0.5
    // gives 0.4 and 1.075.
    distortion_->Intensity = 0.1f + s * (0.7f - 0.1f);
    distortion_->Scale = 1 + s * (1.15f - 1);
}

engine::Vec2 StrategicCurvatureHandler::Project(engine::Vec2 position) const
{
    if (!distortion_ || !distortion_->IsActive() || !gameCamera || !gameCamera->IsActiveAndEnabled() ||
        !gameCamera->RenderPostProcessing)
        return position;
    return distortion_->DistortScreenPoint(
        position, {static_cast<float>(gameCamera->PixelWidth()), static_cast<float>(gameCamera->PixelHeight())});
}

} // namespace QMX::World
