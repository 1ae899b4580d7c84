/*
 * Hides a plate's canvas when its point lies too far off the screen, and keeps the plate at the
 * map's UI scale. Awake fetches the canvas and the rectangle, SetScreenPosition then moves the
 * plate, and BillboardStep runs in LateUpdate and compares transform versions to skip frames
 * without movement. Until a camera has been set, the step neither culls nor scales.
 */
#include "world/mapviews/Billboard.hpp"

#include "core/config/GameConfig.hpp"
#include "core/util/Ensure.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::World {

float Billboard::MapUIScale() const
{
    return config_.MapUIScale();
}

void Billboard::Awake()
{
    viewCanvas_ = GetComponent<engine::Canvas>();
    rect_ = GetComponent<engine::RectTransform>();
    Core::Ensure::That(viewCanvas_.IsAlive(), "A billboard needs a canvas on its object: " + Object().Name());
}

// On a 1920 by 1080 screen x runs from -150 up to but not including 2070, and y from -285 up to
// but not including 1130.
bool Billboard::IsVisible(engine::Vec2 s, int screenWidth, int screenHeight)
{
    const float x0 = -CullingMarginSides, y0 = -CullingMarginBottom;
    const float w = static_cast<float>(screenWidth) + 2 * CullingMarginSides;
    const float h = static_cast<float>(screenHeight) + CullingMarginBottom + CullingMarginTop;
    return s.x >= x0 && s.x < x0 + w && s.y >= y0 && s.y < y0 + h;
}

void Billboard::BillboardStep()
{
    engine::Camera* camera = mainCamera_.Get();
    engine::Canvas* canvas = viewCanvas_.Get();
    const std::uint32_t own = Object().Transform().Version();
    if (camera && canvas) {
        const std::uint32_t cam = camera->Object().Transform().Version();
        if (!seenOnce_ || cam != seenCameraVersion_ || own != seenOwnVersion_) {
            seenCameraVersion_ = cam;
            seenOnce_ = true;
            const bool visible = IsVisible(screenPosition_, engine::Screen::Width(), engine::Screen::Height());
            if (canvas->Enabled() != visible) canvas->SetEnabled(visible);
            if (!visible) return; // the own mark stays: the test repeats next frame
            const float s = MapUIScale();
            const engine::Vec3 scale{s, s, s};
            if (!(Object().Transform().LocalScale() == scale)) Object().Transform().SetLocalScale(scale);
        }
    }
    // The version is read again because setting the scale above may have changed it; keeping the
    // earlier value would make the plate's own scaling look like movement next frame.
    seenOwnVersion_ = Object().Transform().Version();
}

void Billboard::SetScreenPosition(engine::Vec2 screen)
{
    screenPosition_ = screen;
    engine::SceneObject* parent = Object().Parent();
    engine::RectTransform* rt = rect_.Get();
    auto& t = Object().Transform();
    const engine::Vec3 local = parent ? parent->Transform().InverseTransformPoint({screen.x, screen.y, 0})
                                      : engine::Vec3{screen.x, screen.y, 0};
    const engine::Vec3 now = t.LocalPosition();
    // The depth is kept: only x and y come from the screen point.
    if (now.x != local.x || now.y != local.y) t.SetLocalPosition({local.x, local.y, now.z});
    if (!rt) return;
    // Layout passes place the transform from the anchored position: keep the two in step.
    const engine::RectTransform* host = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Rect pr = host ? host->GetRect() : engine::Rect{0, 0, 0, 0};
    const engine::Vec2 aMin = rt->AnchorMin(), aMax = rt->AnchorMax(), pivot = rt->Pivot();
    const engine::Vec2 anchorRef{pr.X + pr.Width * (aMin.x + (aMax.x - aMin.x) * pivot.x),
                                 pr.Y + pr.Height * (aMin.y + (aMax.y - aMin.y) * pivot.y)};
    // With a host rectangle starting at x -960, 1920 wide, and both anchors at 0, the anchor point
    // is -960, so local x 200 becomes anchored x 1160.
    rt->SetAnchoredPosition(engine::Vec2{local.x, local.y} - anchorRef);
}

} // namespace QMX::World
