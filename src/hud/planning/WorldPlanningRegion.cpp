/*
 * Answers the planning modes' questions from whichever region is current at the time of the call.
 * CurrentMap is the way in for the lookups that need the loaded region, and nothing found is
 * cached, so a change of region shows at the next call. Without a loaded region these lookups
 * return null or an empty list, while SlotLayout still returns a layout from its defaults.
 */
#include "hud/planning/WorldPlanningRegion.hpp"

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingTargetables.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Hud {

// Null in three cases: there is no current region, its child is not a RegionHandle, or the handle
// holds no region. Callers have to check for it.
World::Region* WorldPlanningRegion::CurrentMap() const
{
    World::IStrategicRegion* region = world_.CurrentRegion();
    auto* handle = region ? dynamic_cast<World::RegionHandle*>(region->ChildRegion()) : nullptr;
    return handle ? handle->Get() : nullptr;
}

MapObjects::Targetable* WorldPlanningRegion::ClosestRegionAccess(engine::Vec3 point) const
{
    World::Region* map = CurrentMap();
    if (!map) return nullptr;
    // Nearest is meant by driving distance. A building that lacks the matching targetable among
    // its components also ends in null.
    auto* building = map->FindClosestRegionAccessBuilding(point, Economy::DistanceCalculationMode::Driving);
    return building ? building->Object().GetComponentInChildren<MapObjects::RegionAccessBuildingTargetable>(true)
                    : nullptr;
}

std::vector<MapObjects::Targetable*> WorldPlanningRegion::Targetables() const
{
    World::Region* map = CurrentMap();
    if (!map) return {};
    const auto found = map->Object().GetComponentsInChildren<MapObjects::RegionalTargetable>(true);
    // A vector of derived pointers does not convert to one of base pointers, so the list is built
    // anew element by element.
    return {found.begin(), found.end()};
}

MapObjects::Storage* WorldPlanningRegion::StorageOf(const MapObjects::Targetable& end) const
{
    // The headquarters' targetable stands for the region storage; every other end keeps its own.
    return end.AttachedStorage();
}

// Two kinds of nothing are kept apart: a receiver that is no processor gives no lookup at all,
// while a processor without a recipe gives a lookup that finds no product.
std::optional<RecipeInputLookup> WorldPlanningRegion::RecipeInputsOf(const MapObjects::Targetable& receiver) const
{
    if (!dynamic_cast<const MapObjects::ProductProcessorBuildingTargetable*>(&receiver)) return std::nullopt;
    const auto* processor = receiver.Object().GetComponent<MapObjects::ProductProcessor>();
    const Economy::IRecipeDefinition* recipe = processor ? processor->CraftingRecipe() : nullptr;
    std::vector<std::pair<std::string, int32_t>> inputs;
    if (recipe)
        for (const Economy::IProductInspector* input : recipe->Inputs())
            inputs.emplace_back(input->Product().ProductId(), static_cast<int32_t>(input->Amount()));
    // The inputs are captured by copy, so the lookup stays usable after this call but keeps the
    // amounts of this moment; a later change of recipe needs a new lookup. With an input of 4 for
    // one product, it answers 4 for that id and nothing for others.
    return RecipeInputLookup([inputs](const std::string& id) -> std::optional<int32_t> {
        for (const auto& [productId, amount] : inputs)
            if (productId == id) return amount;
        return std::nullopt;
    });
}

Transport::ITransporterVehicleSystem* WorldPlanningRegion::Cars() const
{
    World::Region* map = CurrentMap();
    return map ? map->Object().GetComponentInChildren<Transport::VehicleSystem>(true) : nullptr;
}

// Gathers the inputs for VehicleSlotLayout::For, which does the arithmetic. With upgrades unlocked
// and an increase of 1, a car mission gets three slots, one of them locked.
VehicleSlotLayout WorldPlanningRegion::SlotLayout(Core::VehicleType type) const
{
    const bool upgrades = slots_.Progress && slots_.Progress->IsUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0);
    float increase = 0;
    std::string lockText;
    World::Region* map = CurrentMap();
    // For planes the increase and the text keep their defaults, as the layout ignores both.
    if (type == Core::VehicleType::Car && map) {
        auto* buildings = map->Object().GetComponentInChildren<MapObjects::BuildingSystem>(true);
        const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
        // If the headquarters or a service is absent the increase stays 0, which leaves one car
        // slot open. The effect is read for the present time, so the result can differ between
        // calls.
        if (hq && slots_.Effects && slots_.Time)
            increase =
                slots_.Effects->GetValueForEffect(Core::ApplicableGameProperty::MaxCarsOnMissionIncrease,
                                                  Core::EffectValueType::Flat, hq->Id(), slots_.Time->RealTime());
        World::IStrategicRegion* region = world_.CurrentRegion();
        // The line names the current region; without texts it stays empty, but the locked slots
        // still get their items.
        if (slots_.Texts && region)
            lockText =
                slots_.Texts->Format("QMXLang", "VehicleSlotUnlockRequirementLabel", region->Info().RegionName());
    }
    return VehicleSlotLayout::For(type, upgrades, increase, lockText);
}

} // namespace QMX::Hud
