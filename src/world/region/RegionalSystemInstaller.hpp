#pragma once
/// Makes the per-region systems reachable: the game scene's building and city factories, and the composer
/// that puts one region's building, city and order systems on its root when the region template is built.
/// Whatever sits below a region finds its region's systems on the nearest ancestor (`FindRegionalSystem`).

#include <memory>

#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
class Container;
class SignalBus;
} // namespace engine
namespace QMX::Economy {
class ICurrencyInformation;
class IProgressSystem;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class BuildingDefinition;
class CityFactory;
class IBuildingFactory;
} // namespace QMX::MapObjects

namespace QMX::World {

class Region;

/// The first `T` on `object` or its nearest ancestor, inactive objects included; none without one.
template <class T> T* FindRegionalSystem(const engine::SceneObject& object)
{
    for (const engine::SceneObject* at = &object; at; at = at->Parent())
        if (T* found = at->GetComponent<T>()) return found;
    return nullptr;
}

/// The game-scene services every region's systems share; a missing one leaves its system out.
struct RegionalSystemServices
{
    engine::SignalBus* Bus = nullptr;
    MapObjects::IBuildingFactory* BuildingFactory = nullptr;
    const MapObjects::BuildingDefinition* MainBuilding = nullptr;
    Economy::ICurrencyInformation* Currencies = nullptr;
    MapObjects::CityFactory* CityFactory = nullptr;
    /// Without its factory, configurations and clock the region gets no order system.
    Economy::ProductOrderSystemServices Orders;
    /// The unlock flags the region's chain progress follows; none leaves it out.
    const Economy::IProgressSystem* Progress = nullptr;
};

class RegionalSystemComposer
{
public:
    explicit RegionalSystemComposer(RegionalSystemServices services) : services_(services) {}

    /// Buildings, cities, chain progress and orders (with the order source and anchor) on the region's root.
    void AddSystems(engine::SceneObject& root, Region& region) const;
    const RegionalSystemServices& Services() const { return services_; }

private:
    RegionalSystemServices services_;
};

struct RegionalSystemInstaller
{
    /// After the product orders' installer; binds the factories when the production data is bound.
    static void Install(engine::Container& container);
};

} // namespace QMX::World
