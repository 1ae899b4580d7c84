/*
 * Keeps one entry per region id and finds it again by that id or by the parent object. Entries
 * point to objects they do not own, so a region must be removed before its parent or system goes.
 */
#include "mapobjects/buildings/RegionBuildingRegistry.hpp"

#include "mapobjects/buildings/BuildingSystem.hpp"

namespace QMX::MapObjects {

void RegionBuildingRegistry::Add(int32_t regionId, engine::SceneObject& buildingParent,
                                 const BuildingRegionParts& parts, IBuildingSystemInformation* information)
{
    // Adding an id again replaces its entry.
    regions_[regionId] = Entry{&buildingParent, parts, information ? information : parts.System};
}

void RegionBuildingRegistry::Remove(int32_t regionId)
{
    regions_.erase(regionId);
}

BuildingRegionParts RegionBuildingRegistry::PartsOf(const engine::SceneObject& parent) const
{
    // Parents are matched by address, so an equal-looking object does not count.
    for (const auto& [id, entry] : regions_)
        if (entry.Parent == &parent) return entry.Parts;
    return {};
}

IBuildingSystemInformation* RegionBuildingRegistry::LiveSystem(int32_t regionId) const
{
    auto it = regions_.find(regionId);
    return it == regions_.end() ? nullptr : it->second.Information;
}

} // namespace QMX::MapObjects
