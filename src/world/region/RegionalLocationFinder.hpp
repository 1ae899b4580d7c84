#pragma once
/// Placement questions inside one region, answered with 2D overlap queries: whether a collider touches the
/// region's area, and a random free spot for a circle in it.

#include <array>
#include <cstdint>
#include <optional>

#include "core/geometry/geos/Geometry.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "world/regional/Layers.hpp"

namespace engine {
class Collider2D;
class Scene;
} // namespace engine

namespace QMX::World {

class RegionalLocationFinder
{
public:
    static constexpr int QueryBufferSize = 100;
    static constexpr int MaxTries = 10000;
    static constexpr uint32_t CollidablesMask = Layers::LayerMask(Layers::Water) |
                                                Layers::LayerMask(Layers::Collidables) |
                                                Layers::LayerMask(Layers::Buildings);
    static constexpr uint32_t RegionsMask = Layers::LayerMask(Layers::Regions);

    /// `indeterministicSeed` stands for the engine's global random draw.
    RegionalLocationFinder(int32_t regionId, Core::Envelope envelope, engine::Scene& scene,
                           int32_t indeterministicSeed);

    static engine::QueryFilter ContactFilterCollidables();
    static engine::QueryFilter ContactFilterRegions();

    /// True when the collider overlaps this region's own area collider (straddling the border counts).
    bool IsInsideRegion(const engine::Collider2D& collider);
    /// A spot where a circle of `radius` lies in the region and touches no obstacle; none after every try.
    std::optional<engine::Vec2> RandomlyPlacedCircle(float radius, bool isDeterministic);

private:
    int32_t regionId_;
    Core::Envelope envelope_;
    engine::Scene& scene_;
    Core::DefaultRandomnessSource deterministic_;
    Core::DefaultRandomnessSource indeterministic_;
    std::array<engine::Collider2D*, QueryBufferSize> buffer_{};
};

} // namespace QMX::World
