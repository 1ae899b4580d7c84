/*
 * Splits the work between a service that decides, a camera component that renders and a handler
 * that the caller keeps. PipSystem makes one handler for each accepted request, built from the
 * references held by PipCamera, and ends it when the inset closes or is replaced. The camera and
 * its animations stay for the next request, while an ended handler no longer gives out a
 * controller. The public references are filled in from outside and checked at use; an empty one
 * leaves out its part of the work.
 */
#pragma once
/// The picture-in-picture service: a second camera that films a moment elsewhere on the map into a small
/// render texture, requests arbitrated by priority, closed after a timeout, sampled for telemetry.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/vcam/CameraBrain.hpp"
#include "world/pip/CameraAnimations.hpp"
#include "world/pip/PipProfiler.hpp"
#include "world/pip/PipTypes.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::World {

class IWorld;
class PipView;
class PipSystem;

/// The inset's render size for a video quality.
struct PipResolution
{
    int Width = 480, Height = 240;
    static PipResolution For(Core::QmxVideoQuality quality);
};

// Stores no texture of its own: TargetTexture and SetTargetTexture reach the view's image through
// pipSystem, and without a view they return null and do nothing.
class PipCamera final : public engine::Component
{
public:
    explicit PipCamera(std::function<Core::QmxVideoQuality()> quality) : quality_(std::move(quality)) {}

    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<PipSystem> pipSystem;
    engine::Ref<PerspectiveCameraController> controller;
    engine::Ref<engine::CameraBrain> virtualCameraBrain;
    // Handed to each new handler, which indexes them by type.
    std::vector<engine::Ref<CameraAnimationBase>> cameraAnimations;

    std::shared_ptr<engine::RenderTexture> TargetTexture() const;
    void SetTargetTexture(std::shared_ptr<engine::RenderTexture> texture);
    /// Stops tracking, takes the main camera's settings and the target, and switches the camera's object.
    void SetEnabled(bool isEnabled);

protected:
    // Keeps the texture at the size the quality asks for, and switches the camera off if the view
    // is not active when a new one is made.
    void LateUpdate() override;

private:
    // Asked at each late update, so a changed setting takes effect while the inset is up; without
    // it the High size is used.
    std::function<Core::QmxVideoQuality()> quality_;
};

class VirtualCameraPipHandler final : public IPipCameraHandler
{
public:
    VirtualCameraPipHandler(PipPriority priority, PerspectiveCameraController* controller, engine::CameraBrain* brain,
                            const std::vector<engine::Ref<CameraAnimationBase>>& animations);
    PipPriority Priority() const { return priority_; }
    PerspectiveCameraController* Controller() const override { return controller_.Get(); }
    engine::CameraBrain* Brain() const { return brain_.Get(); }
    /// Raises OnEnded, then forgets the controller and every listener.
    void Dispose();

protected:
    CameraAnimationBase& GetCameraAnimation(const std::type_info& type) const override;

private:
    PipPriority priority_;
    engine::Ref<PerspectiveCameraController> controller_;
    engine::Ref<engine::CameraBrain> brain_;
    std::map<std::type_index, engine::Ref<CameraAnimationBase>> knownAnimations_;
    bool disposed_ = false;
};

struct PipServices
{
    const bool* IsPipEnabled = nullptr; // the game configuration's switch
    engine::SignalBus* Bus = nullptr;
    // When null, the check for the global map view is skipped.
    const IWorld* World = nullptr;
    // When null, no automatic close is scheduled.
    engine::TweenManager* Tweens = nullptr;
};

class PipSystem final : public engine::Component, public IPipSystem
{
public:
    PipSystem(PipServices services, PipProfiler profiler) : services_(services), profiler_(std::move(profiler)) {}
    ~PipSystem() override;

    engine::Ref<PipView> view;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<PipCamera> pipCamera;

    std::shared_ptr<IPipCameraHandler> ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                               std::optional<float> animationDuration = {},
                                               std::optional<float> autoCloseTimeout = {}) override;
    void HidePip(std::optional<float> animationDuration = {}) override;

    /// The handler of the inset now shown, or null.
    const VirtualCameraPipHandler* CurrentHandler() const { return current_.get(); }
    bool HasPendingAutoHide() const { return autoClose_.IsActive(); }
    PipProfiler& Profiler() { return profiler_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<VirtualCameraPipHandler> CreateVirtualCameraHandler(PipPriority priority);
    void ScheduleHide(std::optional<float> animationDuration, std::optional<float> closeDelay);

    PipServices services_;
    PipProfiler profiler_;
    // Cleared as soon as a hide begins, even while the view is still sliding out; callers may keep
    // their share longer.
    std::shared_ptr<VirtualCameraPipHandler> current_;
    // One timer at a time: a newly accepted request or a hide kills it.
    engine::TweenHandle autoClose_;
    engine::Subscription onMapViewChanged_;
};

} // namespace QMX::World
