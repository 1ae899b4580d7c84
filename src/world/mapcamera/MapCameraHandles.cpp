/*
 * Passes calls on the map camera and the inset to the scene's real objects through references that
 * can tell when their target is gone. The handles can be given out before those objects exist:
 * Attach fills them in later, and each call looks the target up anew. Apart from Attach and
 * IsAttached, a call made too early or too late throws instead of being dropped.
 */
#include "world/mapcamera/MapCameraHandles.hpp"

#include "core/shared/Errors.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipSystem.hpp"

namespace QMX::World {

void MapCameraHandle::Attach(CameraController& camera)
{
    // A second Attach replaces the first, so code holding the handle reaches the new camera
    // without being told. The handle does not take over the camera passed in by reference.
    camera_ = engine::Ref<CameraController>(&camera);
}

bool MapCameraHandle::IsAttached() const
{
    // False both before Attach and after the camera's destruction; ask this first where having no
    // camera is a normal case.
    return camera_.IsAlive();
}

CameraController& MapCameraHandle::Camera() const
{
    // The forwarding methods below all go through this lookup, which keeps the liveness check in
    // one place. Do not store the returned reference, as it bypasses the check on later use.
    if (CameraController* camera = camera_.Get()) return *camera;
    throw Core::InvalidOperationError("The map camera is used before the scene built it or after it was destroyed.");
}

bool MapCameraHandle::IsMovable() const
{
    return Camera().IsMovable();
}

void MapCameraHandle::SetIsMovable(bool movable)
{
    Camera().SetIsMovable(movable);
}

bool MapCameraHandle::TutorialCameraLock() const
{
    return Camera().TutorialCameraLock();
}

void MapCameraHandle::SetTutorialCameraLock(bool locked)
{
    Camera().SetTutorialCameraLock(locked);
}

engine::Vec2 MapCameraHandle::CameraPanLimitsLeftCorner() const
{
    return Camera().CameraPanLimitsLeftCorner();
}

engine::Vec2 MapCameraHandle::CameraPanLimitsRightCorner() const
{
    return Camera().CameraPanLimitsRightCorner();
}

engine::Vec3 MapCameraHandle::CameraPosition() const
{
    return Camera().CameraPosition();
}

double MapCameraHandle::CurrentZoomFactor() const
{
    return Camera().CurrentZoomFactor();
}

void MapCameraHandle::ChangeCameraPanLimits(engine::Vec2 leftCorner, engine::Vec2 rightCorner)
{
    Camera().ChangeCameraPanLimits(leftCorner, rightCorner);
}

void MapCameraHandle::CenterCameraOn(engine::Vec2 target, bool animate, std::optional<float> zoom, float animSpeed)
{
    Camera().CenterCameraOn(target, animate, zoom, animSpeed);
}

void MapCameraHandle::TrackTransform(engine::Transform* transformToTrack)
{
    Camera().TrackTransform(transformToTrack);
}

void MapCameraHandle::SetCameraZoom(double zoomFactor)
{
    Camera().SetCameraZoom(zoomFactor);
}

void MapCameraHandle::CancelCenteringAnimation()
{
    Camera().CancelCenteringAnimation();
}

void PipSystemHandle::Attach(PipSystem& pip)
{
    pip_ = engine::Ref<PipSystem>(&pip);
}

bool PipSystemHandle::IsAttached() const
{
    return pip_.IsAlive();
}

PipSystem& PipSystemHandle::Pip() const
{
    // Same rule as for the camera: ShowPip and HidePip throw when there is no inset, so even
    // hiding needs one attached.
    if (PipSystem* pip = pip_.Get()) return *pip;
    throw Core::InvalidOperationError("The picture-in-picture inset is used before the scene built it or after it "
                                      "was destroyed.");
}

std::shared_ptr<IPipCameraHandler> PipSystemHandle::ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                                            std::optional<float> animationDuration,
                                                            std::optional<float> autoCloseTimeout)
{
    return Pip().ShowPip(worldLocation, priority, animationDuration, autoCloseTimeout);
}

void PipSystemHandle::HidePip(std::optional<float> animationDuration)
{
    Pip().HidePip(animationDuration);
}

} // namespace QMX::World
