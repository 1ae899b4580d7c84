/*
 * Places and turns an arrow for a target that lies outside the camera's view. StartTracking only
 * stores the target and hides the arrow; each Update then computes the roll, tests whether the
 * target is in view, clamps its screen point to the middle part of the screen and converts it into
 * the parent's space. Every way out of Update settles visibility through Show, so the arrow
 * appears only after it has been placed.
 */
#include "guidance/tutorial/DirectionArrowViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/contracts/TutorialMarks.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::Guidance {

namespace {

/// The unsigned angle between two directions, 0 for a direction too short to have one.
float AngleBetween(engine::Vec2 a, engine::Vec2 b)
{
    // The length test avoids a division by zero, and the clamp keeps rounding from pushing the
    // cosine past 1, where acos gives NaN.
    const float la = std::sqrt(a.x * a.x + a.y * a.y), lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la < 0.00001f || lb < 0.00001f) return 0;
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
    return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

} // namespace

float DirectionArrowViewModel::RollTowards(engine::Vec2 delta)
{
    // AngleBetween is unsigned and covers 0 to 180, so the sign of x chooses the half turn. A
    // delta of {1, 0} compares {-1, 0} with {0, 1} and gives 90; {-1, 0} gives 180 + 90 = 270; {0,
    // -1} gives 0.
    if (delta.x < 0) return 180.0f + AngleBetween(delta, FacingDirection);
    return AngleBetween({-delta.x, -delta.y}, FacingDirection);
}

void DirectionArrowViewModel::StartTracking(Core::PointableObject& pointed)
{
    target_ = &pointed;
    Show(false);
}

void DirectionArrowViewModel::StopTracking()
{
    // Does not hide the arrow itself; the next Update finds no target and does so.
    target_ = nullptr;
}

void DirectionArrowViewModel::Start()
{
    mainCamera_ = cameraSource_ ? cameraSource_() : nullptr;
}

void DirectionArrowViewModel::Show(bool shown)
{
    shown_ = shown;
    // SetActive is called only on a change, as Update calls this every frame.
    if (pointerRect_->Object().ActiveSelf() != shown) pointerRect_->Object().SetActive(shown);
}

void DirectionArrowViewModel::Update()
{
    Core::PointableObject* target = target_.Get();
    // Asks again while there is no camera, in case none was available at Start.
    if (!mainCamera_) mainCamera_ = cameraSource_ ? cameraSource_() : nullptr;
    if (!target || !mainCamera_) {
        Show(false);
        return;
    }
    const engine::Vec3 at = target->Object().Transform().Position();
    const engine::Vec3 from = mainCamera_->Object().Transform().Position();
    pointerRect_->Transform().SetLocalEulerAngles({0, 0, RollTowards({at.x - from.x, at.y - from.y})});
    const engine::Vec3 viewport = mainCamera_->WorldToViewportPoint(at);
    // The viewport runs from 0 to 1 on both axes, so a point strictly inside is on the screen and
    // needs no arrow.
    if (viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1) {
        Show(false);
        return;
    }
    const engine::Vec3 screen = mainCamera_->WorldToScreenPoint(at);
    const float w = static_cast<float>(mainCamera_->PixelWidth()), h = static_cast<float>(mainCamera_->PixelHeight());
    // On a 1920 pixel wide screen x stays within 384 to 1536, so a target at x = 2500 puts the
    // arrow at 1536.
    const engine::Vec2 clamped{std::clamp(screen.x, w * EdgeMin, w * EdgeMax),
                               std::clamp(screen.y, h * EdgeMin, h * EdgeMax)};
    auto* host = Object().Parent() ? Object().Parent()->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vec2 local{};
    if (!host || !host->ScreenPointToLocal(clamped, local)) {
        Show(false);
        return;
    }
    auto* rect = Object().GetComponent<engine::RectTransform>();
    if (rect) {
        // With both anchors on the host's pivot, the local point can serve directly as the
        // anchored position. They are written only when they differ.
        if (rect->AnchorMin() != host->Pivot() || rect->AnchorMax() != host->Pivot())
            rect->SetAnchors(host->Pivot(), host->Pivot());
        rect->SetAnchoredPosition(local);
    }
    Show(true);
}

} // namespace QMX::Guidance
