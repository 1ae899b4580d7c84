#pragma once

/// The planning modes' view of the game's current region: its headquarters, the region storage that stands
/// behind them, its processors' recipes and its cars.

#include <functional>

#include "engine/scene/Component.hpp"
#include "hud/planning/TargetSelectionMode.hpp"

namespace engine {
class Localization;
}
namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::Economy {
class IEffectSystem;
class IProgressSystem;
} // namespace QMX::Economy
namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::Hud {

/// What the slot layout reads (the unlocked upgrades, the headquarters' slot effect at this moment, the texts)
/// and where the world's planes are.
struct WorldPlanningServices
{
    std::function<Transport::ITransporterVehicleSystem*()> Planes;
    const Economy::IProgressSystem* Progress = nullptr;
    const Economy::IEffectSystem* Effects = nullptr;
    const Core::ITimeSystem* Time = nullptr;
    const engine::Localization* Texts = nullptr;
};

class WorldPlanningRegion final : public IPlanningRegion
{
public:
    explicit WorldPlanningRegion(World::IWorld& world, WorldPlanningServices slots = {}) : world_(world), slots_(slots)
    {}

    MapObjects::Targetable* ClosestRegionAccess(engine::Vec3 point) const override;
    std::vector<MapObjects::Targetable*> Targetables() const override;
    MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const override;
    std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const override;
    Transport::ITransporterVehicleSystem* Cars() const override;
    Transport::ITransporterVehicleSystem* Planes() const override { return slots_.Planes ? slots_.Planes() : nullptr; }
    VehicleSlotLayout SlotLayout(Core::VehicleType type) const override;

private:
    World::Region* CurrentMap() const;

    World::IWorld& world_;
    WorldPlanningServices slots_;
};

/// Keeps the world's planning region for as long as the HUD lives.
class OwnedPlanningRegion final : public engine::Component
{
public:
    OwnedPlanningRegion(World::IWorld& world, WorldPlanningServices slots) : region(world, slots) {}
    WorldPlanningRegion region;
};

} // namespace QMX::Hud
