#include "mapobjects/buildings/BuildingSignals.hpp"

#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/SpawnPoint.hpp"

namespace QMX::MapObjects {

namespace {

template <class S> void DeclareOnce(engine::SignalBus& bus)
{
    if (!bus.IsDeclared<S>()) bus.Declare<S>(true);
}

} // namespace

void BuildingSignals::Declare(engine::SignalBus& bus)
{
    DeclareOnce<BuildingConstructionFinishedSignal>(bus);
    DeclareOnce<BuildingConstructionStartedSignal>(bus);
    DeclareOnce<BuildingConstructionCancelledSignal>(bus);
    DeclareOnce<BuildingConstructionReadyToClaimSignal>(bus);
    DeclareOnce<BuildingSoldSignal>(bus);
    DeclareOnce<BuildingsLoadedSignal>(bus);
    DeclareOnce<MapSpawnPointsChanged>(bus);
}

} // namespace QMX::MapObjects
