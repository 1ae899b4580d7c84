/*
 * Flattens the six lists of buildings into one vector of base pointers, skipping unset lists and
 * empty boxes. The boxes keep ownership, so a pointer must not be used once its record is gone.
 */
#include "persistence/records/MapObjectRecords.hpp"

namespace QMX::Persistence {

namespace {

template <class T> void AppendAll(std::vector<BuildingSaveModel*>& out, const List<Box<T>>& list)
{
    if (!list) return;
    for (const Box<T>& building : *list)
        if (building) out.push_back(building.get());
}

} // namespace

std::vector<BuildingSaveModel*> BuildingSystemSaveModel::AllBuildings() const
{
    std::vector<BuildingSaveModel*> all;
    AppendAll(all, FuelStationBuildings);
    AppendAll(all, ProcessorBuildings);
    AppendAll(all, ExtractorBuildings);
    AppendAll(all, RegionAccessBuildings);
    AppendAll(all, WholesalerBuildings);
    AppendAll(all, TradeCenterBuildings);
    return all;
}

} // namespace QMX::Persistence
