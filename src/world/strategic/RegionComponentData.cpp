#include "world/strategic/RegionComponentData.hpp"

#include "core/shared/Errors.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::World {

void RegionComponentData::PreActivationInitialization(IStrategicRegion& region)
{
    storage_ = Object().GetComponent<RegionStorage>();
    extractor_ = Object().GetComponent<RegionProductExtractor>();
    if (!storage_ || !extractor_ || !GlobalStorageBuffer)
        throw Core::InvalidOperationError("RegionComponentData needs a storage, an extractor and a global storage "
                                          "buffer on the strategic region.");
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

} // namespace QMX::World
