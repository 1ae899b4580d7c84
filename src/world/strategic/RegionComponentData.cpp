#include "world/strategic/RegionComponentData.hpp"

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::World {

void RegionComponentData::PreActivationInitialization(IStrategicRegion& region, const RegionProductServices& products)
{
    storage_ = Object().GetComponent<MapObjects::Storage>();
    extractor_ = Object().GetComponent<RegionProductExtractor>();
    if (!storage_ || !extractor_ || !GlobalStorageBuffer)
        throw Core::InvalidOperationError("RegionComponentData needs a storage, an extractor and a global storage "
                                          "buffer on the strategic region.");
    if (!products.Library || !products.Factory)
        throw Core::InvalidOperationError("The strategic region " + std::to_string(region.Info().RegionId()) +
                                          " needs the product library and factory for its storage.");
    storage_->ProvideServices(products.Library, products.Factory, products.Identifiables);
    extractor_->SetEnabled(false);
    storage_->Initialize(region.Id());
    GlobalStorageBuffer->Initialize(region.Id(), GlobalStorageBufferSize, *storage_);
}

void RegionComponentData::PostActivationInitialization(IStrategicRegion& region)
{
    if (!region.RegionProductionChain())
        throw Core::InvalidOperationError("Tried to initialize RegionComponentData without prior initialization of "
                                          "RegionProductionChain for StrategicRegion with RegionId: " +
                                          std::to_string(region.Info().RegionId()));
    // The chain itself is the producer: 20 of its final product every 14400 s.
    extractor_->Initialize(*region.RegionProductionChain(), region.Id(), *GlobalStorageBuffer);
    extractor_->TurnOnOff(false);
    extractor_->SetEnabled(true);
}

void RegionProductExtractor::Initialize(const Economy::IProductionChainDefinition& producer,
                                        const std::string& attachedToObjectId, MapObjects::StorageBuffer& output)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    producer_ = &producer;
    attachedToObjectId_ = attachedToObjectId;
    output_ = &output;
    state_ = Persistence::ProductExtractorState::TurnedOff;
    on_ = false;
}

void RegionProductExtractor::TurnOnOff(bool on)
{
    on_ = on;
    if (state_ != Persistence::ProductExtractorState::NotInitialized)
        state_ = on ? Persistence::ProductExtractorState::TurnedOn : Persistence::ProductExtractorState::TurnedOff;
}

void RegionProductExtractor::Reload(const Persistence::ProductExtractorComponentSaveModel& save)
{
    if (save.Id) id_ = *save.Id;
    if (save.AttachedToObjectId) attachedToObjectId_ = *save.AttachedToObjectId;
    on_ = save.TurnOnSwitch;
    state_ = save.ExtractorState;
    leftover_ = save.ProductionLeftOver;
}

Persistence::Box<Persistence::ProductExtractorComponentSaveModel> RegionProductExtractor::GetSaveSnapshot() const
{
    Persistence::ProductExtractorComponentSaveModel m;
    if (!id_.empty()) m.Id = id_;
    if (!attachedToObjectId_.empty()) m.AttachedToObjectId = attachedToObjectId_;
    m.TurnOnSwitch = on_;
    m.ExtractorState = state_;
    m.ProductionLeftOver = leftover_;
    return Persistence::Box<Persistence::ProductExtractorComponentSaveModel>::Make(std::move(m));
}

} // namespace QMX::World
