#pragma once

/// Answers the goals' and tasks' questions about buildings over the current region's live buildings and the
/// records of frozen regions; keeps one cached count per region and building type.

#include <functional>
#include <map>
#include <memory>

#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "mapobjects/buildings/RegionBuildingMetadata.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::World {
class IWorld;
}

namespace QMX::MapObjects {

class RegionBuildingRegistry;

class BuildingLookupSystem final : public IBuildingLookupTools
{
public:
    /// The strategic regions in map order.
    using RegionList = std::function<std::vector<World::IStrategicRegion*>()>;

    /// Without a region list the strategic map's is used.
    BuildingLookupSystem(World::IWorld& world, engine::SignalBus& bus, const RegionBuildingRegistry& live,
                         RegionList regions = {});

    engine::Task<> SwitchCurrentRegionToRegionWithBuildingDefinition(std::string buildingTypeId) override;
    World::IStrategicRegion* GetRegionThatContainsBuildingWithSpecificId(const std::string& buildingId) override;
    std::vector<Persistence::BuildingSaveModel> GetAllPlayerBuildingsData() const override;
    std::vector<Persistence::BuildingSaveModel> GetPlayerBuildingsDataInRegion(int32_t regionId) const override;
    int GetOperatingBuildingCount(const std::string& buildingTypeId, int32_t regionActivationIndex) override;

    /// The region's cached counts, made on first use and kept for the run.
    RegionBuildingMetadata& BuildingMetadata(const World::IStrategicRegion& region);

private:
    std::vector<World::IStrategicRegion*> Regions() const;
    std::vector<Persistence::BuildingSaveModel> LiveRecords(int32_t regionId) const;
    int CountFresh(const World::IStrategicRegion& region, const std::string& buildingTypeId) const;

    World::IWorld& world_;
    engine::SignalBus& bus_;
    const RegionBuildingRegistry& live_;
    RegionList regions_;
    std::map<const World::IStrategicRegion*, std::unique_ptr<RegionBuildingMetadata>> metadata_;
};

/// The region's saved building records while it is frozen; none otherwise.
const Persistence::BuildingSystemSaveModel* FrozenBuildings(const World::IStrategicRegion& region);

} // namespace QMX::MapObjects
