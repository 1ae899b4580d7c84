#pragma once

/// Installs the building side of the map: once per game scene the lookup, the building signals, the definitions'
/// building library and the factories; once per built region its building system, city system and city areas.

#include <cstdint>
#include <functional>
#include <string>

#include "core/shared/EventArgs.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"

namespace engine {
class Container;
class SceneObject;
} // namespace engine
namespace QMX::World {
class AtlasRegion;
}

namespace QMX::MapObjects {

class BuildingSystem;
class CityAreaRegistry;
class CitySystem;
class IParentRegion;
class IProductDepositable;
class Storage;
class StorageFulfillmentTracker;
class Targetable;

/// What a built region hands its building and city systems.
struct RegionBuildingSetup
{
    /// The region's own object: the systems are components of it.
    engine::SceneObject* RegionObject = nullptr;
    /// Where the region's buildings are composed.
    engine::SceneObject* BuildingParent = nullptr;
    const World::AtlasRegion* Atlas = nullptr;
    IParentRegion* ParentRegion = nullptr;
    /// The tier of the strategic region's production chain; 0 without one.
    int32_t ChainTier = 0;
    /// The strategic region's storage: processors take their inputs from it, wholesalers sell from it.
    Storage* RegionStorage = nullptr;
    /// The region's unloading buffer, where deliveries to its headquarters go; none until the region made it.
    std::function<IProductDepositable*()> UnloadingBuffer;
    /// The region's own cars, which its fuel stations tap-boost.
    RegionCars Cars;
    /// The tracker of a city's active order, by city id: the city's pull list is what it lacks.
    std::function<const StorageFulfillmentTracker*(const std::string& cityId)> ActiveOrderNeeds;
    /// Opens the order-fulfilment selection at a city; when not given, the city asks for it on the bus.
    std::function<void(Targetable& city)> StartOrderFulfilment;
    /// The level changes of the region's strategic region: its cities play fireworks when it rises.
    engine::Event<Core::ValueChangedArgs<int32_t>>* RegionLevel = nullptr;
    /// The road-graph node closest to a point (a city's entrance); the closest road point when not given.
    std::function<engine::Vec3(engine::Vec2)> ClosestRoadNode;
};

struct RegionBuildingSystems
{
    BuildingSystem* Buildings = nullptr;
    CitySystem* Cities = nullptr;
    CityAreaRegistry* Areas = nullptr;
};

struct BuildingSystemInstaller
{
    /// The game scene's part; production services are taken from the container by their interfaces.
    static void Install(engine::Container& container);
    /// One built region's systems on its object, known to the lookup until the object is destroyed. Needs the
    /// scene's part installed in `container` or a parent of it.
    static RegionBuildingSystems Install(engine::Container& container, const RegionBuildingSetup& region);
};

} // namespace QMX::MapObjects
