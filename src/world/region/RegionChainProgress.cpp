/*
 * Feeds one region's data to a progress system that evaluates its production chain. The component
 * answers that system's questions from the Region beside it, that region's strategic region and
 * the building system on the same object, looking each up again on every call. Initialize must run
 * before Progress() gives anything, and OnDestroy takes the progress system down again.
 */
#include "world/region/RegionChainProgress.hpp"

#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World {

RegionChainProgress::RegionChainProgress(const Economy::IProgressSystem& flags, engine::SignalBus& bus)
    : flags_(flags), bus_(bus)
{}

RegionChainProgress::~RegionChainProgress() = default;

const Region* RegionChainProgress::Owner() const
{
    return Object().GetComponent<Region>();
}

int32_t RegionChainProgress::RegionId() const
{
    const Region* region = Owner();
    return region ? region->RegionId() : 0;
}

// Integer division, so tiers count from 0 and change at each full multiple: with 5 levels in a
// tier, level 4 gives 0 and level 12 gives 2. A region without a strategic region also reads as
// tier 0.
int32_t RegionChainProgress::RegionTier() const
{
    const Region* region = Owner();
    const IStrategicRegion* strategic = region ? region->StrategicRegion() : nullptr;
    if (!strategic) return 0;
    const RegionLevelingData& levels = strategic->LevelInformation();
    return levels.Level() / levels.LevelsInTier;
}

const Economy::IProductionChainDefinition* RegionChainProgress::ProductionChain() const
{
    const Region* region = Owner();
    return region && region->StrategicRegion() ? region->StrategicRegion()->RegionProductionChain() : nullptr;
}

// A product appears once for each purchased building that makes it, so two producers of the same
// product give two entries. Callers that want a set must remove the duplicates themselves.
std::vector<const Economy::IProductDefinition*> RegionChainProgress::ProductsOfPurchasedProducers() const
{
    std::vector<const Economy::IProductDefinition*> out;
    const auto* buildings = Object().GetComponent<MapObjects::BuildingSystem>();
    if (!buildings) return out;
    for (engine::SceneObject* object : buildings->SpawnedBuildings()) {
        const auto* building = object->GetComponent<MapObjects::Building>();
        if (!building) continue;
        // The cast picks out the producers; it gives null for a building whose definition is of
        // another kind.
        const auto* producer =
            dynamic_cast<const Economy::IBuildingProducerDefinition*>(&building->BuildingDefinitionData());
        const MapObjects::Purchasable* purchase = building->PurchasableComponent();
        if (producer && producer->ProducedProduct() && purchase &&
            purchase->State() == Core::PurchasableState::Purchased)
            out.push_back(producer->ProducedProduct());
    }
    return out;
}

void RegionChainProgress::Initialize()
{
    // Only this region's constructions move its chain.
    onFinished_ = bus_.Subscribe<MapObjects::BuildingConstructionFinishedSignal>(
        [this](const MapObjects::BuildingConstructionFinishedSignal& s) {
            // The bus is shared between regions, so the signal is filtered by region id before it
            // is passed on.
            if (s.ConstructedBuilding && s.ConstructedBuilding->RegionId() == RegionId())
                OnBuildingConstructionFinished.Invoke();
        });
    // The progress system is given this component as its region, so it must not outlive it.
    progress_ = std::make_unique<Economy::RegionProgressSystem>(*this, flags_, bus_);
    progress_->Start();
}

void RegionChainProgress::OnDestroy()
{
    // The subscription goes first, so no finished construction can raise the event while the
    // progress system is being torn down.
    onFinished_ = {};
    progress_.reset();
}

} // namespace QMX::World
