#pragma once
/// Turns mouse and touch input into map panning and zooming with momentum, keeps the camera inside its pan
/// limits, centres it on points with a curve-driven animation and follows a moving transform.

#include <functional>
#include <optional>
#include <string>

#include "core/input/InputProbes.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace engine {
class Camera;
class ConsoleRegistry;
class EventSystem;
class IFrameClock;
class Input;
class SignalBus;
class Transform;
} // namespace engine

namespace QMX::Core {
class ICameraConfig;
}
namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::World {

/// What a map camera needs of the game around it.
struct MapCameraServices
{
    const engine::Input* Input = nullptr;
    const engine::EventSystem* Events = nullptr;
    const engine::IFrameClock* Frames = nullptr;
    engine::SignalBus* Bus = nullptr;
    const Core::ICameraConfig* Config = nullptr;
    /// Unlock flags CameraDrag and CameraZoom; without a progress system both count as unlocked.
    const Economy::IProgressSystem* Progress = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    /// Told the camera's height whenever a centring moves it (the analytics context keeps it).
    std::function<void(float)> CameraHeightChanged;
    /// Told of every zoom input (the tutorial's camera-zoom trigger).
    std::function<void()> ZoomInputReported;
};

class CameraController : public engine::Component, public IMapCameraController
{
public:
    static constexpr float PanMomentumBrakingSpeed = 4;
    static constexpr float PanMomentumCutOff = 0.000001f;
    static constexpr float ZoomDurationSec = 0.2f;
    /// The height at which pan-limit corners are turned into camera positions.
    static constexpr float PanLimitsReferenceHeight = -75;
    static constexpr float TrackingSpeed = 150;
    static constexpr float TrackingSnapDistance = 10;

    explicit CameraController(MapCameraServices services);
    ~CameraController() override;

    // Set up by the scene; changed per view by the camera state controller.
    double minZoomFactor = 0.75, maxZoomFactor = 2;
    double zoomSpeedFactor = 1;
    /// Easing of the centring animation over its progress 0..1.
    std::function<float(float)> cameraTransitionCurve = [](float t) { return t; };
    bool acceptsInput = true;

    bool IsMovable() const override { return isMovable_; }
    void SetIsMovable(bool movable) override { isMovable_ = movable; }
    bool TutorialCameraLock() const override { return tutorialCameraLock_; }
    void SetTutorialCameraLock(bool locked) override { tutorialCameraLock_ = locked; }
    engine::Vec2 CameraPanLimitsLeftCorner() const override { return panLeft_; }
    engine::Vec2 CameraPanLimitsRightCorner() const override { return panRight_; }
    engine::Vec3 CameraPosition() const override;
    double CurrentZoomFactor() const override { return currentZoomFactor_; }
    void ChangeCameraPanLimits(engine::Vec2 leftCorner, engine::Vec2 rightCorner) override;
    void CenterCameraOn(engine::Vec2 targetWorldSpace, bool animate, std::optional<float> zoom = {},
                        float animSpeed = 1) override;
    void TrackTransform(engine::Transform* transformToTrack) override;
    void SetCameraZoom(double zoomFactor) override;
    void CancelCenteringAnimation() override { isAnimating_ = false; }

    void ChangeCameraZoomLimits(double minZoom, double maxZoom, double zoomSpeed);
    /// The ground point the camera looks at, or (0, 0) when its forward ray misses the ground.
    engine::Vec2 GroundPosition() const;
    /// The camera position from which the tilted camera looks at a ground point, at a height (default: now).
    engine::Vec2 TransformByAngle(engine::Vec2 point, std::optional<float> overrideHeight = {}) const;
    engine::Vec2 AdjustForCameraBounds(engine::Vec2 nextLocation) const;
    virtual void MoveCameraAbsolute(engine::Vec2 targetWorldSpace);
    virtual void MoveCameraRelativePixels(engine::Vec2 deltaCameraSpace);
    virtual float GetCameraHeightFromZoom(double zoom) const = 0;
    virtual void ApplyCameraZoom() = 0;
    virtual engine::Vec2 ConvertCameraDeltaToWorld(engine::Vec2 deltaCameraSpace) const = 0;

    /// Raised once per frame in which the camera moved outside a centring animation.
    engine::Event<> CameraMoved;

    bool IsPanning() const { return isPanning_; }
    bool IsAnimating() const { return isAnimating_; }
    bool IsTracking() const { return trackedTransform_ != nullptr; }
    engine::Vec2 PanMomentum() const { return currentPanMomentum_; }
    double ZoomMomentum() const { return currentZoomMomentum_; }
    engine::Camera* GetCamera() const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    const MapCameraServices& Services() const { return services_; }
    double currentZoomFactor_ = 1;

private:
    void AnimateZoomMomentum(float dt);
    void AnimatePanMomentum(float dt);
    void AnimateCentering(float dt);
    void UpdateTransformTracking(float dt);
    void HandleInput();
    void HandlePan();
    void HandlePanUsingMouse();
    void HandlePanUsingTouch();
    void HandleMapZoom();
    void AddZoomMomentum(double input);
    void EndDrag();
    bool Unlocked(Core::ProgressUnlockType flag) const;

    MapCameraServices services_;
    engine::Ref<engine::Camera> camera_;
    double currentZoomMomentum_ = 0;
    engine::Vec2 panLeft_{-1e9f, 1e9f}, panRight_{1e9f, -1e9f};
    bool isMovable_ = true;
    bool tutorialCameraLock_ = false;
    Core::SlidingAverageVector2 panDeltas_{5};
    engine::Vec2 currentPanMomentum_{};
    bool isPanning_ = false, hasPanningJustEnded_ = false;
    std::optional<engine::Vec2> prevPointerLocation_;
    bool isAnimating_ = false;
    float animProgress_ = 0;
    float cameraTransitionSpeed_ = 1;
    engine::Vec2 animStartPos_{}, animEndPos_{};
    float animStartZoom_ = 1, animEndZoom_ = 1;
    engine::Transform* trackedTransform_ = nullptr;
    bool isPointerOverClearSpace_ = true;
    bool hasCameraMovedSinceLastFrame_ = false;
};

/// The main map camera and the picture-in-picture camera: zoom moves the camera's height.
class PerspectiveCameraController final : public CameraController
{
public:
    using CameraController::CameraController;

    float OriginalCameraHeight() const { return originalCameraHeight_; }
    float CurrentCameraHeight() const { return GetCameraHeightFromZoom(currentZoomFactor_); }
    float GetCameraHeightFromZoom(double zoom) const override;
    void ApplyCameraZoom() override;
    engine::Vec2 ConvertCameraDeltaToWorld(engine::Vec2 deltaCameraSpace) const override;

protected:
    void Awake() override;

private:
    float originalCameraHeight_ = -1;
    engine::Subscription onMapViewChanged_;
};

/// A variant for orthographic cameras: zoom scales the orthographic size.
class OrthoCameraController final : public CameraController
{
public:
    using CameraController::CameraController;

    float OrthoCameraSize() const { return orthoCameraSize_; }
    /// Not supported: throws.
    float GetCameraHeightFromZoom(double zoom) const override;
    void ApplyCameraZoom() override;
    engine::Vec2 ConvertCameraDeltaToWorld(engine::Vec2 deltaCameraSpace) const override;

protected:
    void Awake() override;

private:
    float orthoCameraSize_ = 1;
};

/// Holds the main engine camera for the views that need it.
class CameraLibrary final : public engine::Component
{
public:
    engine::Camera* MainCamera() const { return mainCamera_.Get(); }
    void SetMainCamera(engine::Camera* camera) { mainCamera_ = camera; }

private:
    engine::Ref<engine::Camera> mainCamera_;
};

/// "(x.xx, y.yy)", as the camera's log lines show vectors.
std::string FormatVector(engine::Vec2 v);

} // namespace QMX::World
