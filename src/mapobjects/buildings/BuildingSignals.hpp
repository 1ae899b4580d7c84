#pragma once

/// The game-wide signals of a building's construction; each carries the building.

namespace QMX::MapObjects {

class Building;

struct BuildingConstructionStartedSignal
{
    Building* ConstructedBuilding = nullptr;
};
struct BuildingConstructionReadyToClaimSignal
{
    Building* ConstructedBuilding = nullptr;
};
struct BuildingConstructionFinishedSignal
{
    Building* ConstructedBuilding = nullptr;
};
struct BuildingConstructionCancelledSignal
{
    Building* ConstructedBuilding = nullptr;
};
/// A building's sale finished; the cached counts of its type go stale.
struct BuildingSoldSignal
{
    Building* SoldBuilding = nullptr;
};
/// A region's buildings were replaced from its record; every cached count goes stale.
struct BuildingsLoadedSignal
{
    int RegionId = 0;
};

} // namespace QMX::MapObjects

namespace engine {
class SignalBus;
}

namespace QMX::MapObjects {

struct BuildingSignals
{
    /// Each as an optional-subscriber signal; one already declared is left as it is.
    static void Declare(engine::SignalBus& bus);
};

} // namespace QMX::MapObjects
