/*
 * Moves and zooms the map camera in response to mouse, touch, scripted centring or a tracked
 * object. LateUpdate reads input, or follows the tracked transform instead; the next Update spends
 * the pan and zoom momentum this left behind, raises CameraMoved and advances a running centring.
 * The base class works with a zoom factor and pixel deltas, while the perspective and orthographic
 * variants decide what a factor changes and how far a pixel reaches. Because the camera is tilted,
 * a ground target is first turned into the camera position that looks at it.
 */
#include "world/camera/CameraController.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/util/Ensure.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Camera");
constexpr float kPi = 3.14159265358979323846f;

} // namespace

std::string FormatVector(engine::Vec2 v)
{
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}

CameraController::CameraController(MapCameraServices services) : services_(std::move(services)) {}

CameraController::~CameraController() = default;

engine::Camera* CameraController::GetCamera() const
{
    return camera_.Get();
}

void CameraController::Awake()
{
    camera_ = GetComponent<engine::Camera>();
    Core::Ensure::That(camera_.IsAlive(), "A map camera controller needs an engine camera on its object");
    // The handler captures nothing and flips a static flag, so it does not depend on this
    // controller.
    if (services_.Console)
        services_.Console->Register("debug_pointer", "Toggles debugging pointer-UI overlap", [] {
            Core::InputHelper::DebugPointerState = !Core::InputHelper::DebugPointerState;
        });
}

engine::Vec3 CameraController::CameraPosition() const
{
    const engine::Vec3 p = Object().Transform().Position();
    return {p.x, p.y, 0};
}

// The corners are ground points but are stored as camera positions, since those are what gets
// clamped. One fixed reference height is used, so the limits do not shift as the camera zooms.
void CameraController::ChangeCameraPanLimits(engine::Vec2 leftCorner, engine::Vec2 rightCorner)
{
    panLeft_ = TransformByAngle(leftCorner, PanLimitsReferenceHeight);
    panRight_ = TransformByAngle(rightCorner, PanLimitsReferenceHeight);
    kLog.Debug("Camera pan limits changed. Left corner:{CameraPanLimitsLeftCorner} Right "
               "corner:{CameraPanLimitsRightCorner}",
               FormatVector(leftCorner), FormatVector(rightCorner));
}

// The current zoom is left alone; the new range applies when a later momentum step or centring
// clamps to it.
void CameraController::ChangeCameraZoomLimits(double minZoom, double maxZoom, double zoomSpeed)
{
    minZoomFactor = minZoom;
    maxZoomFactor = maxZoom;
    zoomSpeedFactor = zoomSpeed;
}

// Takes the factor as given, without the limits. It must not be zero, because both ApplyCameraZoom
// versions divide by it.
void CameraController::SetCameraZoom(double zoomFactor)
{
    currentZoomFactor_ = zoomFactor;
    ApplyCameraZoom();
}

void CameraController::CenterCameraOn(engine::Vec2 target, bool animate, std::optional<float> zoom, float animSpeed)
{
    // std::clamp requires ordered bounds, so a maximum below the minimum collapses the range: 1
    // and 0.5 allow only 1.
    if (zoom)
        zoom = static_cast<float>(
            std::clamp(static_cast<double>(*zoom), minZoomFactor, std::max(minZoomFactor, maxZoomFactor)));
    if (!animate) {
        // Zoom comes before the move because TransformByAngle reads the current height, which a
        // perspective zoom changes.
        if (zoom) {
            currentZoomFactor_ = *zoom;
            ApplyCameraZoom();
        }
        MoveCameraAbsolute(TransformByAngle(target));
        return;
    }
    // Update goes on spending momentum during a centring, so what is left of a drag or zoom would
    // pull against the animation.
    isPanning_ = false;
    animProgress_ = 0;
    isAnimating_ = true;
    currentZoomMomentum_ = 0;
    currentPanMomentum_ = {};
    cameraTransitionSpeed_ = animSpeed;
    const engine::Vec3 p = Object().Transform().Position();
    animStartPos_ = {p.x, p.y};
    animStartZoom_ = static_cast<float>(currentZoomFactor_);
    animEndZoom_ = zoom ? *zoom : animStartZoom_;
    // The tilt offset grows with height, so the end point is worked out for the height at the end
    // of the zoom, not the present one.
    animEndPos_ = zoom ? TransformByAngle(target, GetCameraHeightFromZoom(*zoom)) : TransformByAngle(target);
}

// Null ends the tracking. The pointer is not owned and must stay valid while set, as LateUpdate
// reads it on each call.
void CameraController::TrackTransform(engine::Transform* transformToTrack)
{
    trackedTransform_ = transformToTrack;
}

// Follows the view direction down to z = 0: from height 100 with forward.z -0.5 the distance is
// 200. A view parallel to the ground, or one that meets it only behind the camera, gives (0, 0).
engine::Vec2 CameraController::GroundPosition() const
{
    const auto& t = Object().Transform();
    const engine::Vec3 origin = t.Position();
    const engine::Vec3 forward = t.Forward();
    // The ground plane through the origin with normal (0, 0, -1), met from either side.
    if (std::fabs(forward.z) < 1e-9f) return {0, 0};
    const float distance = -origin.z / forward.z;
    if (!(distance >= 0) || !std::isfinite(distance)) return {0, 0};
    const engine::Vec3 hit = origin + forward * distance;
    return {hit.x, hit.y};
}

// Gives the camera position from which the tilted view meets `point`. The y offset is the height
// times the tangent of the tilt: at height 100 and 45 degrees, (10, 200) becomes (10, 100).
engine::Vec2 CameraController::TransformByAngle(engine::Vec2 point, std::optional<float> overrideHeight) const
{
    const float h = overrideHeight ? *overrideHeight : Object().Transform().Position().z;
    const float theta = Object().Transform().LocalEulerAngles().x * kPi / 180.0f;
    return {point.x, point.y - h / std::tan(kPi / 2 - theta)};
}

engine::Vec2 CameraController::AdjustForCameraBounds(engine::Vec2 next) const
{
    if (services_.Config && services_.Config->UnrestrictedCameraMovement()) return next;
    // std::clamp needs ordered bounds; limits given the wrong way round pin the camera to the left/top one.
    const auto clampTo = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    // The left corner is also the top one, so it holds the smallest x but the largest y, and the y
    // bounds come in swapped order. Corners (0, 100) and (200, 0) keep y between 0 and 100.
    return {clampTo(next.x, panLeft_.x, panRight_.x), clampTo(next.y, panRight_.y, panLeft_.y)};
}

// Keeps the height and raises the flag that lets Update invoke CameraMoved.
void CameraController::MoveCameraAbsolute(engine::Vec2 target)
{
    const engine::Vec2 p = AdjustForCameraBounds(target);
    auto& t = Object().Transform();
    const engine::Vec3 now = t.Position();
    t.SetPosition({p.x, p.y, now.z});
    hasCameraMovedSinceLastFrame_ = true;
}

void CameraController::MoveCameraRelativePixels(engine::Vec2 delta)
{
    // The length is squared, so movements shorter than a tenth of a pixel are ignored.
    if (delta.SqrLength() < 0.01f) return;
    const engine::Vec2 world = ConvertCameraDeltaToWorld(delta);
    const engine::Vec3 p = Object().Transform().Position();
    MoveCameraAbsolute(engine::Vec2{p.x, p.y} + world);
}

void CameraController::Update()
{
    const float dt = services_.Frames ? services_.Frames->DeltaTime() : 0.0f;
    AnimateZoomMomentum(dt);
    AnimatePanMomentum(dt);
    // During a centring the flag is kept rather than dropped, so a move made before it is
    // announced once the animation has ended.
    if (hasCameraMovedSinceLastFrame_ && !isAnimating_) {
        hasCameraMovedSinceLastFrame_ = false;
        CameraMoved.Invoke();
    }
    if (isAnimating_) AnimateCentering(dt);
}

// Spends a share of the momentum equal to dt over ZoomDurationSec. With momentum 0.5 and a frame
// of a tenth of that duration, the zoom moves by 0.05 and 0.45 remains, so the motion slows as it
// goes.
void CameraController::AnimateZoomMomentum(float dt)
{
    // Outside the range, only momentum leading back into it is spent.
    if ((currentZoomFactor_ > maxZoomFactor && currentZoomMomentum_ > 0) ||
        (currentZoomFactor_ < minZoomFactor && currentZoomMomentum_ < 0))
        return;
    if (std::fabs(currentZoomMomentum_) < 0.01) {
        currentZoomMomentum_ = 0;
        return;
    }
    // A long frame spends what is left and no more: past it the zoom would swing back.
    const double step = currentZoomMomentum_ * std::min(1.0, dt * (1.0 / ZoomDurationSec));
    currentZoomMomentum_ -= step;
    currentZoomFactor_ = std::clamp(currentZoomFactor_ + step, minZoomFactor, std::max(minZoomFactor, maxZoomFactor));
    ApplyCameraZoom();
    hasCameraMovedSinceLastFrame_ = true;
}

void CameraController::AnimatePanMomentum(float dt)
{
    if (isPanning_) return;
    // A drag ends in LateUpdate, so its glide starts here on the next Update. The smoothed recent
    // deltas set its speed, which a single jerky last frame would otherwise decide.
    if (hasPanningJustEnded_) {
        hasPanningJustEnded_ = false;
        currentPanMomentum_ = panDeltas_.GetSmoothedValue();
        panDeltas_.Reset();
    }
    // PanMomentumCutOff is compared with a squared length, so it is in squared pixels.
    if (currentPanMomentum_.SqrLength() <= PanMomentumCutOff) {
        currentPanMomentum_ = {};
        panDeltas_.Reset();
        return;
    }
    MoveCameraRelativePixels(currentPanMomentum_);
    // A long frame stops the glide; braking past nothing would send the map back the way it came.
    currentPanMomentum_ *= std::max(0.0f, 1 - PanMomentumBrakingSpeed * dt);
}

// Progress grows by dt times the speed and is capped at 1, so the last step does not run past the
// end. A speed of 2 finishes after dt has summed to 0.5.
void CameraController::AnimateCentering(float dt)
{
    animProgress_ += dt * cameraTransitionSpeed_;
    if (animProgress_ >= 1) {
        animProgress_ = 1;
        isAnimating_ = false;
    }
    // The curve's result is clamped too, so a curve that overshoots cannot carry the camera beyond
    // its end points.
    const float t =
        std::clamp(cameraTransitionCurve ? cameraTransitionCurve(animProgress_) : animProgress_, 0.0f, 1.0f);
    auto& transform = Object().Transform();
    const engine::Vec2 p = animStartPos_ + (animEndPos_ - animStartPos_) * t;
    transform.SetPosition({p.x, p.y, transform.Position().z});
    // The factor itself is interpolated, not the height: from 1 to 3, t = 0.5 gives 2.
    // ApplyCameraZoom then derives the height or size from it.
    currentZoomFactor_ = animStartZoom_ + (animEndZoom_ - animStartZoom_) * t;
    ApplyCameraZoom();
    if (services_.CameraHeightChanged) services_.CameraHeightChanged(std::fabs(transform.Position().z));
}

// The pointer test is refreshed even while tracking, so it is current when input is handled again.
// Tracking then returns early and shuts out all input.
void CameraController::LateUpdate()
{
    if (services_.Input && services_.Events && services_.Frames)
        isPointerOverClearSpace_ =
            !Core::InputHelper::IsPointerOverUI(*services_.Input, *services_.Events, *services_.Frames);
    if (trackedTransform_) {
        UpdateTransformTracking(services_.Frames ? services_.Frames->DeltaTime() : 0.0f);
        return;
    }
    if (isMovable_ && !isAnimating_ && !tutorialCameraLock_ && acceptsInput) HandleInput();
}

// Clears drag and momentum so that nothing competes with the tracked object. The position is set
// directly, so the pan limits do not apply and the moved flag is not raised.
void CameraController::UpdateTransformTracking(float dt)
{
    currentZoomMomentum_ = 0;
    currentPanMomentum_ = {};
    isPanning_ = false;
    const engine::Vec3 tracked = trackedTransform_->Position();
    const engine::Vec2 target = TransformByAngle({tracked.x, tracked.y});
    auto& t = Object().Transform();
    const engine::Vec3 now = t.Position();
    const engine::Vec2 at{now.x, now.y};
    const float distance = engine::Vec2::Distance(at, target);
    engine::Vec2 next = at;
    // The distance test avoids normalising a vector of zero length.
    if (distance > 0.00001f) next = at + (target - at).Normalized() * (TrackingSpeed * dt);
    // Within the snap distance the target replaces the step, which keeps the camera from jittering
    // around it.
    if (distance <= TrackingSnapDistance) next = target;
    t.SetPosition({next.x, next.y, now.z});
}

// Without a progress system everything counts as unlocked.
bool CameraController::Unlocked(Core::ProgressUnlockType flag) const
{
    return !services_.Progress || services_.Progress->IsUnlocked(flag, 0);
}

void CameraController::HandleInput()
{
    if (!services_.Input) return;
    HandlePan();
    HandleMapZoom();
}

// The flag tells the next AnimatePanMomentum to turn the recorded deltas into a glide.
void CameraController::EndDrag()
{
    isPanning_ = false;
    hasPanningJustEnded_ = true;
}

void CameraController::HandlePan()
{
    // Forgetting the old pointer position keeps a new drag from jumping: the frame of the press
    // only records the position, and movement starts on the next one.
    if (!isPanning_) prevPointerLocation_.reset();
    if (!Unlocked(Core::ProgressUnlockType::CameraDrag)) return;
    // A drag cannot start over the UI, but goes on when the pointer passes over it.
    if (!isPointerOverClearSpace_ && !isPanning_) return;
    if (services_.Input->MousePresent()) HandlePanUsingMouse();
    if (services_.Input->TouchSupported()) HandlePanUsingTouch();
}

void CameraController::HandlePanUsingMouse()
{
    const engine::Input& input = *services_.Input;
    // Release is tested first, so the frame that ends a drag adds no further movement.
    if (input.GetMouseButtonUp(0)) {
        EndDrag();
        return;
    }
    if (input.GetMouseButtonDown(0)) {
        panDeltas_.Reset();
        isPanning_ = true;
    }
    const engine::Vec2 mouse = input.MousePosition();
    if (isPanning_ && prevPointerLocation_) {
        const engine::Vec2 delta = mouse - *prevPointerLocation_;
        panDeltas_.PushValue(delta);
        MoveCameraRelativePixels(delta);
    }
    prevPointerLocation_ = mouse;
}

// Only the first finger pans. Each touch brings its own delta, so prevPointerLocation_ is not
// needed here.
void CameraController::HandlePanUsingTouch()
{
    const engine::Input& input = *services_.Input;
    if (input.TouchCount() < 1) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.Phase == engine::TouchPhase::Ended) {
        EndDrag();
        return;
    }
    if (touch.Phase == engine::TouchPhase::Began) {
        panDeltas_.Reset();
        isPanning_ = true;
        return;
    }
    if (isPanning_) {
        panDeltas_.PushValue(touch.DeltaPosition);
        MoveCameraRelativePixels(touch.DeltaPosition);
    }
}

void CameraController::HandleMapZoom()
{
    if (!Unlocked(Core::ProgressUnlockType::CameraZoom)) return;
    const engine::Input& input = *services_.Input;
    // The wheel turned over a panel (the task board, a list) is the panel's: the map behind it stays put.
    if (input.MousePresent() && isPointerOverClearSpace_) {
        const float wheel = input.GetAxis("Mouse ScrollWheel");
        if (wheel != 0) AddZoomMomentum(wheel);
    }
    if (input.TouchSupported() && input.TouchCount() == 2) {
        const float w = static_cast<float>(std::max(1, input.ScreenWidth()));
        const float h = static_cast<float>(std::max(1, input.ScreenHeight()));
        // Each axis is divided by the screen size, so a pinch covering the same share of the
        // screen zooms alike at any resolution.
        const auto norm = [&](engine::Vec2 v) { return engine::Vec2{v.x / w, v.y / h}; };
        const engine::Touch& a = input.GetTouch(0);
        const engine::Touch& b = input.GetTouch(1);
        const engine::Vec2 now = norm(a.Position) - norm(b.Position);
        const engine::Vec2 before = norm(a.Position - a.DeltaPosition) - norm(b.Position - b.DeltaPosition);
        // Fingers that started at the same spot would make the ratio divide by zero.
        if (before.SqrLength() > 0) {
            // Compares squared distances: fingers spreading from 0.2 to 0.22 give 0.0484 / 0.04 -
            // 1 = 0.21. Closing fingers give a negative value.
            const double zoom = static_cast<double>(now.SqrLength()) / before.SqrLength() - 1;
            if (zoom != 0) AddZoomMomentum(zoom);
        }
    }
}

void CameraController::AddZoomMomentum(double input)
{
    if (services_.ZoomInputReported) services_.ZoomInputReported();
    // Input against the current direction takes effect at once: momentum 0.3 with an added -0.1
    // becomes -0.1, not 0.2.
    if ((currentZoomMomentum_ > 0 && input < 0) || (currentZoomMomentum_ < 0 && input > 0)) currentZoomMomentum_ = 0;
    // The cap limits how much zoom can pile up from fast wheel turns.
    currentZoomMomentum_ = std::clamp(currentZoomMomentum_ + zoomSpeedFactor * input, -0.5, 0.5);
}

// Perspective

void PerspectiveCameraController::Awake()
{
    // The base call comes first because it fills in the camera that GetCamera returns.
    CameraController::Awake();
    engine::Camera* camera = GetCamera();
    if (!camera) return;
    Core::Ensure::That(!camera->Orthographic, "The perspective camera controller needs a perspective camera");
    // The height at this moment becomes the one for zoom factor 1.
    originalCameraHeight_ = Object().Transform().Position().z;
    if (Services().Bus)
        onMapViewChanged_ = Services().Bus->Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged& s) {
            // The camera is looked up at each signal rather than captured, so a missing one is
            // skipped.
            if (engine::Camera* c = GetCamera())
                c->FarClipPlane = s.MapViewState == Core::MapViewState::Local ? 450.0f : 3500.0f;
        });
}

// Height is inverse to zoom: from an original height of 400, factor 2 gives 200.
float PerspectiveCameraController::GetCameraHeightFromZoom(double zoom) const
{
    return static_cast<float>(1.0 / zoom * originalCameraHeight_);
}

void PerspectiveCameraController::ApplyCameraZoom()
{
    auto& t = Object().Transform();
    const engine::Vec3 p = t.Position();
    t.SetPosition({p.x, p.y, GetCameraHeightFromZoom(currentZoomFactor_)});
}

// Scales pixels by the extent visible at the camera's height. At height 100 with a 90 degree field
// of view that is 200 units; on a 1000 pixel high view, 10 pixels are 2 units.
engine::Vec2 PerspectiveCameraController::ConvertCameraDeltaToWorld(engine::Vec2 delta) const
{
    const engine::Camera* camera = GetCamera();
    if (!camera) return {};
    const float height = CurrentCameraHeight();
    const float sizeY = 2 * height * std::tan(camera->FieldOfView * 0.5f * kPi / 180.0f);
    const float sizeX = sizeY * camera->Aspect();
    return {sizeX * delta.x / static_cast<float>(camera->PixelWidth()),
            sizeY * delta.y / static_cast<float>(camera->PixelHeight())};
}

// Orthographic

void OrthoCameraController::Awake()
{
    CameraController::Awake();
    engine::Camera* camera = GetCamera();
    if (!camera) return;
    Core::Ensure::That(camera->Orthographic, "The orthographic camera controller needs an orthographic camera");
    // The starting size stands for zoom factor 1, so ApplyCameraZoom can derive each size from it
    // without accumulating error.
    orthoCameraSize_ = camera->OrthographicSize;
}

float OrthoCameraController::GetCameraHeightFromZoom(double) const
{
    // Zooming an orthographic camera changes its size, never its height: a centring with a zoom stays at the
    // height the camera stands at (a throw here ended such a centring, and its caller, with an error).
    return Object().Transform().Position().z;
}

void OrthoCameraController::ApplyCameraZoom()
{
    if (engine::Camera* camera = GetCamera())
        camera->OrthographicSize = static_cast<float>(1.0 / currentZoomFactor_ * orthoCameraSize_);
}

// OrthographicSize is half the visible height, hence the factor 2. The minus sign moves the camera
// against the pointer so that the map follows it: with size 50 and 1000 pixels, 10 pixels up move
// the camera by -1.
engine::Vec2 OrthoCameraController::ConvertCameraDeltaToWorld(engine::Vec2 delta) const
{
    const engine::Camera* camera = GetCamera();
    if (!camera) return {};
    const float size = camera->OrthographicSize;
    return {delta.x / static_cast<float>(camera->PixelWidth()) * (-2 * size * camera->Aspect()),
            delta.y / static_cast<float>(camera->PixelHeight()) * (-2 * size)};
}

} // namespace QMX::World
