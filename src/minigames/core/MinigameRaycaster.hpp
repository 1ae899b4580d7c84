#pragma once
/// The pointer rays of a minigame camera: what they hit on the minigames' layer, and behind it the whole view,
/// all counted as interface over the game, so that the map underneath takes none of the minigame's touches.

#include <vector>

#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace QMX::Minigames {

class MinigameRaycaster final : public engine::BaseRaycaster
{
public:
    MinigameRaycaster(engine::LayerMask mask, int sortingOrder) : mask_(mask), sortingOrder_(sortingOrder) {}
    void Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out) override;

private:
    engine::LayerMask mask_;
    int sortingOrder_;
    std::vector<engine::RayHit2D> hits_;
};

} // namespace QMX::Minigames
