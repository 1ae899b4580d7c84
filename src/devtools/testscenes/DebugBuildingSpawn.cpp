/*
 * Places the library's first processor building under a given host, from Start if the host is
 * already set or else on a direct call to Spawn.
 */
#include "devtools/testscenes/DebugBuildingSpawn.hpp"

#include "core/shared/Errors.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/IBuildingFactory.hpp"

namespace QMX::DevTools {

void DebugBuildingSpawn::Start()
{
    if (mapObjectsHost) Spawn();
}

MapObjects::Building& DebugBuildingSpawn::Spawn()
{
    // Later calls return the building already made, so Spawn can be called again after Start
    // without creating a second one.
    if (spawned_) return *spawned_;
    if (!mapObjectsHost) throw Core::InvalidOperationError("DebugBuildingSpawn has no host for its building.");
    // Checked first because front() on an empty container is undefined.
    if (library_.ProcessorBuildings().empty())
        throw Core::InvalidOperationError("The building library holds no processor building.");
    spawned_ = &factory_.Create(*library_.ProcessorBuildings().front(), *mapObjectsHost);
    spawned_->Object().Transform().SetPosition(spawnPosition);
    spawned_->ConstructBuilding(true, true);
    return *spawned_;
}

} // namespace QMX::DevTools
