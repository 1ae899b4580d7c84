#pragma once

/// Questions about the player's buildings across the world: live ones in the current region, saved ones elsewhere.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tasks/Task.hpp"
#include "persistence/records/MapObjectRecords.hpp"

namespace QMX::World {
class IStrategicRegion;
}

namespace QMX::MapObjects {

class IBuildingLookupTools
{
public:
    virtual ~IBuildingLookupTools() = default;
    /// Brings the player to the first region whose chain lists the type, unless the current one is such a region.
    virtual engine::Task<> SwitchCurrentRegionToRegionWithBuildingDefinition(std::string buildingTypeId) = 0;
    virtual World::IStrategicRegion* GetRegionThatContainsBuildingWithSpecificId(const std::string& buildingId) = 0;
    virtual std::vector<Persistence::BuildingSaveModel> GetAllPlayerBuildingsData() const = 0;
    virtual std::vector<Persistence::BuildingSaveModel> GetPlayerBuildingsDataInRegion(int32_t regionId) const = 0;
    /// Over every region when the index is -1; 0 for an index no region has.
    virtual int GetOperatingBuildingCount(const std::string& buildingTypeId, int32_t regionActivationIndex) = 0;
};

} // namespace QMX::MapObjects
