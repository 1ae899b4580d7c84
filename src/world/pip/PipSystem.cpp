/*
 * Runs one inset at a time. A request that passes the configuration, map and priority checks gets
 * a new handler, and the shared camera and view are switched on for it. Hiding ends the handler
 * first and switches the camera off once the view has gone. The camera component finds its render
 * texture through the view's image and makes a new one in its late update when the size does not
 * match the video quality.
 */
#include "world/pip/PipSystem.hpp"

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/vcam/CameraBrain.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipView.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Pip");

} // namespace

// Each size is two to one. A value outside the enumeration falls through to the High size.
PipResolution PipResolution::For(Core::QmxVideoQuality quality)
{
    switch (quality) {
    case Core::QmxVideoQuality::VeryLow:
    case Core::QmxVideoQuality::Low:
        return {272, 136};
    case Core::QmxVideoQuality::Medium:
        return {320, 160};
    case Core::QmxVideoQuality::High:
        return {480, 240};
    case Core::QmxVideoQuality::VeryHigh:
        return {560, 280};
    }
    return {480, 240};
}

// The camera

std::shared_ptr<engine::RenderTexture> PipCamera::TargetTexture() const
{
    const PipSystem* system = pipSystem.Get();
    const PipView* view = system ? system->view.Get() : nullptr;
    return view ? view->Texture() : nullptr;
}

void PipCamera::SetTargetTexture(std::shared_ptr<engine::RenderTexture> texture)
{
    PipSystem* system = pipSystem.Get();
    if (PipView* view = system ? system->view.Get() : nullptr) view->SetTexture(std::move(texture));
}

// Runs the same steps for on and off. The settings are copied at each switch, so a change made to
// the main camera while the inset is up is not followed until the next one.
void PipCamera::SetEnabled(bool isEnabled)
{
    if (PerspectiveCameraController* c = controller.Get()) c->TrackTransform(nullptr);
    engine::Camera* render = renderCamera.Get();
    const PipSystem* system = pipSystem.Get();
    if (const engine::Camera* main = system ? system->mainCamera.Get() : nullptr; render && main) {
        render->Orthographic = main->Orthographic;
        render->FieldOfView = main->FieldOfView;
        render->OrthographicSize = main->OrthographicSize;
        render->NearClipPlane = main->NearClipPlane;
        render->FarClipPlane = main->FarClipPlane;
        render->CullingMask = main->CullingMask;
        render->ClearFlags = main->ClearFlags;
        render->BackgroundColor = main->BackgroundColor;
        render->RenderPostProcessing = main->RenderPostProcessing;
    }
    // On the first show the view may have no texture yet; LateUpdate then supplies one.
    if (render) render->TargetTexture = TargetTexture();
    // Last, so the camera's object comes up with its settings and target already in place.
    Object().SetActive(isEnabled);
}

void PipCamera::LateUpdate()
{
    const PipResolution wanted = PipResolution::For(quality_ ? quality_() : Core::QmxVideoQuality::High);
    std::shared_ptr<engine::RenderTexture> current = TargetTexture();
    // Nothing to do while the size fits. A change from Medium to High turns 320x160 into 480x240
    // and so reaches the code below, as does a missing texture.
    if (current && current->Width() == wanted.Width && current->Height() == wanted.Height) return;
    kLog.Debug("PIP view resolution changed to {Width}x{Height}", wanted.Width, wanted.Height);
    current.reset(); // the old texture goes with the view's last hold on it
    kLog.Debug("Creating new RT texture for PIP view with {Width}x{Height}", wanted.Width, wanted.Height);
    auto texture = std::make_shared<engine::RenderTexture>(wanted.Width, wanted.Height);
    texture->Name = "PipRT";
    SetTargetTexture(texture);
    // The render camera holds its own pointer to the target, so it must be given the new texture
    // as well as the view.
    if (engine::Camera* render = renderCamera.Get()) render->TargetTexture = texture;
    PipSystem* system = pipSystem.Get();
    const PipView* view = system ? system->view.Get() : nullptr;
    if (!view || !view->Object().ActiveInHierarchy()) {
        kLog.Warning("PIP view is not active but camera still is enabled. Disabling camera.");
        SetEnabled(false);
    }
}

// The handler

VirtualCameraPipHandler::VirtualCameraPipHandler(PipPriority priority, PerspectiveCameraController* controller,
                                                 engine::CameraBrain* brain,
                                                 const std::vector<engine::Ref<CameraAnimationBase>>& animations)
    : priority_(priority), controller_(controller), brain_(brain)
{
    // Keyed by the dynamic type, so a lookup must name the exact class and not a base. Of two
    // animations of one type the later replaces the earlier.
    for (const auto& a : animations)
        if (CameraAnimationBase* animation = a.Get()) knownAnimations_[std::type_index(typeid(*animation))] = a;
}

CameraAnimationBase& VirtualCameraPipHandler::GetCameraAnimation(const std::type_info& type) const
{
    const auto it = knownAnimations_.find(std::type_index(type));
    if (it == knownAnimations_.end() || !it->second)
        throw Core::ArgumentError("Animation of type " + engine::DemangledName(type) +
                                  " is not known to this handler.");
    return *it->second;
}

void VirtualCameraPipHandler::Dispose()
{
    if (disposed_) return;
    // Set before the listeners run, so a listener that leads back here does not raise the event
    // again.
    disposed_ = true;
    OnEnded.Invoke(*this);
    // Only after the event, so that listeners can still reach the controller.
    controller_.Reset();
    OnEnded.Clear();
}

// The service

PipSystem::~PipSystem() = default;

void PipSystem::Start()
{
    if (services_.Bus)
        onMapViewChanged_ = services_.Bus->Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) {
            // No animation duration is passed, so the inset closes at once when the map view
            // changes.
            if (current_) HidePip();
        });
}

void PipSystem::OnDestroy()
{
    onMapViewChanged_ = {};
    autoClose_.Kill();
    if (current_) current_->Dispose();
    current_.reset();
}

std::shared_ptr<VirtualCameraPipHandler> PipSystem::CreateVirtualCameraHandler(PipPriority priority)
{
    PipCamera* camera = pipCamera.Get();
    std::vector<engine::Ref<CameraAnimationBase>> animations;
    if (camera) animations = camera->cameraAnimations;
    // The sequences belong to the camera and are shared by successive handlers, so each new
    // handler starts with them disabled.
    for (const auto& a : animations)
        if (CameraAnimationBase* animation = a.Get()) animation->Disable();
    return std::make_shared<VirtualCameraPipHandler>(priority, camera ? camera->controller.Get() : nullptr,
                                                     camera ? camera->virtualCameraBrain.Get() : nullptr, animations);
}

std::shared_ptr<IPipCameraHandler> PipSystem::ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                                      std::optional<float> animationDuration,
                                                      std::optional<float> autoCloseTimeout)
{
    if (!services_.IsPipEnabled || !*services_.IsPipEnabled) {
        kLog.Debug("ShowPip aborted - PIP is disabled in config.");
        return nullptr;
    }
    if (services_.World && services_.World->CurrentMapViewState() == Core::MapViewState::Global) return nullptr;
    if (current_) {
        // An equal priority replaces the running inset: FortuneTeller (3) gives way to another
        // FortuneTeller but refuses VehicleLeaving (2).
        if (priority < current_->Priority()) return nullptr;
        current_->Dispose();
        current_.reset();
        if (PipCamera* camera = pipCamera.Get()) camera->SetEnabled(false);
    }
    // A replacement restarts the measurement without reporting the inset it replaced.
    profiler_.StartMeasurement();
    current_ = CreateVirtualCameraHandler(priority);
    PipCamera* camera = pipCamera.Get();
    if (camera) camera->SetEnabled(true);
    if (PerspectiveCameraController* controller = camera ? camera->controller.Get() : nullptr) {
        controller->SetCameraZoom(5);
        controller->CenterCameraOn({worldLocation.x, worldLocation.y}, false, std::nullopt, 1);
    }
    if (PipView* v = view.Get()) {
        v->SetVisible(true, animationDuration.value_or(0));
        v->SetJumpIntoButtonVisible(false);
    }
    std::optional<float> closeDelay;
    // The timeout counts from the end of the slide-in: 3 seconds with a 0.5 second animation
    // closes after 3.5.
    if (animationDuration && autoCloseTimeout) closeDelay = *autoCloseTimeout + *animationDuration;
    ScheduleHide(animationDuration, closeDelay);
    return current_;
}

void PipSystem::ScheduleHide(std::optional<float> animationDuration, std::optional<float> closeDelay)
{
    // Also drops the timer of a replaced inset, which would otherwise close the new one early.
    autoClose_.Kill();
    if (!animationDuration || !closeDelay || !services_.Tweens) return;
    engine::Ref<PipSystem> self(this);
    const float duration = *animationDuration;
    autoClose_ = services_.Tweens->DelayedCall(*closeDelay, [self, duration] {
        if (PipSystem* system = self.Get()) system->HidePip(duration);
    });
}

void PipSystem::HidePip(std::optional<float> animationDuration)
{
    // Before any animation starts, so the reported time leaves out the slide-out.
    profiler_.EndMeasurement();
    autoClose_.Kill();
    if (current_) {
        current_->Dispose();
        current_.reset();
    }
    PipView* v = view.Get();
    if (!animationDuration) {
        if (PipCamera* camera = pipCamera.Get()) camera->SetEnabled(false);
        if (v) v->SetVisible(false, 0);
        return;
    }
    // The completion runs later, so it holds a reference that it checks again; the camera keeps
    // filming until the view has slid out.
    engine::Ref<PipCamera> camera = pipCamera;
    if (v)
        v->SetVisible(false, *animationDuration, [camera] {
            if (PipCamera* c = camera.Get()) c->SetEnabled(false);
        });
    else if (PipCamera* c = camera.Get())
        c->SetEnabled(false);
}

} // namespace QMX::World
