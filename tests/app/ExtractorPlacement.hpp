#pragma once
// Moves a placement's shadow over the patches of a product nearest a point until it may stand: where a road
// reaches one of them.

#include <algorithm>
#include <string>
#include <vector>

#include "SessionSteps.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"

namespace apptest {

/// True once the shadow stands where the building may be bought; tries a grid over the four nearest patches.
inline bool MoveShadowOntoAPatch(QMX::App::GameSession& game, QMX::Hud::ConstructionPlacementMode& placement,
                                 const std::string& product, engine::Vec3 near)
{
    std::vector<QMX::World::ResourcePatch*> patches;
    for (QMX::World::ResourcePatch* patch :
         game.Scenes().FindObjectOfType<QMX::World::ResourceSystem>()->ResourcePatches())
        if (patch->ExtractableProduct() && patch->ExtractableProduct()->ProductId() == product)
            patches.push_back(patch);
    const auto away = [&](QMX::World::ResourcePatch* p) {
        const engine::Vec3 d = p->Object().Transform().Position() - near;
        return d.x * d.x + d.y * d.y;
    };
    std::sort(patches.begin(), patches.end(), [&](auto* a, auto* b) { return away(a) < away(b); });
    for (std::size_t p = 0; p < std::min<std::size_t>(patches.size(), 4); ++p) {
        const auto* collider = patches[p]->Object().GetComponent<engine::PolygonCollider2D>();
        if (!collider) continue;
        const engine::Vec3 at = patches[p]->Object().Transform().Position();
        engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const engine::Vec2 q : collider->GetPath(0)) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        for (int i = 1; i < 6; ++i)
            for (int j = 1; j < 6; ++j) {
                placement.Pointer()->MovePointer(
                    {at.x + lo.x + (hi.x - lo.x) * float(i) / 6, at.y + lo.y + (hi.y - lo.y) * float(j) / 6, 0});
                game.RunFrame();
                game.RunFrame();
                if (placement.Pointer()->Shadow()->IsInValidPosition()) return true;
            }
    }
    return false;
}

} // namespace apptest
