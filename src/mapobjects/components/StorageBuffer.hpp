#pragma once

/// A holding area in front of a storage, with a size per product, emptied into the storage by batch transfers or
/// unit by unit by an unloader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/products/Product.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::Core {
class ITimeSystem;
class RandomGenerator;
} // namespace QMX::Core
namespace QMX::Economy {
class IEffectSystem;
class IGameStatsSystem;
class IProductFactory;
} // namespace QMX::Economy

namespace QMX::MapObjects {

class Storage;
class StorageBuffer;

struct StorageBufferDepositSignal
{
    StorageBuffer* Buffer = nullptr;
};
struct StorageBufferTransferSignal
{
    StorageBuffer* Buffer = nullptr;
};

/// A deposit into a collector: the stack and what was added.
struct DepositArgs
{
    Economy::IProduct* Product = nullptr;
    int64_t AddedAmount = 0;
};

/// What a collection action reads and moves.
class IProductCollector
{
public:
    virtual ~IProductCollector() = default;
    virtual engine::Event<const DepositArgs&>& OnDeposit() = 0;
    virtual engine::Event<>& OnTransfer() = 0;
    virtual const std::vector<std::unique_ptr<Economy::IProduct>>& CollectedProducts() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual Economy::IProduct& GetBufferedProduct(const std::string& productId) = 0;
    virtual void Transfer(const std::vector<ProductTransfer>& productsToTransfer) = 0;
};

/// The services a buffer uses; the container gives them when it creates the component.
struct StorageBufferServices
{
    Economy::IProductFactory* Factory = nullptr;
    engine::SignalBus* Bus = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    Core::ITimeSystem* Clock = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    IParentHasRegionInformation* RegionInformation = nullptr;
    /// The unit picks of TransferRandom; the shared generator when none.
    Core::RandomGenerator* Random = nullptr;
};

class StorageBuffer final : public engine::Component,
                            public IProgressable,
                            public IProductCollector,
                            public IProductDepositable
{
public:
    StorageBuffer() = default;
    explicit StorageBuffer(const StorageBufferServices& services) : services_(services) {}

    /// A buffer made outside a container makes its stacks with its storage's product factory.
    void Initialize(const std::string& attachedToObjectId, int32_t baseBufferSize, Storage& storage);
    void Initialize(Storage& storage, int32_t baseBufferSize, const Persistence::StorageBufferSaveModel& saveModel);
    /// For a buffer that lives on: owner and stacks from the save, each stack announced as a deposit.
    void Reload(const Persistence::StorageBufferSaveModel& saveModel);
    Persistence::StorageBufferSaveModel GetSaveSnapshot() const;

    /// Adds to the product's stack without checking sign or size; depositors ask for free space first.
    void Deposit(const std::string& productId, int64_t amount) override;
    void Transfer(const std::vector<ProductTransfer>& productsToTransfer) override;
    /// Moves up to that many single units, each from a stack picked with equal chance among those holding any.
    void TransferRandom(int32_t howManyUnits);
    Economy::IProduct& GetBufferedProduct(const std::string& productId) override;
    int64_t GetFreeBufferSpace(const std::string& productId);
    const std::vector<std::unique_ptr<Economy::IProduct>>& CollectedProducts() const override { return products_; }
    bool IsEmpty() const override;
    bool IsAnyFull() const;
    void ClearBuffer();

    float Progress() const override;
    ProgressionStatus ProgressStatus() const override { return ProgressionStatus::Progressing; }
    bool IsProgressing() const { return true; }
    int64_t BufferSize() const { return bufferSize_; }
    int32_t BaseBufferSize() const { return baseBufferSize_; }
    Storage* AttachedStorage() const { return attachedStorage_; }
    const std::string& AttachedToObjectId() const { return attachedToObjectId_; }

    engine::Event<ProgressionStatus>& OnProgressChanged() override { return onProgressChanged_; }
    engine::Event<ProgressionStatus>& OnStatusChanged() override { return onStatusChanged_; }
    engine::Event<const DepositArgs&>& OnDeposit() override { return onDeposit_; }
    engine::Event<>& OnTransfer() override { return onTransfer_; }
    engine::Event<>& OnBufferSizeChanged() { return onBufferSizeChanged_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override { onEffectChanged_.Unsubscribe(); }

private:
    void CommonStart();
    void CalculateBufferSize(bool silently);
    Economy::IProduct* Find(const std::string& productId) const;
    void RemoveIfEmpty(Economy::IProduct& stack);
    void AfterTransfer();

    StorageBufferServices services_;
    std::vector<std::unique_ptr<Economy::IProduct>> products_;
    Storage* attachedStorage_ = nullptr;
    int32_t baseBufferSize_ = 0;
    int32_t bufferSize_ = 0;
    std::string attachedToObjectId_;
    engine::Subscription onEffectChanged_;
    engine::Event<ProgressionStatus> onProgressChanged_;
    engine::Event<ProgressionStatus> onStatusChanged_;
    engine::Event<const DepositArgs&> onDeposit_;
    engine::Event<> onTransfer_;
    engine::Event<> onBufferSizeChanged_;
};

} // namespace QMX::MapObjects
