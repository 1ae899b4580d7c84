/*
 * Declares the building signals and the spawn point signal on a bus in one call, among them the
 * cancellation BuildingSystem subscribes to and the loaded signal it fires after replacing its
 * buildings.
 */
#include "mapobjects/buildings/BuildingSignals.hpp"

#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/SpawnPoint.hpp"

namespace QMX::MapObjects {

void BuildingSignals::Declare(engine::SignalBus& bus)
{
    bus.Declare<BuildingConstructionFinishedSignal>(true);
    bus.Declare<BuildingConstructionStartedSignal>(true);
    bus.Declare<BuildingConstructionCancelledSignal>(true);
    bus.Declare<BuildingConstructionReadyToClaimSignal>(true);
    bus.Declare<BuildingSoldSignal>(true);
    bus.Declare<BuildingsLoadedSignal>(true);
    bus.Declare<MapSpawnPointsChanged>(true);
}

} // namespace QMX::MapObjects
