/*
 * Builds one arrow object per pointer and moves it each late update to where its map place falls
 * on screen. StartPointer creates the arrow inactive and records it, LateUpdate hands every record
 * to Place, and ClearPointer destroys the arrow with its record. Positions are in canvas units
 * from the layer's lower-left corner, so screen pixels are divided by the canvas scale first.
 */
#include "hud/construction/LeadingPointers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kArrowBack{0.1f, 0.13f, 0.2f, 0.9f};
constexpr float kArrowSize = 110;

float CanvasScaleOf(const engine::SceneObject& object)
{
    auto* canvas = object.GetComponentInParent<engine::Canvas>(true);
    return canvas && canvas->RootCanvas() ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
}

} // namespace

int32_t LeadingPointerSystem::StartPointer(engine::Vec3 worldPosition, bool hideWhenInView,
                                           const PointerSettings& settings)
{
    // Ids count up from 1 and are not reused after a clear, so a stale id cannot reach a newer
    // arrow.
    const int32_t id = nextId_++;
    engine::UiBuilder arrow = engine::UiBuilder(Object()).Child("LeadingArrow_" + std::to_string(id));
    arrow.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0.5f}).Size({kArrowSize, kArrowSize}).Image(kArrowBack);
    arrow.Child("Icon").Stretch({8, 8, 8, 30}).Label(settings.PointerIcon, 52, settings.PointerIconColor);
    engine::UiBuilder direction = arrow.Child("Direction");
    direction.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 34}).Label("", 28);
    // The arrow's plate takes the tap that brings the camera there; its icon and direction do not.
    for (engine::Graphic* g : arrow.Object().GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = mapCamera_ && &g->Object() == &arrow.Object();
    if (mapCamera_) {
        arrow.Add<engine::Button>().SetTargetGraphic(arrow.Get<engine::Image>());
        // The click handler holds the controller by plain pointer and the place by value, so the
        // controller must outlive the arrows.
        World::IMapCameraController* camera = mapCamera_;
        arrow.OnClick([camera, worldPosition] {
            camera->CenterCameraOn({worldPosition.x, worldPosition.y}, true, std::nullopt, FocusSpeed);
        });
    }
    Pointer pointer;
    pointer.Id = id;
    pointer.World = worldPosition;
    pointer.Reach = settings.PlaceReach;
    pointer.HideWhenInView = hideWhenInView;
    pointer.Arrow = engine::Ref<engine::SceneObject>(&arrow.Object());
    pointer.Direction = direction.Get<engine::Text>();
    arrow.Object().SetActive(false); // placed on the next late update
    pointers_.push_back(pointer);
    return id;
}

// An unknown or already cleared id is ignored, so clearing twice does nothing.
void LeadingPointerSystem::ClearPointer(int32_t id)
{
    const auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.Id == id; });
    if (it == pointers_.end()) return;
    if (engine::SceneObject* arrow = it->Arrow.Get()) arrow->Destroy();
    pointers_.erase(it);
}

engine::SceneObject* LeadingPointerSystem::Arrow(int32_t id) const
{
    for (const Pointer& p : pointers_)
        if (p.Id == id) return p.Arrow.Get();
    return nullptr;
}

const char* LeadingPointerSystem::DirectionEmoji(engine::Vec2 d)
{
    // Eight sectors of 45 degrees, counter-clockwise from the right.
    static constexpr const char* kArrows[] = {"➡️", "↗️", "⬆️", "↖️",
                                              "⬅️", "↙️", "⬇️", "↘️"};
    // The angle becomes turns from -0.5 to 0.5, then eighths from -4 to 4, and the mask wraps
    // negatives round. Straight down gives -0.25 turns, -2 eighths and index 6, the down arrow.
    const float turns = std::atan2(d.y, d.x) / (2 * std::numbers::pi_v<float>);
    const int sector = static_cast<int>(std::lround(turns * 8)) & 7;
    return kArrows[sector];
}

void LeadingPointerSystem::Place(Pointer& pointer, engine::Camera& camera, engine::Vec2 hostSize, float scale)
{
    engine::SceneObject* arrow = pointer.Arrow.Get();
    if (!arrow) return;
    const engine::Vec3 screen = camera.WorldToScreenPoint(pointer.World);
    const engine::Vec2 at{screen.x / scale, screen.y / scale};
    // A bottom panel counts for at most half the layer's height, so the free part above it never
    // shrinks below the other half.
    const float floor = std::min(bottomClear_, hostSize.y / 2);
    const bool inView = at.x >= 0 && at.y >= floor && at.x <= hostSize.x && at.y <= hostSize.y;
    if (inView && pointer.HideWhenInView) {
        if (arrow->ActiveSelf()) arrow->SetActive(false);
        return;
    }
    engine::Vec2 place = at;
    engine::Vec2 towards{0, -1}; // over the place, pointing down at it
    if (inView) {
        // Above the place's northern edge, so that the arrow hides none of what it shows.
        float top = at.y;
        if (pointer.Reach > 0)
            top = std::max(top, camera.WorldToScreenPoint(pointer.World + engine::Vec3{0, pointer.Reach, 0}).y / scale);
        // The arrow's pivot is its middle, so half its size plus 20 leaves a gap of 20 between its
        // lower edge and the place's top.
        place.y = top + kArrowSize * 0.5f + 20;
    } else {
        // On the line from the middle of the free part of the layer to the place, where it meets the margin's
        // rectangle.
        const engine::Vec2 centre{hostSize.x / 2, (hostSize.y + floor) / 2};
        towards = {at.x - centre.x, at.y - centre.y};
        const float halfX = std::max(1.0f, centre.x - EdgeMargin);
        const float halfY = std::max(1.0f, (hostSize.y - floor) / 2 - EdgeMargin);
        // The smaller factor is the side the line meets first; a nearly zero component gets a huge
        // one instead of a division by zero. On a 2560 by 1440 layer with 200 kept clear, the
        // centre is (1280, 820) and halfX is 1190. A place at (4000, 820) gives t = 0.4375 and
        // puts the arrow at x = 2470, 90 in from the right edge.
        const float t = std::min(std::abs(towards.x) > 1e-4f ? halfX / std::abs(towards.x) : 1e9f,
                                 std::abs(towards.y) > 1e-4f ? halfY / std::abs(towards.y) : 1e9f);
        place = {centre.x + towards.x * t, centre.y + towards.y * t};
    }
    auto* rect = arrow->GetComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(place);
    // The text sits on a child of the arrow and is held by plain pointer; the check of the arrow
    // at the top of this method covers it too.
    if (pointer.Direction) {
        const std::string emoji = DirectionEmoji(towards);
        if (pointer.Direction->GetText() != emoji) pointer.Direction->SetText(emoji);
    }
    if (!arrow->ActiveSelf()) arrow->SetActive(true);
}

// The camera is asked for anew on every pass. While there is none, or the layer has no rectangle,
// the arrows are hidden but their records stay, so they return once both exist.
void LeadingPointerSystem::LateUpdate()
{
    engine::Camera* camera = camera_ ? camera_() : nullptr;
    auto* host = Object().GetComponent<engine::RectTransform>();
    for (Pointer& pointer : pointers_) {
        if (!camera || !host) {
            if (engine::SceneObject* arrow = pointer.Arrow.Get(); arrow && arrow->ActiveSelf()) arrow->SetActive(false);
            continue;
        }
        Place(pointer, *camera, host->Size(), CanvasScaleOf(Object()));
    }
}

void LeadingPointerSystem::OnDestroy()
{
    pointers_.clear();
}

} // namespace QMX::Hud
