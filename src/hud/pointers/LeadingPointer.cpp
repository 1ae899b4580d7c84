/*
 * Runs one arrow from its start to its destruction. Initialize sets look, target and tap handler
 * once; LateUpdate then works out visibility, turn and place afresh each frame. A place travels
 * through the static helpers in screen pixels: ScreenPointOf projects the target, Clamp brings it
 * inside the margins, KeepClear pushes it off the HUD's controls, and the last step turns it into
 * a point local to the parent layer. The helpers keep no state. What lasts between frames is the
 * last applied visibility and the running fade, which must change together.
 */
#include "hud/pointers/LeadingPointer.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::Hud {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kPlaceGap = 20; // between a place's northern edge and the arrow over it, in canvas units

} // namespace

// The smaller ratio wins: a 2560x1080 screen against a 1920x1080 reference gives min(1.33, 1) = 1.
// The negated tests also catch NaN, so a resolution that is not a positive number yields 1 and
// never a division by zero.
float LeadingPointer::ScreenScale(engine::Vec2 screen, engine::Vec2 referenceResolution)
{
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

// The upper offset is negative when the layer ends inside its parent, hence the minus signs.
// Offsets of (90, 90) and (-90, -90) at scale 0.5 give 45 pixels on each side. The cast drops
// fractions, so 67.5 becomes 67.
PointerMargins LeadingPointer::Margins(const engine::RectTransform& host, float scale)
{
    const engine::Vec2 lower = host.OffsetMin(), upper = host.OffsetMax();
    return {static_cast<int>(lower.x * scale), static_cast<int>(lower.y * scale), static_cast<int>(-upper.x * scale),
            static_cast<int>(-upper.y * scale)};
}

bool LeadingPointer::IsOnScreen(engine::Vec2 p, engine::Vec2 screen, const PointerMargins& m)
{
    return p.x < static_cast<float>(m.Left) || p.x > screen.x - static_cast<float>(m.Right) ||
           p.y < static_cast<float>(m.Bottom) || p.y > screen.y - static_cast<float>(m.Top);
}

engine::Vec2 LeadingPointer::Clamp(engine::Vec2 p, engine::Vec2 screen, const PointerMargins& m)
{
    // The upper bound first, then the lower one: on a screen smaller than its margins the arrow keeps to the
    // lower-left margins.
    const float x = std::max(std::min(p.x, screen.x - static_cast<float>(m.Right)), static_cast<float>(m.Left));
    const float y = std::max(std::min(p.y, screen.y - static_cast<float>(m.Top)), static_cast<float>(m.Bottom));
    return {x, y};
}

// Each pass finds the first control that covers the point and moves the point to one of that
// control's four sides. With `half` 10, a control spanning x 100 to 300 and y 0 to 100, and a
// point at (110, 50), the candidates are x 90, x 310, y -10 and y 110; x 90 is nearest and wins if
// it is free and within the margins.
engine::Vec2 LeadingPointer::KeepClear(engine::Vec2 p, float half, const std::vector<engine::Rect>& controls,
                                       engine::Vec2 screen, const PointerMargins& m)
{
    // The comparisons are strict, so a point exactly on a grown edge is not covered. The candidate
    // sides lie on those edges and therefore count as clear of their own control.
    const auto covers = [half](const engine::Rect& r, engine::Vec2 at) {
        return at.x > r.X - half && at.x < r.X + r.Width + half && at.y > r.Y - half && at.y < r.Y + r.Height + half;
    };
    const auto inMargins = [&](engine::Vec2 at) {
        return at.x >= static_cast<float>(m.Left) && at.x <= screen.x - static_cast<float>(m.Right) &&
               at.y >= static_cast<float>(m.Bottom) && at.y <= screen.y - static_cast<float>(m.Top);
    };
    const auto free = [&](engine::Vec2 at) {
        return inMargins(at) &&
               std::none_of(controls.begin(), controls.end(), [&](const engine::Rect& r) { return covers(r, at); });
    };
    // A control pushes the arrow to one of its sides; that side may lie on another, which pushes on in turn.
    for (std::size_t pass = 0; pass <= controls.size(); ++pass) {
        const auto hit =
            std::find_if(controls.begin(), controls.end(), [&](const engine::Rect& r) { return covers(r, p); });
        // The pass limit matters when no free side exists: two controls could otherwise push the
        // point back and forth forever.
        if (hit == controls.end()) return p;
        const engine::Rect& r = *hit;
        const engine::Vec2 sides[] = {
            {r.X - half, p.y}, {r.X + r.Width + half, p.y}, {p.x, r.Y - half}, {p.x, r.Y + r.Height + half}};
        const engine::Vec2* best = nullptr;
        float bestOff = 0;
        // The first round takes only sides that are off all controls. If there are none, the
        // second accepts a side within the margins that may lie on another control, and the next
        // pass goes on from there.
        for (bool strict : {true, false}) {
            for (const engine::Vec2& side : sides) {
                if (!(strict ? free(side) : inMargins(side))) continue;
                const float off = (side - p).SqrLength();
                if (!best || off < bestOff) {
                    best = &side;
                    bestOff = off;
                }
            }
            if (best) break;
        }
        if (!best) return p;
        // `best` points into this pass's `sides`, so its value must be copied out before the array
        // goes out of scope.
        p = *best;
    }
    return p;
}

// atan2 gives -180 to 180 degrees, counted from the x axis, and negative results are lifted by a
// full turn: a target straight below the looked-at point gives -90, returned as 270.
float LeadingPointer::RotationToward(engine::Vec2 lookedAt, engine::Vec2 target)
{
    const engine::Vec2 d{target.x - lookedAt.x, target.y - lookedAt.y};
    if (std::sqrt(d.x * d.x + d.y * d.y) < 0.00001f) return 0;
    const float degrees = std::fmod(std::atan2(d.y, d.x) * kDegreesPerRadian, 360.0f);
    return degrees < 0 ? degrees + 360.0f : degrees;
}

engine::Vec2 LeadingPointer::ScreenPointOf(const engine::CameraProjection& camera, engine::Vec3 target)
{
    const engine::Vec3 forward = camera.Forward();
    const float along = engine::Vec3::Dot(target - camera.Position, forward);
    // `along` is the signed distance in front of the camera. With a unit forward vector, a target
    // 10 behind has `along` -10 and is moved forward by 10.1, which leaves it 0.1 in front; its
    // sideways offset is untouched, so it projects far out on its own side.
    if (along <= 0) target = target - forward * (along * 1.01f);
    const engine::Vec3 screen = camera.WorldToScreenPoint(target);
    return {screen.x, screen.y};
}

// The arrow starts at alpha 0 with `previousVisibility_` false. These two agree, so for an arrow
// that hides in view the first frame that finds it visible counts as a change and starts the fade.
// Other arrows get their one fade here, as LateUpdate leaves their alpha alone.
void LeadingPointer::Initialize(engine::Camera* mainCamera, std::string pointerId, engine::Vec3 targetPosition,
                                PointerSettings pointerSettings, bool hideInView)
{
    hideInView_ = hideInView;
    mainCamera_ = mainCamera;
    canvasScaler_ = Object().GetComponentInParent<engine::CanvasScaler>(true);
    settings_ = std::move(pointerSettings);
    ApplyIcon();
    ApplyBackground(
        settings_.PointerIconBackground().value_or(services_.Shared.GetSharedColor("PrimaryColor").Color()));
    pointerId_ = std::move(pointerId);
    Object().SetName("Pointer_" + pointerId_);
    trackedPosition_ = targetPosition;
    parts_.FadeGroup.SetAlpha(0);
    previousVisibility_ = false;
    World::IMapCameraController* camera = &services_.CameraController;
    const engine::Vec3 target = trackedPosition_;
    // The handler captures the controller and a copy of the target, not the arrow itself. The
    // controller must outlive the subscription.
    onTap_ = parts_.FocusButton.OnClick.Subscribe([camera, target] {
        camera->CenterCameraOn({target.x, target.y}, true, std::nullopt, FocusSpeed);
    });
    if (!hideInView_) FadeTo(1, FadeInSeconds);
}

float LeadingPointer::Alpha() const
{
    return parts_.FadeGroup.Alpha();
}

float LeadingPointer::Rotation() const
{
    return parts_.Rotator.Transform().LocalEulerAngles().z;
}

// There is one tween handle, so a fade still running has to be killed before this call; otherwise
// its handle is overwritten and two fades write the same alpha.
void LeadingPointer::FadeTo(float alpha, float seconds)
{
    fadeInTween_ = engine::UiTweens(services_.Tweens).Fade(parts_.FadeGroup, alpha, seconds);
    fadeInTween_.SetEase(engine::Ease::InOutSine);
}

// A function takes precedence over the fixed value, for the icon and its colour separately. With
// neither a fixed icon nor an icon function the text object is switched off and the colour
// function is not asked.
void LeadingPointer::ApplyIcon()
{
    if (settings_.PointerIcon().empty() && !settings_.IconEvalFunction()) {
        if (parts_.PointerIcon.Object().ActiveSelf()) parts_.PointerIcon.Object().SetActive(false);
        return;
    }
    const std::string icon = settings_.IconEvalFunction() ? settings_.IconEvalFunction()() : settings_.PointerIcon();
    if (parts_.PointerIcon.GetText() != icon) parts_.PointerIcon.SetText(icon);
    parts_.PointerIcon.SetColor(settings_.IconColorEvalFunction() ? settings_.IconColorEvalFunction()()
                                                                  : settings_.PointerIconColor());
    if (!parts_.PointerIcon.Object().ActiveSelf()) parts_.PointerIcon.Object().SetActive(true);
}

void LeadingPointer::ApplyBackground(engine::Color color)
{
    parts_.PointerBackground.SetColor(color);
    parts_.Tip.SetColor(color);
}

// Read from the parent layer each frame, so a changed inset reaches running arrows without notice.
// Without a layer the margins are 0; without a scaler the offsets count as pixels.
PointerMargins LeadingPointer::CurrentMargins(engine::Vec2 screen) const
{
    const auto* host = Object().Parent() ? Object().Parent()->GetComponent<engine::RectTransform>() : nullptr;
    if (!host) return {};
    const engine::CanvasScaler* scaler = canvasScaler_.Get();
    return Margins(*host, scaler ? ScreenScale(screen, scaler->ReferenceResolution) : 1.0f);
}

void LeadingPointer::LateUpdate()
{
    // Without a camera nothing below runs and the arrow keeps its last state.
    engine::Camera* camera = mainCamera_.Get();
    if (!camera) return;
    const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    const engine::CameraProjection projection = camera->Projection();
    const PointerMargins margins = CurrentMargins(screen);
    const engine::Vec2 target = ScreenPointOf(projection, trackedPosition_);

    // 1. Visibility of an arrow that hides in view.
    if (hideInView_) {
        const bool visible = (!settings_.VisibilityEvalFunction() || settings_.VisibilityEvalFunction()()) &&
                             IsOnScreen(target, screen, margins) && !services_.Tutorial.CurrentTutorial();
        // Set before the fade and not after it, so an arrow that is fading out stops taking taps
        // at once.
        parts_.PointerBackground.RaycastTarget = visible;
        // Only a change starts a fade; starting one every frame would keep resetting it.
        if (visible != previousVisibility_) {
            previousVisibility_ = visible;
            if (fadeInTween_.IsActive()) fadeInTween_.Kill();
            FadeTo(visible ? 1.0f : 0.0f, VisibilityFadeSeconds);
        }
    }
    // 2. and 3. The icon and the background, where they change over time.
    if (settings_.IconEvalFunction() || settings_.IconColorEvalFunction()) ApplyIcon();
    if (settings_.BackgroundColorEvalFunction()) ApplyBackground(settings_.BackgroundColorEvalFunction()());

    // 4. Toward the target from the ground point under the middle of the screen.
    const engine::Ray ray = camera->ScreenPointToRay(
        {static_cast<float>(engine::Screen::Width() / 2), static_cast<float>(engine::Screen::Height() / 2)});
    const std::optional<engine::Vec3> ground = ray.IntersectPlaneZ(0);
    // When the view ray misses the ground plane, the turn is measured from the map's origin.
    const engine::Vec2 lookedAt = ground ? engine::Vec2{ground->x, ground->y} : engine::Vec2{};
    float rotation = RotationToward(lookedAt, {trackedPosition_.x, trackedPosition_.y});

    // 5. At the target, clamped into the margins.
    engine::Vec2 at = Clamp(target, screen, margins);
    // 6. Sitting on its target, it points down onto it.
    const engine::Vec2 off{at.x - target.x, at.y - target.y};
    // Less than a pixel between the clamped and the true point means that Clamp moved nothing, so
    // the target is within the margins.
    if (std::sqrt(off.x * off.x + off.y * off.y) < 1) {
        rotation = OnTargetDegrees;
        if (settings_.PlaceReach() > 0) {
            // Over the place's northern edge, so that the arrow hides none of what it shows.
            const float scale = canvasScaler_.Get() ? canvasScaler_.Get()->ComputeScale(screen) : 1.0f;
            const engine::Vec2 north =
                ScreenPointOf(projection, trackedPosition_ + engine::Vec3{0, settings_.PlaceReach(), 0});
            // At scale 1 the lift is 55 + 20 = 75: with the northern edge at y 540 the arrow's
            // middle goes to 615, but never above the top margin line.
            at.y = std::min(std::max(at.y, north.y) + (Size * 0.5f + kPlaceGap) * scale,
                            screen.y - static_cast<float>(margins.Top));
        }
    }
    // 7. Off the HUD's controls: a tap there must reach the control, not fly the camera away.
    if (controls_ && *controls_) {
        // The pointer is null until SetControls, and the function behind it may still be empty, so
        // both are tested. The turn was settled earlier and does not follow this last move.
        const float scale = canvasScaler_.Get() ? canvasScaler_.Get()->ComputeScale(screen) : 1.0f;
        at = KeepClear(at, Size * 0.5f * scale, (*controls_)(), screen, margins);
    }
    engine::Vec3 angles = parts_.Rotator.Transform().LocalEulerAngles();
    if (angles.z != rotation) {
        angles.z = rotation;
        parts_.Rotator.Transform().SetLocalEulerAngles(angles);
    }
    auto* rect = Object().GetComponent<engine::RectTransform>();
    const auto* host = Object().Parent() ? Object().Parent()->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vec2 local;
    // If the point cannot be converted to the layer, the arrow stays where it last stood.
    if (!rect || !host || !host->ScreenPointToLocal(at, local)) return;
    // Anchored at the layer's pivot, the anchored position is the layer-local point itself.
    if (rect->AnchorMin() != host->Pivot() || rect->AnchorMax() != host->Pivot())
        rect->SetAnchors(host->Pivot(), host->Pivot());
    if (rect->AnchoredPosition() != local) rect->SetAnchoredPosition(local);
}

// The fade writes to a part of this arrow, so it must not run on after the arrow is gone.
void LeadingPointer::OnDestroy()
{
    parts_.FocusButton.OnClick.Clear();
    onTap_ = {};
    if (fadeInTween_.IsActive()) fadeInTween_.Kill();
}

} // namespace QMX::Hud
