#include "persistence/records/WorldRecords.hpp"

namespace QMX::Persistence {

std::optional<std::string> WorldModel::FindMainRegionName() const
{
    std::optional<std::string> result;
    if (!StrategicRegions) return result;
    for (const auto& [regionId, region] : *StrategicRegions) {
        if (!region || !region->FrozenRegionSaveModel) continue;
        // A built map without its systems or city list counts as one without cities.
        result.reset();
        const auto& snapshot = region->FrozenRegionSaveModel->RegionSaveModel;
        if (!snapshot || !snapshot->RegionalSystemsSaveModel || !snapshot->RegionalSystemsSaveModel->Cities) continue;
        const auto& cities = snapshot->RegionalSystemsSaveModel->Cities->Cities;
        if (cities && !cities->empty() && cities->front()) result = cities->front()->Name;
    }
    return result;
}

} // namespace QMX::Persistence
