#pragma once
/// A strategic region's economy outside its regional map: its storage, the global storage buffer and the
/// region extractor that makes the region's specialty once its global-extractor unlock arrives.

#include <memory>
#include <string>

#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/Component.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Economy {
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy

namespace QMX::Core {
class IdentifiableSystem;
}

namespace QMX::MapObjects {
class ProductExtractor;
class Storage;
class StorageBuffer;
} // namespace QMX::MapObjects

namespace QMX::World {

class IStrategicRegion;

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
    MapObjects::ProductExtractor* RegionExtractor() const { return extractor_; }

    /// Throws InvalidOperationError when the storage, extractor or buffer is missing or no product library and
    /// factory are given: the region's stock cannot be held without them. A region made without any of them
    /// (a map built without the economy) holds no goods.
    void PreActivationInitialization(IStrategicRegion& region, const RegionProductServices& products);
    /// Throws InvalidOperationError for a region without its production chain or without goods. Runs once: a
    /// second call keeps the extractor as it is, its switch and its work included.
    void PostActivationInitialization(IStrategicRegion& region);

    /// The extractor's record; a region never opened has an extractor that was never initialised.
    Persistence::Box<Persistence::ProductExtractorComponentSaveModel> ExtractorSnapshot() const;

private:
    MapObjects::Storage* storage_ = nullptr;
    MapObjects::ProductExtractor* extractor_ = nullptr;
    /// The chain as the extractor's producer, made when the region opens.
    std::unique_ptr<Economy::IProducerDefinition> producer_;
};

} // namespace QMX::World
