/*
 * Finds the game objects that step scripts act on, by walking the lists of the world, resource,
 * building and vehicle systems. Each look-up returns the first match in list order, or null when
 * its input or a match is missing, so calls can be nested and tested once at the end. The pointers
 * are borrowed from those systems. A script that gets null can report it through WarnSkipped.
 */
#include "guidance/tutorial/TutorialScriptSupport.hpp"

#include "economy/products/IProductDefinitions.hpp"
#include "engine/log/Log.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicMap.hpp"

namespace QMX::Guidance {

// The index is compared with each region's own activation order, not with its place in the list:
// if the list holds regions with indices 2, 0, 1, asking for 0 returns the second entry.
World::IStrategicRegion* RegionWithActivationIndex(const World::IWorld* world, int32_t index)
{
    if (!world || !world->HasStrategicMap()) return nullptr;
    for (World::IStrategicRegion* region : world->StrategicMap().StrategicRegions())
        if (region->RegionActivationOrderIndex() == index) return region;
    return nullptr;
}

// Null has three causes that the caller cannot tell apart: no world, no current region, or a
// region without a chain.
const Economy::IProductionChainDefinition* CurrentChain(const World::IWorld* world)
{
    const World::IStrategicRegion* current = world ? world->CurrentRegion() : nullptr;
    return current ? current->RegionProductionChain() : nullptr;
}

// Several products may share a tier; for tiers 1, 0, 0 a search for 0 returns the second entry.
const Economy::IProductDefinition* ChainProductOfTier(const Economy::IProductionChainDefinition* chain, int32_t tier)
{
    if (!chain) return nullptr;
    for (const Economy::IProductDefinition* product : chain->ProductsInChain())
        if (product && product->Tier() == tier) return product;
    return nullptr;
}

MapObjects::Storage* RegionStorage(const World::IStrategicRegion* region)
{
    // Passing null through lets a caller write RegionStorage(SecondRegion(world)) without testing
    // the region first.
    return region ? region->Components().Storage() : nullptr;
}

World::ResourcePatch* FirstTierZeroPatch(const World::ResourceSystem* resources)
{
    if (!resources) return nullptr;
    // A patch without an extractable product is passed over before its tier is read.
    for (World::ResourcePatch* patch : resources->ResourcePatches())
        if (patch && patch->ExtractableProduct() && patch->ExtractableProduct()->Tier() == 0) return patch;
    return nullptr;
}

MapObjects::Purchasable* FirstBuildingUnderConstruction(const MapObjects::BuildingSystem* buildings)
{
    if (!buildings) return nullptr;
    for (engine::SceneObject* building : buildings->SpawnedBuildings()) {
        // Looks only on the spawned object itself, so a purchasable on a child is not found.
        auto* purchasable = building ? building->GetComponent<MapObjects::Purchasable>() : nullptr;
        if (purchasable && (purchasable->State() == Core::PurchasableState::PurchaseInProgress ||
                            purchasable->State() == Core::PurchasableState::PurchaseClaim))
            return purchasable;
    }
    return nullptr;
}

Transport::TransporterVehicle* FirstWorkingTransporter(const Transport::VehicleSystem* vehicles)
{
    if (!vehicles) return nullptr;
    // The test is for not being Ready, so a state added later counts as working too.
    for (Transport::TransporterVehicle* transporter : vehicles->SpawnedTransporterVehicles())
        if (transporter && transporter->CurrentState() != Core::TransporterState::Ready) return transporter;
    return nullptr;
}

void WarnSkipped(std::string_view script, std::string_view missing)
{
    // The arguments fill the placeholders in order and have the same type, so swapping them would
    // compile and garble the message.
    engine::Log::Warning("Tutorial script {Script} skipped its step: no {Missing}.", script, missing);
}

} // namespace QMX::Guidance
