/*
 * Casts one ray from the camera through the pointer and appends a result for each enabled collider
 * it meets, then one for the camera's own object. With the camera missing or off, nothing is
 * appended.
 */
#include "minigames/core/MinigameRaycaster.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Minigames {

void MinigameRaycaster::Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out)
{
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera || !camera->IsActiveAndEnabled()) return;
    const engine::Ray ray = camera->ScreenPointToRay(pointer.Position);
    // A member buffer, so its storage is reused from one pointer query to the next.
    hits_.resize(64);
    engine::QueryFilter filter;
    filter.Mask = mask_;
    // Objects moved since the last physics step would otherwise be tested at their old positions.
    engine::Physics2D::SyncTransforms();
    const std::size_t n = engine::Physics2D::GetRayIntersectionAll(engine::Ray3{ray.Origin, ray.Direction},
                                                                   camera->FarClipPlane, hits_, filter);
    for (std::size_t i = 0; i < n; ++i) {
        auto* collider = static_cast<engine::Collider2D*>(hits_[i].Owner);
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        engine::RaycastResult r;
        r.Object = &collider->Object();
        r.SortingOrder = sortingOrder_;
        r.Depth = 1;
        r.Distance = hits_[i].Distance;
        r.ScreenPosition = pointer.Position;
        r.WorldPosition = {hits_[i].Point.x, hits_[i].Point.y, 0};
        r.IsUi = true;
        out.push_back(r);
    }
    // The rest of the view: the game behind the minigame is out of reach.
    engine::RaycastResult backdrop;
    // Added even when no collider was hit. Depth 0 against the colliders' 1, and the far plane as
    // distance, rank it behind them.
    backdrop.Object = &Object();
    backdrop.SortingOrder = sortingOrder_;
    backdrop.Depth = 0;
    backdrop.Distance = camera->FarClipPlane;
    backdrop.ScreenPosition = pointer.Position;
    backdrop.IsUi = true;
    out.push_back(backdrop);
}

} // namespace QMX::Minigames
