#pragma once
/// A strategic region's economy outside its regional map: its storage, the global storage buffer and the
/// region extractor that makes the region's specialty once its global-extractor unlock arrives.

#include "engine/scene/Component.hpp"
#include "world/strategic/RegionStandIns.hpp"

namespace QMX::World {

class IStrategicRegion;

class RegionComponentData final : public engine::Component
{
public:
    static constexpr int GlobalStorageBufferSize = 80;

    /// Set on the template: the buffer object the extractor fills.
    RegionStorageBuffer* GlobalStorageBuffer = nullptr;

    RegionStorage* Storage() const { return storage_; }
    RegionProductExtractor* RegionExtractor() const { return extractor_; }

    void PreActivationInitialization(IStrategicRegion& region);
    /// Throws InvalidOperationError for a region without its production chain.
    void PostActivationInitialization(IStrategicRegion& region);

private:
    RegionStorage* storage_ = nullptr;
    RegionProductExtractor* extractor_ = nullptr;
};

} // namespace QMX::World
