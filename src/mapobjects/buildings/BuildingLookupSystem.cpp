/*
 * Answers questions about buildings across the strategic regions, whether a region is live or
 * frozen. Live regions are read through the registry's building systems, frozen ones through their
 * saved records. Operating counts go through one metadata object per region, made on first
 * request, which calls back into CountFresh for its numbers. The record lists handed out are
 * copies, so changing them alters neither the buildings nor the saved data.
 */
#include "mapobjects/buildings/BuildingLookupSystem.hpp"

#include "economy/products/IProductDefinitions.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/RegionBuildingRegistry.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicMap.hpp"

namespace QMX::MapObjects {

namespace {

// Follows the nested save models down to the buildings and gives null as soon as one link is
// missing.
const Persistence::BuildingSystemSaveModel* BuildingsOf(const Persistence::StrategicRegionSaveModel& snapshot)
{
    const auto* frozen = snapshot.FrozenRegionSaveModel.get();
    const auto* region = frozen ? frozen->RegionSaveModel.get() : nullptr;
    const auto* systems = region ? region->RegionalSystemsSaveModel.get() : nullptr;
    return systems ? systems->Buildings.get() : nullptr;
}

// Copies the common part of each record alone: the output holds BuildingSaveModel by value, so
// what a kind's own record adds, such as component snapshots, is cut off.
void AppendRecords(std::vector<Persistence::BuildingSaveModel>& out, const Persistence::BuildingSystemSaveModel& saved)
{
    for (const Persistence::BuildingSaveModel* record : saved.AllBuildings())
        if (record) out.push_back(*record);
}

bool ChainListsType(const Economy::IProductionChainDefinition& chain, const std::string& type)
{
    for (const auto* p : chain.ProcessorBuildingsList())
        if (p && p->BuildingTypeId() == type) return true;
    for (const auto* e : chain.ExtractorBuildingsList())
        if (e && e->BuildingTypeId() == type) return true;
    return false;
}

} // namespace

// Unlike BuildingsOf, this asks the region's state first: frozen data on a region in another state
// is ignored.
const Persistence::BuildingSystemSaveModel* FrozenBuildings(const World::IStrategicRegion& region)
{
    if (region.State() != World::RegionState::Frozen) return nullptr;
    const Persistence::FrozenRegionSaveModel* frozen = region.FrozenRegionData();
    const auto* saved = frozen ? frozen->RegionSaveModel.get() : nullptr;
    const auto* systems = saved ? saved->RegionalSystemsSaveModel.get() : nullptr;
    return systems ? systems->Buildings.get() : nullptr;
}

BuildingLookupSystem::BuildingLookupSystem(World::IWorld& world, engine::SignalBus& bus,
                                           const RegionBuildingRegistry& live, RegionList regions)
    : world_(world), bus_(bus), live_(live), regions_(std::move(regions))
{}

// A region source given at construction takes precedence over the strategic map.
std::vector<World::IStrategicRegion*> BuildingLookupSystem::Regions() const
{
    if (regions_) return regions_();
    return world_.StrategicMap().StrategicRegions();
}

RegionBuildingMetadata& BuildingLookupSystem::BuildingMetadata(const World::IStrategicRegion& region)
{
    // The region's address is the key, and the callback keeps that address along with this.
    // Regions must therefore stay in place, and this system must not move, while the metadata may
    // still call back.
    auto& slot = metadata_[&region];
    if (!slot) {
        slot = std::make_unique<RegionBuildingMetadata>(
            bus_, [this, r = &region](const std::string& type) { return CountFresh(*r, type); });
        slot->Initialize();
    }
    return *slot;
}

// A playable region is counted from its live buildings, a frozen one from its records. In any
// other state, or when the live system or the records are absent, the count is 0.
int BuildingLookupSystem::CountFresh(const World::IStrategicRegion& region, const std::string& buildingTypeId) const
{
    if (region.State() == World::RegionState::Playable) {
        IBuildingSystemInformation* system = live_.LiveSystem(region.Info().RegionId());
        return system ? CountOperatingBuildings(system->SpawnedBuildings(), buildingTypeId) : 0;
    }
    const Persistence::BuildingSystemSaveModel* saved = FrozenBuildings(region);
    return saved ? CountOperatingBuildings(*saved, buildingTypeId) : 0;
}

// The type id is taken by value so that the coroutine owns its copy across the suspension at the
// end.
engine::Task<> BuildingLookupSystem::SwitchCurrentRegionToRegionWithBuildingDefinition(std::string buildingTypeId)
{
    std::vector<World::IStrategicRegion*> candidates;
    for (World::IStrategicRegion* region : Regions())
        if (const auto* chain = region->RegionProductionChain(); chain && ChainListsType(*chain, buildingTypeId))
            candidates.push_back(region);
    if (candidates.empty()) co_return;
    const World::IStrategicRegion* current = world_.CurrentRegion();
    // A current region that can already make the building is kept, even if it is not the first
    // candidate. With candidates 4 and 6, a player in 6 stays there, while one in 2 is moved to 4.
    for (const World::IStrategicRegion* candidate : candidates)
        if (current && candidate->Info().RegionId() == current->Info().RegionId()) co_return;
    co_await world_.SetCurrentRegion(*candidates.front(), false);
}

// Searches the saved snapshots for the building id, then maps the snapshot's region id back to a
// region object. The first matching record settles the answer: if no listed region has that id,
// the result is null and later snapshots are not searched.
World::IStrategicRegion*
BuildingLookupSystem::GetRegionThatContainsBuildingWithSpecificId(const std::string& buildingId)
{
    for (const Persistence::StrategicRegionSaveModel& snapshot : world_.GetAllPlayableRegionsData()) {
        const Persistence::BuildingSystemSaveModel* saved = BuildingsOf(snapshot);
        if (!saved) continue;
        for (const Persistence::BuildingSaveModel* record : saved->AllBuildings()) {
            if (!record || record->Id != buildingId) continue;
            for (World::IStrategicRegion* region : Regions())
                if (region->Info().RegionId() == snapshot.RegionId) return region;
            return nullptr;
        }
    }
    return nullptr;
}

std::vector<Persistence::BuildingSaveModel> BuildingLookupSystem::LiveRecords(int32_t regionId) const
{
    std::vector<Persistence::BuildingSaveModel> out;
    // A region without a live system gives an empty list, and spawned objects without a Building
    // component are skipped.
    if (IBuildingSystemInformation* system = live_.LiveSystem(regionId))
        for (engine::SceneObject* object : system->SpawnedBuildings())
            if (const Building* building = object->GetComponent<Building>()) out.push_back(building->SaveBuilding());
    return out;
}

std::vector<Persistence::BuildingSaveModel> BuildingLookupSystem::GetAllPlayerBuildingsData() const
{
    std::vector<Persistence::BuildingSaveModel> out;
    // The current region's buildings are saved afresh from the live objects and come first; the
    // records from frozen data follow in region order.
    if (const World::IStrategicRegion* current = world_.CurrentRegion()) out = LiveRecords(current->Info().RegionId());
    for (const World::IStrategicRegion* region : Regions())
        if (const auto* frozen = region->FrozenRegionData()) {
            const auto* saved = frozen->RegionSaveModel.get();
            const auto* systems = saved ? saved->RegionalSystemsSaveModel.get() : nullptr;
            if (systems && systems->Buildings.get()) AppendRecords(out, *systems->Buildings);
        }
    return out;
}

std::vector<Persistence::BuildingSaveModel> BuildingLookupSystem::GetPlayerBuildingsDataInRegion(int32_t regionId) const
{
    if (const World::IStrategicRegion* current = world_.CurrentRegion();
        current && current->Info().RegionId() == regionId)
        return LiveRecords(regionId);
    // A frozen region whose saved list is empty returns an empty result quietly. The warning below
    // is for an id that matches no region, or a region that is neither current nor frozen with
    // building records.
    for (const World::IStrategicRegion* region : Regions())
        if (region->Info().RegionId() == regionId)
            if (const Persistence::BuildingSystemSaveModel* saved = FrozenBuildings(*region)) {
                std::vector<Persistence::BuildingSaveModel> out;
                AppendRecords(out, *saved);
                return out;
            }
    engine::Log::Warning("Requested building list for region that is not playable. Returning empty list.");
    return {};
}

int BuildingLookupSystem::GetOperatingBuildingCount(const std::string& buildingTypeId, int32_t regionActivationIndex)
{
    // An activation index of -1 means all regions together: counts of 2, 0 and 3 give 5. Any other
    // index asks for one region, and an index without a region gives 0.
    if (regionActivationIndex == -1) {
        int sum = 0;
        for (World::IStrategicRegion* region : Regions())
            sum += BuildingMetadata(*region).GetOperatingBuildingCount(buildingTypeId);
        return sum;
    }
    World::IStrategicRegion* region = world_.GetRegionWithActivationIndex(regionActivationIndex);
    return region ? BuildingMetadata(*region).GetOperatingBuildingCount(buildingTypeId) : 0;
}

} // namespace QMX::MapObjects
