#pragma once

/// Look-ups the step scripts share: the regions by activation order, the chain's products by tier, a region's
/// storage, and the map object behind a tapped object's details.

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::Economy {
class IProductDefinition;
class IProductionChainDefinition;
} // namespace QMX::Economy

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::World {
class IStrategicRegion;
class IWorld;
} // namespace QMX::World

namespace QMX::Guidance {

/// The first strategic region of the map whose activation order index is `index`; none without a map.
World::IStrategicRegion* RegionWithActivationIndex(const World::IWorld* world, int32_t index);
inline World::IStrategicRegion* MainRegion(const World::IWorld* world)
{
    return RegionWithActivationIndex(world, 0);
}
inline World::IStrategicRegion* SecondRegion(const World::IWorld* world)
{
    return RegionWithActivationIndex(world, 1);
}

/// The current region's chain; none without a current region or chain.
const Economy::IProductionChainDefinition* CurrentChain(const World::IWorld* world);
/// The first product of the chain with that tier.
const Economy::IProductDefinition* ChainProductOfTier(const Economy::IProductionChainDefinition* chain, int32_t tier);
/// The region's storage; none for no region.
MapObjects::Storage* RegionStorage(const World::IStrategicRegion* region);

/// The component of type T on the object that shows these details or above it.
template <class T> T* DetailedObject(const World::IObjectDetails& details)
{
    const auto* component = dynamic_cast<const engine::Component*>(&details);
    return component ? component->Object().GetComponentInParent<T>(true) : nullptr;
}

/// Logs that a step's effect was skipped because what it acts on is missing.
void WarnSkipped(std::string_view script, std::string_view missing);

} // namespace QMX::Guidance

namespace QMX::World {
class ResourcePatch;
class ResourceSystem;
} // namespace QMX::World

namespace QMX::MapObjects {
class BuildingSystem;
class Purchasable;
} // namespace QMX::MapObjects

namespace QMX::Transport {
class TransporterVehicle;
class VehicleSystem;
} // namespace QMX::Transport

namespace QMX::Guidance {

/// The first patch whose product is of tier 0.
World::ResourcePatch* FirstTierZeroPatch(const World::ResourceSystem* resources);
/// The purchasable of the first spawned building in construction or waiting for its claim.
MapObjects::Purchasable* FirstBuildingUnderConstruction(const MapObjects::BuildingSystem* buildings);
/// The first transporter of the system that is not ready (on a mission or returning).
Transport::TransporterVehicle* FirstWorkingTransporter(const Transport::VehicleSystem* vehicles);

} // namespace QMX::Guidance
