#pragma once
/// The scene's map camera and picture-in-picture inset as services of the scene's container. They are bound before
/// the scene builds the camera, so everything made earlier or later reaches them the same way; each call is handed
/// on to what MapCameraSetup attached, and a call while there is none is an error.

#include <memory>
#include <optional>

#include "engine/scene/Ref.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/pip/PipTypes.hpp"

namespace engine {
class Container;
}

namespace QMX::World {

class CameraController;
class PipSystem;

class MapCameraHandle final : public IMapCameraController
{
public:
    void Attach(CameraController& camera);
    bool IsAttached() const;
    /// Throws InvalidOperationError while the scene has no map camera.
    CameraController& Camera() const;

    bool IsMovable() const override;
    void SetIsMovable(bool movable) override;
    bool TutorialCameraLock() const override;
    void SetTutorialCameraLock(bool locked) override;
    engine::Vec2 CameraPanLimitsLeftCorner() const override;
    engine::Vec2 CameraPanLimitsRightCorner() const override;
    engine::Vec3 CameraPosition() const override;
    double CurrentZoomFactor() const override;
    void ChangeCameraPanLimits(engine::Vec2 leftCorner, engine::Vec2 rightCorner) override;
    void CenterCameraOn(engine::Vec2 targetWorldSpace, bool animate, std::optional<float> zoom = {},
                        float animSpeed = 1) override;
    void TrackTransform(engine::Transform* transformToTrack) override;
    void SetCameraZoom(double zoomFactor) override;
    void CancelCenteringAnimation() override;

private:
    engine::Ref<CameraController> camera_;
};

class PipSystemHandle final : public IPipSystem
{
public:
    void Attach(PipSystem& pip);
    bool IsAttached() const;
    /// Throws InvalidOperationError while the scene has no inset.
    PipSystem& Pip() const;

    std::shared_ptr<IPipCameraHandler> ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                               std::optional<float> animationDuration = {},
                                               std::optional<float> autoCloseTimeout = {}) override;
    void HidePip(std::optional<float> animationDuration = {}) override;

private:
    engine::Ref<PipSystem> pip_;
};

} // namespace QMX::World
