#pragma once
/// A strategic region's economy outside its regional map: its storage, the global storage buffer and the
/// region extractor that makes the region's specialty once its global-extractor unlock arrives.

#include <string>

#include "engine/scene/Component.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Economy {
class IProductionChainDefinition;
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy

namespace QMX::Core {
class IdentifiableSystem;
}

namespace QMX::MapObjects {
class Storage;
class StorageBuffer;
} // namespace QMX::MapObjects

namespace QMX::World {

class IStrategicRegion;

/// The region's own extractor: its switch and its saved state. It makes nothing yet: the production services
/// it would run on live in the regional map's scene, not on the strategic map.
class RegionProductExtractor final : public engine::Component
{
public:
    void Initialize(const Economy::IProductionChainDefinition& producer, const std::string& attachedToObjectId,
                    MapObjects::StorageBuffer& output);
    void TurnOnOff(bool on);
    void Reload(const Persistence::ProductExtractorComponentSaveModel& save);
    Persistence::Box<Persistence::ProductExtractorComponentSaveModel> GetSaveSnapshot() const;
    Persistence::ProductExtractorState State() const { return state_; }
    bool IsOn() const { return on_; }
    const Economy::IProductionChainDefinition* Producer() const { return producer_; }
    MapObjects::StorageBuffer* Output() const { return output_; }

private:
    std::string id_;
    std::string attachedToObjectId_;
    const Economy::IProductionChainDefinition* producer_ = nullptr;
    MapObjects::StorageBuffer* output_ = nullptr;
    bool on_ = false;
    Persistence::ProductExtractorState state_ = Persistence::ProductExtractorState::NotInitialized;
    float leftover_ = 0;
};

/// What the region's storage and buffer hold products with.
struct RegionProductServices
{
    const Economy::IProductLibrary* Library = nullptr;
    Economy::IProductFactory* Factory = nullptr;
    Core::IdentifiableSystem* Identifiables = nullptr;
};

class RegionComponentData final : public engine::Component
{
public:
    static constexpr int GlobalStorageBufferSize = 80;

    /// Set on the template: the buffer object the extractor fills.
    MapObjects::StorageBuffer* GlobalStorageBuffer = nullptr;

    MapObjects::Storage* Storage() const { return storage_; }
    RegionProductExtractor* RegionExtractor() const { return extractor_; }

    /// Throws InvalidOperationError when the storage, extractor or buffer is missing or no product library and
    /// factory are given: the region's stock cannot be held without them.
    void PreActivationInitialization(IStrategicRegion& region, const RegionProductServices& products);
    /// Throws InvalidOperationError for a region without its production chain.
    void PostActivationInitialization(IStrategicRegion& region);

private:
    MapObjects::Storage* storage_ = nullptr;
    RegionProductExtractor* extractor_ = nullptr;
};

} // namespace QMX::World
