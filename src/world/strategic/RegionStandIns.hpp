#pragma once
/// Stand-ins for the map objects' storage, storage buffer, extractor and fulfilment tracker on a strategic
/// region, with the operations the region uses and the same save snapshots, until those components land.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Economy {
class IProductionChainDefinition;
}

namespace QMX::World {

/// One product line of a storage or of a list of needs.
struct StoredProduct
{
    std::string ProductId;
    int64_t Amount = 0;
    /// On its way into the storage.
    int64_t DeliveredAmount = 0;
};

class RegionStorage final : public engine::Component
{
public:
    void Initialize(const std::string& attachedObjectId);
    void Reload(const Persistence::StorageComponentSaveModel* save);
    Persistence::Box<Persistence::StorageComponentSaveModel> GetSaveSnapshot() const;

    /// The entry of that product, registering an empty one when missing.
    StoredProduct& GetStoredProduct(const std::string& productId);
    /// Products with an amount above 0, in storage order.
    std::vector<StoredProduct> GetStoredProducts() const;
    bool HasProduct(const std::string& productId, int64_t amount) const;
    /// Adds (or with a negative amount takes) products; the amount never goes below 0.
    void Add(const std::string& productId, int64_t amount);

private:
    std::string id_;
    std::string attachedObjectId_;
    std::vector<StoredProduct> products_;
};

class RegionStorageBuffer final : public engine::Component
{
public:
    void Initialize(const std::string& attachedToObjectId, int baseBufferSize, RegionStorage& storage);
    void Reload(const Persistence::StorageBufferSaveModel* save);
    Persistence::Box<Persistence::StorageBufferSaveModel> GetSaveSnapshot() const;
    int BaseBufferSize() const { return baseBufferSize_; }
    RegionStorage* Target() const { return storage_; }

private:
    std::string attachedToObjectId_;
    int baseBufferSize_ = 0;
    RegionStorage* storage_ = nullptr;
    std::vector<StoredProduct> buffered_;
};

class RegionProductExtractor final : public engine::Component
{
public:
    void Initialize(const Economy::IProductionChainDefinition& producer, const std::string& attachedToObjectId,
                    RegionStorageBuffer& output);
    void TurnOnOff(bool on);
    void Reload(const Persistence::ProductExtractorComponentSaveModel& save);
    Persistence::Box<Persistence::ProductExtractorComponentSaveModel> GetSaveSnapshot() const;
    Persistence::ProductExtractorState State() const { return state_; }
    bool IsOn() const { return on_; }
    const Economy::IProductionChainDefinition* Producer() const { return producer_; }

private:
    std::string id_;
    std::string attachedToObjectId_;
    const Economy::IProductionChainDefinition* producer_ = nullptr;
    RegionStorageBuffer* output_ = nullptr;
    bool on_ = false;
    Persistence::ProductExtractorState state_ = Persistence::ProductExtractorState::NotInitialized;
    float leftover_ = 0;
};

/// Withdraws needed products from a watched storage as they arrive, until none is missing.
class RegionOpeningTracker
{
public:
    RegionOpeningTracker(RegionStorage& watched, std::vector<StoredProduct> needs);
    /// Takes what the storage holds of each need, up to what is missing.
    void Check();
    bool IsFilled() const;
    const std::vector<StoredProduct>& Needs() const { return needs_; }

private:
    RegionStorage& watched_;
    std::vector<StoredProduct> needs_;
};

} // namespace QMX::World
