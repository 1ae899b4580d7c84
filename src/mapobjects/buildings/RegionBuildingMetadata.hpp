#pragma once

/// One region's cached counts of operating buildings per type, made stale by finished constructions, sales and
/// loads.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/signals/Subscription.hpp"
#include "persistence/records/MapObjectRecords.hpp"

namespace engine {
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::MapObjects {

struct BuildingCounterMetadata
{
    bool IsDirty = false;
    int Count = 0;
    bool operator==(const BuildingCounterMetadata&) const = default;
    std::string ToString() const;
};

/// Live buildings of the type that operate.
int CountOperatingBuildings(const std::vector<engine::SceneObject*>& spawned, const std::string& buildingTypeId);
/// Saved buildings of the type that operate.
int CountOperatingBuildings(const Persistence::BuildingSystemSaveModel& saved, const std::string& buildingTypeId);

class RegionBuildingMetadata
{
public:
    /// Counts afresh: live buildings while the region plays, its records while frozen, else 0.
    using Counter = std::function<int(const std::string& buildingTypeId)>;

    RegionBuildingMetadata(engine::SignalBus& bus, Counter counter);

    /// Subscribes to the construction, sale and region-load signals for the rest of the run.
    void Initialize();
    int GetOperatingBuildingCount(const std::string& buildingTypeId);
    void CalculateBuildingCountCache(const std::string& buildingTypeId);
    int GetBuildingCount(const std::string& buildingTypeId) const { return counter_(buildingTypeId); }
    /// Every entry goes stale: a load replaced the buildings they counted.
    void MarkAllDirty();
    const std::map<std::string, BuildingCounterMetadata>& Entries() const { return operatingBuildingsCounter_; }

private:
    void MarkDirty(const std::string& buildingTypeId);

    engine::SignalBus& bus_;
    Counter counter_;
    std::map<std::string, BuildingCounterMetadata> operatingBuildingsCounter_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::MapObjects
