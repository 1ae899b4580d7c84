/*
 * Answers questions about the region being looked at by going from the world to its strategic
 * region and, where buildings, roads or the root object are wanted, on to the built regional map.
 * A link that is absent on the way ends in null or nullopt, not an error. The production chain and
 * the region id need only the strategic region, so they can be had while the regional map is not
 * built.
 */
#include "hud/construction/ConstructionRegion.hpp"

#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Hud {

namespace {

// A null child fails the cast as a child of another type does, so callers have one null check to
// make.
World::Region* Built(const World::IWorld& world)
{
    World::IStrategicRegion* strategic = world.CurrentRegion();
    if (!strategic) return nullptr;
    auto* handle = dynamic_cast<World::RegionHandle*>(strategic->ChildRegion());
    World::Region* region = handle ? handle->Get() : nullptr;
    return region && region->IsBuilt() ? region : nullptr;
}

} // namespace

MapObjects::BuildingSystem* WorldConstructionRegion::BuildingSystem() const
{
    World::Region* region = Built(world_);
    if (!region) return nullptr;
    // The region's own object is asked first; its children are searched only when it has no
    // building system.
    if (auto* own = region->Object().GetComponent<MapObjects::BuildingSystem>()) return own;
    return region->Object().GetComponentInChildren<MapObjects::BuildingSystem>(true);
}

const Economy::IProductionChainDefinition* WorldConstructionRegion::ProductionChain() const
{
    World::IStrategicRegion* strategic = world_.CurrentRegion();
    return strategic ? strategic->RegionProductionChain() : nullptr;
}

std::optional<int32_t> WorldConstructionRegion::RegionId() const
{
    World::IStrategicRegion* strategic = world_.CurrentRegion();
    if (!strategic) return std::nullopt;
    return strategic->Info().RegionId();
}

std::optional<engine::Vec2> WorldConstructionRegion::ClosestRoadPoint(engine::Vec2 point) const
{
    World::Region* region = Built(world_);
    const World::RoadNetwork* roads = region ? region->Roads() : nullptr;
    // A network without segments has no closest piece, so it is turned away before the search.
    if (!roads || roads->AllSegments().empty()) return std::nullopt;
    const World::ClosestPiece piece = roads->FindClosestPiece(point.x, point.y);
    return engine::Vec2{static_cast<float>(piece.Closest.x), static_cast<float>(piece.Closest.y)};
}

engine::SceneObject* WorldConstructionRegion::RegionObject() const
{
    World::Region* region = Built(world_);
    return region ? &region->Object() : nullptr;
}

} // namespace QMX::Hud
