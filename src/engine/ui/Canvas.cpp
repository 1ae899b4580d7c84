/*
 * Keeps the list of enabled canvases, maps points between a canvas tree and the screen, and works
 * out scale, group state and safe-area anchors. Nested canvases hold no mapping of their own: the
 * conversions climb to the outermost canvas and use its mode and camera. Changes to mode, camera
 * or scale just raise a layout flag, which stays up until someone clears it.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

std::vector<Canvas*>& Registry()
{
    // Created on first use. It holds raw pointers, which stay valid because OnEnable adds a canvas
    // and OnDisable takes it out.
    static std::vector<Canvas*> all;
    return all;
}

} // namespace

void Canvas::SetRenderMode(RenderMode m)
{
    mode_ = m;
    layoutDirty_ = true;
}

void Canvas::SetWorldCamera(Camera* camera)
{
    camera_ = camera;
    layoutDirty_ = true;
}

bool Canvas::IsRootCanvas() const
{
    SceneObject* parent = Object().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootCanvas() const
{
    const Canvas* c = this;
    // Stops early at a canvas with its own sorting, unlike the climbs in the two conversions
    // below, which go past it.
    while (!c->IsRootCanvas() && !c->overrideSorting_)
        c = c->Object().Parent()->GetComponentInParent<Canvas>(true);
    return const_cast<Canvas*>(c);
}

void Canvas::SetScaleFactor(float f)
{
    // Setting the same factor again does not ask for another layout.
    if (f == scaleFactor_) return;
    scaleFactor_ = f;
    layoutDirty_ = true;
}

Vec2 Canvas::WorldToScreen(Vec3 world) const
{
    const Canvas* root = this;
    while (!root->IsRootCanvas())
        root = root->Object().Parent()->GetComponentInParent<Canvas>(true);
    if (root->mode_ == RenderMode::WorldSpace && root->camera_) {
        const Vec3 s = root->camera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

bool Canvas::ScreenToWorldOnPlane(Vec2 screen, Vec3 planePoint, Vec3 planeNormal, Vec3& world) const
{
    const Canvas* root = this;
    while (!root->IsRootCanvas())
        root = root->Object().Parent()->GetComponentInParent<Canvas>(true);
    // Without a world camera, world x and y are pixels, so the ray runs straight along z. Screen
    // (100, 50) against the plane z = 0 gives t = 1000 and the point (100, 50, 0).
    Vec3 origin{screen.x, screen.y, -1000}, dir{0, 0, 1};
    if (root->mode_ == RenderMode::WorldSpace && root->camera_) {
        const Ray ray = root->camera_->ScreenPointToRay(screen);
        origin = ray.Origin;
        dir = ray.Direction;
    }
    const float denom = Vec3::Dot(dir, planeNormal);
    // The ray runs along the plane and has no single meeting point; world is left untouched.
    if (std::fabs(denom) < 1e-6f) return false;
    const float t = Vec3::Dot(planePoint - origin, planeNormal) / denom;
    world = origin + dir * t;
    return true;
}

const std::vector<Canvas*>& Canvas::All()
{
    return Registry();
}

void Canvas::OnEnable()
{
    Registry().push_back(this);
    layoutDirty_ = true;
}

void Canvas::OnDisable()
{
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

float CanvasScaler::ComputeScale(Vec2 screen) const
{
    if (ScaleMode == UiScaleMode::ConstantPixelSize) return ConstantScaleFactor;
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float sx = screen.x / ReferenceResolution.x;
    const float sy = screen.y / ReferenceResolution.y;
    // For a 2560x1080 screen and a 2560x1440 reference the ratios are 1 and 0.75. Expand takes
    // 0.75, so the whole reference fits; Shrink takes 1, so the screen is filled.
    switch (MatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
        return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at m
    // = 0.5 give 1, where a plain average would give 1.25.
    return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

void CanvasGroup::SetAlpha(float a)
{
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

CanvasGroup::State CanvasGroup::Resolve(const SceneObject& object)
{
    State s;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            s.Alpha *= g->alpha_;
            s.Interactable = s.Interactable && g->Interactable;
            s.BlocksRaycasts = s.BlocksRaycasts && g->BlocksRaycasts;
            stop = stop || g->IgnoreParentGroups;
        }
        // Tested after the object's whole list, so a group that ignores its parents still counts
        // itself and its siblings on the same object.
        if (stop) break;
    }
    return s;
}

void SafeAreaFitter::Apply(Vec2 screenSize)
{
    auto* rt = GetComponent<RectTransform>();
    if (!rt || screenSize.x <= 0 || screenSize.y <= 0) return;
    const Rect safe = Screen::SafeArea();
    // Anchors are fractions of the screen: a safe area from x = 100, 1800 wide, on a 2000 pixel
    // screen gives 0.05 to 0.95. The zero size and position below then leave the rectangle exactly
    // on its anchors.
    rt->SetAnchors({safe.X / screenSize.x, safe.Y / screenSize.y},
                   {(safe.X + safe.Width) / screenSize.x, (safe.Y + safe.Height) / screenSize.y});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

} // namespace engine
