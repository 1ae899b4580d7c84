/*
 * Start looks up the camera once, and Update then recomputes its vertical field of view, so
 * rotating or resizing the screen takes effect on the next update.
 */
#include "core/geometry/scene/CameraFOVController.hpp"

#include <cmath>
#include <numbers>

#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void CameraFOVController::Start()
{
    cam_ = Object().GetComponent<engine::Camera>();
}

void CameraFOVController::Update()
{
    if (cam_) cam_->FieldOfView = FieldOfViewFor(engine::Screen::Width(), engine::Screen::Height(), cam_->Aspect());
}

float CameraFOVController::FieldOfViewFor(int screenWidth, int screenHeight, float cameraAspect)
{
    if (screenWidth > screenHeight || !(cameraAspect > 0)) return 60.0f;
    const double aspect = cameraAspect;
    const double halfHorizontal = 30.0 * std::numbers::pi / 180.0;
    // At aspect 0.5 this gives about 98.2 degrees; at aspect 1 it gives 60.
    return static_cast<float>(2.0 * std::atan(std::tan(halfHorizontal) / aspect) * 180.0 / std::numbers::pi);
}

} // namespace QMX::Core
