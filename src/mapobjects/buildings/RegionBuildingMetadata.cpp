/*
 * Answers how many buildings of a type operate in one region, recounting only when the cached
 * number may have changed. Signals do not adjust a count; they mark entries stale, and the next
 * query runs the injected counter and stores its result. The two free functions do such counting
 * over live objects or saved records. Initialize has to run before cached counts are relied on,
 * since without its subscriptions nothing marks them stale.
 */
#include "mapobjects/buildings/RegionBuildingMetadata.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"

namespace QMX::MapObjects {

std::string BuildingCounterMetadata::ToString() const
{
    return std::string("BuildingCounterMetadata { IsDirty = ") + (IsDirty ? "True" : "False") +
           ", Count = " + std::to_string(Count) + " }";
}

int CountOperatingBuildings(const std::vector<engine::SceneObject*>& spawned, const std::string& buildingTypeId)
{
    int count = 0;
    for (engine::SceneObject* object : spawned) {
        // Null entries and objects without a Building are skipped, not counted.
        Building* building = object ? object->GetComponent<Building>() : nullptr;
        if (building && building->CurrentState() == BuildingState::Operating &&
            building->BuildingDefinitionData().BuildingTypeId() == buildingTypeId)
            ++count;
    }
    return count;
}

int CountOperatingBuildings(const Persistence::BuildingSystemSaveModel& saved, const std::string& buildingTypeId)
{
    int count = 0;
    for (const Persistence::BuildingSaveModel* record : saved.AllBuildings())
        if (record && record->CurrentState == BuildingState::Operating && record->BuildingTypeId == buildingTypeId)
            ++count;
    return count;
}

RegionBuildingMetadata::RegionBuildingMetadata(engine::SignalBus& bus, Counter counter)
    : bus_(bus), counter_(std::move(counter))
{}

// The handlers capture this object, so it must stay at the same address while they are subscribed.
void RegionBuildingMetadata::Initialize()
{
    subscriptions_.push_back(bus_.Subscribe<BuildingConstructionFinishedSignal>([this](const auto& s) {
        Building* b = s.ConstructedBuilding;
        // A building that finished into another state does not alter the operating count, so its
        // type stays cached.
        if (b && b->CurrentState() == BuildingState::Operating) MarkDirty(b->BuildingDefinitionData().BuildingTypeId());
    }));
    // A sold building stops counting, so the cached count must not outlive it.
    subscriptions_.push_back(bus_.Subscribe<BuildingSoldSignal>([this](const auto& s) {
        if (s.SoldBuilding) MarkDirty(s.SoldBuilding->BuildingDefinitionData().BuildingTypeId());
    }));
    subscriptions_.push_back(bus_.Subscribe<BuildingsLoadedSignal>([this](const auto&) { MarkAllDirty(); }));
}

void RegionBuildingMetadata::MarkDirty(const std::string& buildingTypeId)
{
    auto it = operatingBuildingsCounter_.find(buildingTypeId);
    // A type nobody has asked about has no entry, and none is made, because its first query counts
    // anyway.
    if (it != operatingBuildingsCounter_.end()) it->second.IsDirty = true;
}

void RegionBuildingMetadata::MarkAllDirty()
{
    for (auto& [type, entry] : operatingBuildingsCounter_)
        entry.IsDirty = true;
}

int RegionBuildingMetadata::GetOperatingBuildingCount(const std::string& buildingTypeId)
{
    auto it = operatingBuildingsCounter_.find(buildingTypeId);
    // For example, a first query counts 3 and stores it, a second returns 3 without counting, and
    // after a sale the next one counts again and stores 2.
    if (it == operatingBuildingsCounter_.end() || it->second.IsDirty) CalculateBuildingCountCache(buildingTypeId);
    return operatingBuildingsCounter_[buildingTypeId].Count;
}

void RegionBuildingMetadata::CalculateBuildingCountCache(const std::string& buildingTypeId)
{
    // Replaces the whole entry, which also clears the stale flag. A count of 0 is cached like any
    // other.
    operatingBuildingsCounter_[buildingTypeId] = BuildingCounterMetadata{false, GetBuildingCount(buildingTypeId)};
}

} // namespace QMX::MapObjects
