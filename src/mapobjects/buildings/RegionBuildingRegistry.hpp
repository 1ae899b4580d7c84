#pragma once

/// The built regions' building systems, by region id and by the object their buildings are composed under.

#include <cstdint>
#include <map>

#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/IBuildingSystem.hpp"

namespace QMX::MapObjects {

class RegionBuildingRegistry
{
public:
    /// `information` answers for the region's buildings; the parts' system when none is given.
    void Add(int32_t regionId, engine::SceneObject& buildingParent, const BuildingRegionParts& parts,
             IBuildingSystemInformation* information = nullptr);
    void Remove(int32_t regionId);
    /// What a building composed under `parent` needs of its region; empty parts for an unknown parent.
    BuildingRegionParts PartsOf(const engine::SceneObject& parent) const;
    /// The building system of a built region; none while the region is not built.
    IBuildingSystemInformation* LiveSystem(int32_t regionId) const;

private:
    struct Entry
    {
        const engine::SceneObject* Parent = nullptr;
        BuildingRegionParts Parts;
        IBuildingSystemInformation* Information = nullptr;
    };
    std::map<int32_t, Entry> regions_;
};

} // namespace QMX::MapObjects
