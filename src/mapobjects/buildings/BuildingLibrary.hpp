#pragma once

/// Every building definition by type id and by kind, and whether a producer building is still locked.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/shared/DefinitionLibrary.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace QMX::Economy {
class IProductionChainDefinition;
class IProgressSystem;
} // namespace QMX::Economy

namespace QMX::MapObjects {

class BuildingLibrary
{
public:
    /// A region of the strategic map as the library asks it: its id and its production chain, if any.
    struct ChainRegion
    {
        int32_t RegionId = 0;
        const Economy::IProductionChainDefinition* Chain = nullptr;
    };

    /// A definition of none of the six kinds is refused: logged as an error naming it and left out.
    explicit BuildingLibrary(const Core::DefinitionLibrary<BuildingDefinition>& definitions);
    explicit BuildingLibrary(const std::vector<const BuildingDefinition*>& definitions);

    const BuildingDefinition* GetBuildingDefinitionOfTypeId(const std::string& typeId) const;
    const std::map<std::string, const BuildingDefinition*>& AllBuildings() const { return all_; }
    const std::vector<const ProductExtractorBuildingDefinition*>& ExtractorBuildings() const { return extractors_; }
    const std::vector<const ProductProcessorBuildingDefinition*>& ProcessorBuildings() const { return processors_; }
    const std::vector<const FuelStationBuildingDefinition*>& FuelStationBuildings() const { return stations_; }
    const std::vector<const RegionAccessBuildingDefinition*>& RegionAccessBuildings() const { return hqs_; }
    const std::vector<const WholesalerBuildingDefinition*>& WholesalerBuildings() const { return wholesalers_; }
    const std::vector<const TradeCenterBuildingDefinition*>& TradeCenterBuildings() const { return tradeCenters_; }

    /// The regions, in map order, whose chain lists the definition among its extractors or processors.
    static std::vector<ChainRegion> GetRegionsForBuilding(const BuildingDefinition& definition,
                                                          const std::vector<ChainRegion>& regions);
    /// False once one of those regions has the definition's unlock flag; true otherwise.
    static bool IsBuildingLocked(const BuildingDefinition& definition, const std::vector<ChainRegion>& regions,
                                 const Economy::IProgressSystem& progress);

private:
    std::map<std::string, const BuildingDefinition*> all_;
    std::vector<const ProductExtractorBuildingDefinition*> extractors_;
    std::vector<const ProductProcessorBuildingDefinition*> processors_;
    std::vector<const FuelStationBuildingDefinition*> stations_;
    std::vector<const RegionAccessBuildingDefinition*> hqs_;
    std::vector<const WholesalerBuildingDefinition*> wholesalers_;
    std::vector<const TradeCenterBuildingDefinition*> tradeCenters_;
};

} // namespace QMX::MapObjects
