/*
 * Sets up a region's storage, global storage buffer and extractor in two steps, and hands out the
 * extractor's save record. The pre-activation step finds the components, gives the storage its
 * product services and leaves the extractor disabled. The post-activation step relies on the
 * first: it builds a producer from the region's production chain and enables the extractor, still
 * switched off. With no economy at all, the first step returns quietly and the second throws.
 */
#include "world/strategic/RegionComponentData.hpp"

#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::World {

void RegionComponentData::PreActivationInitialization(IStrategicRegion& region, const RegionProductServices& products)
{
    storage_ = Object().GetComponent<MapObjects::Storage>();
    extractor_ = Object().GetComponent<MapObjects::ProductExtractor>();
    // A map built without the economy: the region holds no goods, and nothing is there to hold them with.
    if (!storage_ && !extractor_ && !GlobalStorageBuffer && !products.Library && !products.Factory) return;
    // Past this point some part of the economy is present, so a gap is an error: a storage without
    // an extractor throws instead of passing for a map without goods.
    if (!storage_ || !extractor_ || !GlobalStorageBuffer)
        throw Core::InvalidOperationError("RegionComponentData needs a storage, an extractor and a global storage "
                                          "buffer on the strategic region.");
    if (!products.Library || !products.Factory)
        throw Core::InvalidOperationError("The strategic region " + std::to_string(region.Info().RegionId()) +
                                          " needs the product library and factory for its storage.");
    storage_->ProvideServices(products.Library, products.Factory, products.Identifiables);
    // Its frame step needs a producer, which the region only has once it opens.
    extractor_->SetEnabled(false);
    storage_->Initialize(region.Id());
    GlobalStorageBuffer->Initialize(region.Id(), GlobalStorageBufferSize, *storage_);
}

void RegionComponentData::PostActivationInitialization(IStrategicRegion& region)
{
    const Economy::IProductionChainDefinition* chain = region.RegionProductionChain();
    // Tested before the chain, so a region without goods gets this message even when its chain is
    // missing too.
    if (!extractor_ || !GlobalStorageBuffer)
        throw Core::InvalidOperationError("The strategic region " + std::to_string(region.Info().RegionId()) +
                                          " cannot open: the map was built without the economy.");
    if (!chain)
        throw Core::InvalidOperationError("Tried to initialize RegionComponentData without prior initialization of "
                                          "RegionProductionChain for StrategicRegion with RegionId: " +
                                          std::to_string(region.Info().RegionId()));
    // Once is enough: starting it again would switch off an extractor the region's level had switched on.
    if (producer_) return;
    // 20 of the chain's final product every 14400 s, before effects.
    producer_ = std::make_unique<MapObjects::CustomProducerDefinition>(
        chain->ProductionAmount(), chain->ProductionTime(), chain->ProducedProduct(), "RegionExtractor");
    // The extractor is handed the producer by reference while producer_ keeps the ownership; once
    // set, producer_ also marks the region as opened for the early return above.
    extractor_->Initialize(*producer_, region.Id(), *GlobalStorageBuffer);
    // Enabled but off: RegionLevelingData turns it on when the region's global-extractor unlock
    // arrives.
    extractor_->TurnOnOff(false);
    extractor_->SetEnabled(true);
}

Persistence::Box<Persistence::ProductExtractorComponentSaveModel> RegionComponentData::ExtractorSnapshot() const
{
    // A missing extractor and an uninitialised one give the same default-made record, so a
    // snapshot can be taken before the region opens.
    if (!extractor_ || extractor_->CurrentState() == Persistence::ProductExtractorState::NotInitialized)
        return Persistence::Box<Persistence::ProductExtractorComponentSaveModel>::Make();
    return Persistence::Box<Persistence::ProductExtractorComponentSaveModel>::Make(extractor_->GetSaveSnapshot());
}

} // namespace QMX::World
