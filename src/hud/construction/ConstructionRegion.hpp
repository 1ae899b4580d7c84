#pragma once

/// What the construction views read of the region the player looks at: its building system, its production chain,
/// its roads and the object its buildings live under.

#include <cstdint>
#include <optional>

#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
}
namespace QMX::Economy {
class IProductionChainDefinition;
}
namespace QMX::MapObjects {
class BuildingSystem;
}
namespace QMX::World {
class IWorld;
class RoadNetwork;
} // namespace QMX::World

namespace QMX::Hud {

class IConstructionRegion
{
public:
    virtual ~IConstructionRegion() = default;
    /// None while no region is built (the strategic map shows).
    virtual MapObjects::BuildingSystem* BuildingSystem() const = 0;
    virtual const Economy::IProductionChainDefinition* ProductionChain() const = 0;
    virtual std::optional<int32_t> RegionId() const = 0;
    /// The point of the region's roads nearest a ground point; none without roads.
    virtual std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 point) const = 0;
    /// The regional map's root object; the shadow of a building being placed stands under it.
    virtual engine::SceneObject* RegionObject() const = 0;
};

/// The current region of the world, read afresh on every call.
class WorldConstructionRegion final : public IConstructionRegion
{
public:
    explicit WorldConstructionRegion(World::IWorld& world) : world_(world) {}
    MapObjects::BuildingSystem* BuildingSystem() const override;
    const Economy::IProductionChainDefinition* ProductionChain() const override;
    std::optional<int32_t> RegionId() const override;
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 point) const override;
    engine::SceneObject* RegionObject() const override;

private:
    World::IWorld& world_;
};

} // namespace QMX::Hud
