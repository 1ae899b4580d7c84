/*
 * Collects what a pointer touches, from UI graphics and from 2D colliders. Enabled raycasters sit
 * in one shared list that the enable and disable hooks maintain, so a caller can walk it and pass
 * each the same pointer and output list. The UI path filters the items of the UI system's draw
 * lists; the physics path casts a ray through a camera. Both only append, leaving earlier hits in
 * place and the order to the caller.
 */
#include "engine/ui/events/Raycasters.hpp"

#include <algorithm>
#include <limits>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

std::vector<BaseRaycaster*>& Registry()
{
    // Built on first use, so it exists however early a raycaster registers. The pointers are
    // non-owning.
    static std::vector<BaseRaycaster*> all;
    return all;
}

bool Inside(const Rect& r, Vec2 p)
{
    // All four edges count as inside: with X 10 and Width 20, both 10 and 30 pass.
    return p.x >= r.X && p.x <= r.X + r.Width && p.y >= r.Y && p.y <= r.Y + r.Height;
}

} // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All()
{
    return Registry();
}

void BaseRaycaster::OnEnable()
{
    Registry().push_back(this);
}

void BaseRaycaster::OnDisable()
{
    auto& all = Registry();
    // Enabling or disabling a raycaster changes the very vector that All() returns by reference,
    // so a loop over it must not trigger either.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void GraphicRaycaster::Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out)
{
    UiSystem* ui = UiSystem::Current();
    Canvas* canvas = GetComponent<Canvas>();
    if (!ui || !canvas) return;
    Canvas* root = canvas;
    // Draw lists are matched by root canvas, so a nested canvas first climbs to its root.
    while (!root->IsRootCanvas())
        root = root->Object().Parent()->GetComponentInParent<Canvas>(true);
    const std::optional<int> priority = SortOrderPriority();
    for (const UiDrawList& list : ui->DrawLists()) {
        if (list.Root != root) continue;
        for (const UiDrawItem& item : list.Items) {
            Graphic* alive = item.Item.Get();
            if (!alive) continue;
            Graphic& g = *alive;
            if (!g.RaycastTarget || !item.BlocksRaycasts || !g.IsActiveAndEnabled()) continue;
            // A negative Clip means the item is unclipped; otherwise it indexes the clips of its
            // own list.
            if (item.Clip >= 0 && !Inside(list.Clips[static_cast<std::size_t>(item.Clip)], pointer.Position)) continue;
            if (IgnoreReversedGraphics && root->Mode() != RenderMode::WorldSpace) {
                const Vec3 fwd = g.Transform().Forward();
                if (fwd.z < 0) continue;
            }
            // The graphic's own hit test comes last, after the flag, clip and facing checks.
            if (!g.Raycast(pointer.Position)) continue;
            RaycastResult r;
            r.Object = &g.Object();
            r.SortingOrder = list.SortingOrder;
            r.Depth = g.Depth();
            r.ScreenPosition = pointer.Position;
            r.WorldPosition = g.Transform().Position();
            r.IsUi = true;
            // A priority replaces the list's order and then gets the same lift as an overlay: 3
            // becomes 3 + 1048576 = 1048579.
            if (priority) r.SortingOrder = *priority;
            // Overlays always sit in front of camera canvases.
            if (list.Overlay || priority) r.SortingOrder += 1 << 20;
            out.push_back(r);
        }
    }
}

void PhysicsRaycaster2D::Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out)
{
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(pointer.Position);
    // Caps a cast at 64 hits. The buffer is a member, so later calls reuse its memory, and only
    // the first n entries belong to this cast.
    hits_.resize(64);
    QueryFilter filter;
    filter.Mask = EventMask;
    const std::size_t n = Physics2D::GetRayIntersectionAll(Ray3{ray.Origin, ray.Direction}, MaxDistance, hits_, filter);
    for (std::size_t i = 0; i < n; ++i) {
        auto* collider = static_cast<Collider2D*>(hits_[i].Owner);
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        RaycastResult r;
        r.Object = &collider->Object();
        // The lowest int, so no UI hit can have a smaller sorting order than a collider.
        r.SortingOrder = std::numeric_limits<int>::min();
        r.Distance = hits_[i].Distance;
        r.ScreenPosition = pointer.Position;
        r.WorldPosition = {hits_[i].Point.x, hits_[i].Point.y, 0};
        r.IsUi = false;
        out.push_back(r);
    }
}

} // namespace engine
