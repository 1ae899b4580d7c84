/*
 * Places a pointer over its target and animates it. On each LateUpdate the base view finds the
 * target's point on the screen, turns it into the host's coordinates and moves there, then lets
 * the subclass animate by the frame's time. The tap, drag and pinch views swing between two key
 * frames on one shared curve, and the basic view just turns. The look-at view runs looping tweens
 * that it sets up in Initialize. The leading view goes its own way: it builds one run of its
 * finger at a time, and the end of a run builds the next.
 */
#include "guidance/tutorial/PointerViews.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace QMX::Guidance {

namespace {

/// The designers' curve: up and back down once a period, 0..2, so that half of it spans the key frames.
constexpr float kCurvePeriod = 1.2f;
// Starts at 0, reaches 1 at progress 0.3, peaks at 2 at 0.6 and is back at 0 at 1.2, so wrapping
// the progress at the period makes no jump.
float Curve(float progress)
{
    return 1 - std::cos(2 * std::numbers::pi_v<float> * progress / kCurvePeriod);
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Adds the amount to each axis rather than multiplying, so the same spread shows more on a small
// scale than on a large one.
engine::Vec3 Spread(engine::Vec3 v, float by)
{
    return {v.x + by, v.y + by, v.z + by};
}

// The host is the rectangle of the view's direct parent; null without a parent or when the parent
// has no rectangle.
engine::RectTransform* HostOf(const engine::SceneObject& view)
{
    return view.Parent() ? view.Parent()->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

// Places the pointer at once instead of waiting for the first LateUpdate, so the view must already
// hang under its host.
void PointerView::Initialize(engine::Transform& tracked, bool isWorldSpace)
{
    tracked_ = &tracked.Object();
    isWorldSpace_ = isWorldSpace;
    UpdatePosition();
}

// Goes through screen coordinates: the target's point is found on the screen by one of three ways,
// then turned into the host's local space. No value comes back without a host, without a camera
// for a world target, for a target behind the camera, or when the conversion fails.
std::optional<engine::Vec2> PointerView::HostPoint(const engine::Transform& transform, bool isWorldSpace) const
{
    engine::RectTransform* host = HostOf(Object());
    if (!host) return std::nullopt;
    engine::Vec2 screen{};
    if (isWorldSpace) {
        // Both the function and the camera it returns may be missing, for instance while no main
        // camera exists.
        engine::Camera* camera = services_.MainCamera ? services_.MainCamera() : nullptr;
        if (!camera) return std::nullopt;
        const engine::Vec3 projected = camera->WorldToScreenPoint(transform.Position());
        if (projected.z < 0) return std::nullopt; // behind the camera: its mirror image would mislead
        screen = {projected.x, projected.y};
    } else if (auto* rect = transform.Object().GetComponent<engine::RectTransform>()) {
        // The middle of the element as the screen shows it (views drawn through a picture are elsewhere than
        // their layout), whatever its pivot.
        const engine::Rect r = UI::SeenRect(*rect);
        screen = {r.X + r.Width / 2, r.Y + r.Height / 2};
    } else if (engine::Canvas* canvas = host->GetCanvas()) {
        // An object without a rectangle that is not in world space goes through the host's own
        // canvas.
        screen = canvas->WorldToScreen(transform.Position());
    } else
        return std::nullopt;
    engine::Vec2 local{};
    if (!host->ScreenPointToLocal(screen, local)) return std::nullopt;
    return local;
}

// Finds the target, shows or hides the pointer by it and moves the pointer to it. Without a
// rectangle of its own or a host it does nothing.
void PointerView::UpdatePosition()
{
    engine::SceneObject* tracked = tracked_.Get();
    auto* rect = Object().GetComponent<engine::RectTransform>();
    engine::RectTransform* host = HostOf(Object());
    if (!rect || !host) return;
    // A part may name an element of a view that is not open yet (the claim button before the details), or of one
    // that was closed and built again: its pointer shows once the element does.
    if ((!tracked || !tracked->ActiveInHierarchy()) && Retarget && --retargetWait_ <= 0) {
        // The count goes down just while the target is missing or hidden, since the condition
        // stops before it otherwise. Set to 10, it reaches 0 on the tenth such update, which
        // searches again.
        retargetWait_ = 10; // a scene search, so not every frame
        if (engine::SceneObject* other = Retarget()) {
            tracked_ = other;
            tracked = other;
        }
    }
    // Hiding works through the group's alpha and not by switching the object off, so that
    // LateUpdate can go on watching for the target to show. The group is added on the first update
    // if the view has none.
    auto* group = Object().GetComponent<engine::CanvasGroup>();
    if (!group) group = &Object().AddComponent<engine::CanvasGroup>();
    const bool shown = tracked && tracked->ActiveInHierarchy() && !tracked->IsDestroying();
    group->SetAlpha(shown ? 1.0f : 0.0f);
    // The group as a whole lets taps through to the element below the pointer, beside the
    // pictures' own setting.
    group->BlocksRaycasts = false;
    if (!shown) return;
    const std::optional<engine::Vec2> at = HostPoint(tracked->Transform(), isWorldSpace_);
    if (!at) return;
    // Anchored at the host's pivot, the anchored position is the host-local point itself.
    if (rect->AnchorMin() != host->Pivot() || rect->AnchorMax() != host->Pivot())
        rect->SetAnchors(host->Pivot(), host->Pivot());
    if (rect->AnchoredPosition() != *at) rect->SetAnchoredPosition(*at);
}

void PointerView::LateUpdate()
{
    UpdatePosition();
    Animate(services_.EngineTime.DeltaTime());
}

// Advances the shared progress and returns the weight between the key frames, 0 to 1 and back.
// With progress at 1.1 and a step of 0.2, the sum of 1.3 wraps to 0.1 and gives about 0.07. Since
// the call moves the progress, a view should make it once per frame.
float PointerView::CurveStep(float dt)
{
    progress_ = std::fmod(progress_ + dt, kCurvePeriod);
    // Halving brings the curve's 0..2 to 0..1; the clamp catches rounding at the ends.
    return std::clamp(Curve(progress_) * 0.5f, 0.0f, 1.0f);
}

void BasicPointerView::Animate(float dt)
{
    engine::Vec3 angles = pointerImage_->Transform().LocalEulerAngles();
    // Wrapped at a full turn, so the angle does not grow without bound and lose precision while
    // the pointer stands for long.
    angles.z = std::fmod(angles.z + RotationSpeed * dt, 360.0f);
    pointerImage_->Transform().SetLocalEulerAngles(angles);
}

// The key frames are built around the scale the icon has now; a scale set on it later is
// overwritten by the animation.
TapPointerView::TapPointerView(PointerServices services, std::string id, engine::RectTransform& icon)
    : PointerView(std::move(services), std::move(id)), icon_(&icon)
{
    const engine::Vec3 scale = icon.Transform().LocalScale();
    iconScaleKeyFrame1_ = Spread(scale, PinchScaleAnimSpread);
    iconScaleKeyFrame2_ = Spread(scale, -PinchScaleAnimSpread);
}

void TapPointerView::Animate(float dt)
{
    icon_->Transform().SetLocalScale(Lerp(iconScaleKeyFrame1_, iconScaleKeyFrame2_, CurveStep(dt)));
}

// The key frames are positions around the anchor, not offsets from where the image stands, so the
// image is expected at {0, 0}. The cross runs along the diagonal through both negative and both
// positive offsets.
DragPointerView::DragPointerView(PointerServices services, std::string id, engine::RectTransform& dragImage,
                                 DragAnimType type)
    : PointerView(std::move(services), std::move(id)), dragImage_(&dragImage), type_(type)
{
    constexpr float s = DragAnimSpread;
    switch (type) {
    case DragAnimType::Cross:
        dragKeyFrame1_ = {-s, -s};
        dragKeyFrame2_ = {s, s};
        break;
    case DragAnimType::Horizontal:
        dragKeyFrame1_ = {-s, 0};
        dragKeyFrame2_ = {s, 0};
        break;
    case DragAnimType::Vertical:
        dragKeyFrame1_ = {0, -s};
        dragKeyFrame2_ = {0, s};
        break;
    }
}

// Accepts the three drag types and throws for the rest, so the caller has to pick out the drags
// first, as the pointer system's switch does.
DragPointerView::DragAnimType DragPointerView::ForPointerType(Core::PointablePointerType type)
{
    switch (type) {
    case Core::PointablePointerType::Drag:
        return DragAnimType::Cross;
    case Core::PointablePointerType::DragVertical:
        return DragAnimType::Vertical;
    case Core::PointablePointerType::DragHorizontal:
        return DragAnimType::Horizontal;
    default:
        throw std::out_of_range("type: " + std::string(Core::EnumName(type)) + " is no drag");
    }
}

void DragPointerView::Animate(float dt)
{
    dragImage_->SetAnchoredPosition(Lerp(dragKeyFrame1_, dragKeyFrame2_, CurveStep(dt)));
}

// The arrows swing in opposite directions around the places they were given. Placed at -80 and 80
// with a spread of 10, the first would run from -90 to -70 and the second from 90 to 70, so they
// close in together, while the icon goes from its larger to its smaller scale.
PinchPointerView::PinchPointerView(PointerServices services, std::string id, engine::RectTransform& arrow1,
                                   engine::RectTransform& arrow2, engine::RectTransform& icon)
    : PointerView(std::move(services), std::move(id)), arrow1_(&arrow1), arrow2_(&arrow2), icon_(&icon)
{
    constexpr float s = PinchAnimSpread;
    const engine::Vec2 a = arrow1.AnchoredPosition(), b = arrow2.AnchoredPosition();
    arrow1KeyFrame1_ = {a.x - s, a.y - s};
    arrow1KeyFrame2_ = {a.x + s, a.y + s};
    arrow2KeyFrame1_ = {b.x + s, b.y + s};
    arrow2KeyFrame2_ = {b.x - s, b.y - s};
    const engine::Vec3 scale = icon.Transform().LocalScale();
    iconScaleKeyFrame1_ = Spread(scale, PinchScaleAnimSpread);
    iconScaleKeyFrame2_ = Spread(scale, -PinchScaleAnimSpread);
}

void PinchPointerView::Animate(float dt)
{
    // One step is shared by all three pictures: a call for each would advance the progress three
    // times a frame and put them out of step.
    const float t = CurveStep(dt);
    arrow1_->SetAnchoredPosition(Lerp(arrow1KeyFrame1_, arrow1KeyFrame2_, t));
    arrow2_->SetAnchoredPosition(Lerp(arrow2KeyFrame1_, arrow2KeyFrame2_, t));
    icon_->Transform().SetLocalScale(Lerp(iconScaleKeyFrame1_, iconScaleKeyFrame2_, t));
}

LookAtPointerView::LookAtPointerView(PointerServices services, std::string id, engine::RectTransform& corners,
                                     engine::RectTransform& eye, engine::RectTransform& viewport)
    : PointerView(std::move(services), std::move(id)), animatedCornersContainer_(&corners), eyeIcon_(&eye),
      pointerViewport_(&viewport)
{}

// Fits the frame to the target and starts the two looping tweens, one for the eye and one for the
// corners.
void LookAtPointerView::Initialize(engine::Transform& tracked, bool isWorldSpace)
{
    PointerView::Initialize(tracked, isWorldSpace);
    // A map object has no rectangle: its frame keeps the template's size.
    engine::Vec2 size = pointerViewport_->SizeDelta();
    if (auto* parentRect = tracked.Object().GetComponent<engine::RectTransform>())
        // A rectangle made this frame is laid out only later; with its anchors together its size is known already.
        size = parentRect->AnchorMin() == parentRect->AnchorMax() ? parentRect->SizeDelta() : parentRect->Size();
    // The size is settled here; UpdatePosition later moves the frame but does not resize it, even
    // when it turns to another target.
    pointerViewport_->SetSizeDelta(size);

    engine::UiTweens ui(services_.Tweens);
    // Starts at the value the sequence ends on, so 0.8 to 1.2 and back to 0.8 repeats without a
    // jump.
    eyeIcon_->Transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    engine::SequenceHandle eye = services_.Tweens.NewSequence();
    eye.Append(ui.Scale(*eyeIcon_, {1.2f, 1.2f, 1.2f}, 1).SetEase(engine::Ease::InOutSine))
        .Append(ui.Scale(*eyeIcon_, {0.8f, 0.8f, 0.8f}, 1).SetEase(engine::Ease::InOutSine));
    eye.SetLoops(-1).SetId(EyeSequenceId);
    // Ties the tween to this view's object, since it works on pictures that go away with the view.
    engine::TransformTweens::Link(eye, Object());
    eyeSequence_ = eye;

    // With the anchors together, the size delta is the real size, and the centred pivot lets the
    // frame grow evenly: a target of 200 by 100 swells to 260 by 160, 30 on each side, and
    // returns.
    animatedCornersContainer_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    animatedCornersContainer_->SetPivot({0.5f, 0.5f});
    animatedCornersContainer_->SetSizeDelta(size);
    engine::SequenceHandle frame = services_.Tweens.NewSequence();
    frame
        .Append(
            ui.SizeDelta(*animatedCornersContainer_, {size.x + 60, size.y + 60}, 1).SetEase(engine::Ease::InOutSine))
        .Append(ui.SizeDelta(*animatedCornersContainer_, size, 1).SetEase(engine::Ease::InOutSine));
    frame.SetLoops(-1).SetId(ViewportSequenceId);
    engine::TransformTweens::Link(frame, Object());
    viewportSequence_ = frame;
}

void LookAtPointerView::OnDestroy()
{
    if (eyeSequence_.IsActive()) eyeSequence_.Kill();
    if (viewportSequence_.IsActive()) viewportSequence_.Kill();
}

void LeadingPointerView::Initialize(engine::Transform& led, bool isLedInWorldSpace, engine::Vec3 point,
                                    bool isPointInWorldSpace)
{
    // The view stays at the host's pivot; its finger moves in the host's space, so that a map object's point is
    // projected rather than taken for a screen point.
    if (auto* rect = Object().GetComponent<engine::RectTransform>(); rect && HostOf(Object())) {
        rect->SetAnchors(HostOf(Object())->Pivot(), HostOf(Object())->Pivot());
        rect->SetAnchoredPosition({0, 0});
    }
    // The object is kept, not its position, so that every new run can start from where it stands
    // by then.
    led_ = &led.Object();
    isLedInWorldSpace_ = isLedInWorldSpace;
    point_ = point;
    isPointInWorldSpace_ = isPointInWorldSpace;
    BuildSequence();
}

// Plays one run from the led object to the point. Both ends are worked out afresh for each run, so
// a moved object or camera shows from the next run on, not in the middle of one.
void LeadingPointerView::BuildSequence()
{
    engine::SceneObject* led = led_.Get();
    if (!led) return; // the led object is gone: the finger stays hidden
    const std::optional<engine::Vec2> from = HostPoint(led->Transform(), isLedInWorldSpace_);
    std::optional<engine::Vec2> to = engine::Vec2{point_.x, point_.y};
    if (isPointInWorldSpace_) {
        engine::Camera* camera = services_.MainCamera ? services_.MainCamera() : nullptr;
        engine::RectTransform* host = HostOf(Object());
        // Drops the raw coordinates first: without a camera or host, a world point must count as
        // no target and not pass for a screen point.
        to.reset();
        if (camera && host) {
            const engine::Vec3 s = camera->WorldToScreenPoint(point_);
            engine::Vec2 local{};
            if (host->ScreenPointToLocal({s.x, s.y}, local)) to = local;
        }
    } else if (engine::RectTransform* host = HostOf(Object())) {
        // A screen point, as the host's space counts from its pivot.
        engine::Vec2 local{};
        if (host->ScreenPointToLocal({point_.x, point_.y}, local)) to = local;
    }
    // Also counts the tries that found nothing to show, but not a call after the led object has
    // gone.
    ++repetitions_;
    engine::SceneObject& finger = pointer_->Object();
    if (!from || !to) {
        finger.SetActive(false);
        // Nothing to show yet (no camera): try again after the pause.
        pointingSequence_ = services_.Tweens.DelayedCall(0.75f, [this] { BuildSequence(); });
        // The delayed call captures this view, so it is linked to the view's object and must not
        // fire after it.
        engine::TransformTweens::Link(pointingSequence_, Object());
        return;
    }
    engine::RectTransform* pointer = pointer_;
    engine::TransformTweens moves(services_.Tweens);
    engine::UiTweens ui(services_.Tweens);
    const engine::Vec2 start = *from, end = *to;
    // A run takes about 2.05 seconds: a punch of 0.15, the way of 1, another punch of 0.15 and a
    // pause of 0.75 with the finger hidden. The first callback puts the finger back at the start,
    // as the run before left it at the end, and shows it only once it is there.
    engine::SequenceHandle sequence = services_.Tweens.NewSequence();
    sequence
        .AppendCallback([pointer, start] {
            pointer->SetAnchoredPosition(start);
            pointer->Object().SetActive(true);
        })
        .Append(moves.PunchScale(pointer->Transform(), {0.15f, 0.15f, 0.15f}, 0.15f, 10, 1))
        .Append(ui.AnchorPos(*pointer, end, 1).SetEase(engine::Ease::InOutSine))
        .Append(moves.PunchScale(pointer->Transform(), {0.15f, 0.15f, 0.15f}, 0.15f, 10, 1))
        .AppendCallback([pointer] { pointer->Object().SetActive(false); })
        .AppendInterval(0.75f)
        .OnComplete([this] { BuildSequence(); });
    sequence.SetId(MovementId);
    engine::TransformTweens::Link(sequence, Object());
    pointingSequence_ = sequence;
}

// The handle holds either the running sequence or the delayed retry; both would call back into
// this view, so whichever is active is killed.
void LeadingPointerView::OnDestroy()
{
    if (pointingSequence_.IsActive()) pointingSequence_.Kill();
}

} // namespace QMX::Guidance
