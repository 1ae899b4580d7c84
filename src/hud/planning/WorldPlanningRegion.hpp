#pragma once

/// The planning modes' view of the game's current region: its headquarters, the region storage that stands
/// behind them, its processors' recipes and its cars.

#include "engine/scene/Component.hpp"
#include "hud/planning/TargetSelectionMode.hpp"

namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::Hud {

class WorldPlanningRegion final : public IPlanningRegion
{
public:
    explicit WorldPlanningRegion(World::IWorld& world) : world_(world) {}

    MapObjects::Targetable* ClosestRegionAccess(engine::Vec3 point) const override;
    MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const override;
    std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const override;
    Transport::ITransporterVehicleSystem* Cars() const override;

private:
    World::Region* CurrentMap() const;

    World::IWorld& world_;
};

/// Keeps the world's planning region for as long as the HUD lives.
class OwnedPlanningRegion final : public engine::Component
{
public:
    explicit OwnedPlanningRegion(World::IWorld& world) : region(world) {}
    WorldPlanningRegion region;
};

} // namespace QMX::Hud
