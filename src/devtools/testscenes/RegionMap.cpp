/*
 * Follows the world's current strategic region to its child region, and gives null when a link is
 * missing, the child is no RegionHandle, or the region is not built yet.
 */
#include "devtools/testscenes/RegionMap.hpp"

#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::DevTools {

World::Region* CurrentRegionMap(const World::IWorld& world)
{
    World::IStrategicRegion* strategic = world.CurrentRegion();
    auto* handle = strategic ? dynamic_cast<World::RegionHandle*>(strategic->ChildRegion()) : nullptr;
    World::Region* region = handle ? handle->Get() : nullptr;
    return region && region->IsBuilt() ? region : nullptr;
}

} // namespace QMX::DevTools
