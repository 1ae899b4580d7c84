/*
 * Holds products in front of a storage, one stack per product, and moves them there on demand.
 * Both forms of Initialize attach the storage and end in CommonStart, which works out the size and
 * listens for effect changes; they must run before a transfer. Transfer moves chosen amounts and
 * TransferRandom single units, both adding to the storage before taking from the buffer. Deposits
 * are not cut to the size. products_ owns the stacks, so a pointer to one dies when a transfer
 * empties it, or on ClearBuffer or Reload.
 */
#include "mapobjects/components/StorageBuffer.hpp"

#include <algorithm>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::MapObjects {

void StorageBuffer::Inject(engine::Container& container)
{
    StorageBufferServices& s = services_;
    if (!s.Factory)
        s.Factory = container.TryGet<Economy::IProductFactory>(); // the HUD's own tests compose views without it
    if (!s.Bus) s.Bus = container.TryGet<engine::SignalBus>();    // the HUD's own tests compose views without it
    if (!s.Effects)
        s.Effects = container.TryGet<Economy::IEffectSystem>();    // the HUD's own tests compose views without it
    if (!s.Clock) s.Clock = container.TryGet<Core::ITimeSystem>(); // the HUD's own tests compose views without it
    if (!s.Stats)
        s.Stats = container.TryGet<Economy::IGameStatsSystem>(); // the HUD's own tests compose views without it
    // The region the buffer's object stands in, for the regional statistics: its own ancestor, not a scene service.
    if (!s.RegionInformation) s.RegionInformation = GetComponentInParent<IParentHasRegionInformation>(true);
}

void StorageBuffer::Initialize(const std::string& attachedToObjectId, int32_t baseBufferSize, Storage& storage)
{
    attachedToObjectId_ = attachedToObjectId;
    baseBufferSize_ = baseBufferSize;
    attachedStorage_ = &storage;
    if (!services_.Factory) services_.Factory = storage.ProductFactory();
    CommonStart();
}

void StorageBuffer::Initialize(Storage& storage, int32_t baseBufferSize,
                               const Persistence::StorageBufferSaveModel& saveModel)
{
    attachedToObjectId_ = saveModel.AttachedToObjectId.value_or("");
    attachedStorage_ = &storage;
    // Must come before the saved stacks are made below, which need the factory.
    if (!services_.Factory) services_.Factory = storage.ProductFactory();
    baseBufferSize_ = baseBufferSize;
    // No deposit event is fired for these stacks, unlike in Reload. Null entries, and those for
    // which the factory returns null, are left out.
    if (saveModel.BufferedProducts)
        for (const auto& [productId, stack] : *saveModel.BufferedProducts)
            if (auto product = stack ? services_.Factory->Create(*stack) : nullptr)
                products_.push_back(std::move(product));
    CommonStart();
}

void StorageBuffer::CommonStart()
{
    // Silent, so the first size raises no event.
    CalculateBufferSize(true);
    // The handler captures this, so OnDestroy has to unsubscribe it. It reacts to a storage buffer
    // size effect at whatever address, and the recalculation stays quiet when this buffer's size
    // comes out the same.
    if (services_.Bus)
        onEffectChanged_ =
            services_.Bus->Subscribe<Economy::OnEffectChangedSignal>([this](const Economy::OnEffectChangedSignal& s) {
                if (s.Effect && s.Effect->EffectAddress().ApplicableGameProperty() ==
                                    Core::ApplicableGameProperty::StorageBufferSize)
                    CalculateBufferSize(false);
            });
}

void StorageBuffer::Reload(const Persistence::StorageBufferSaveModel& saveModel)
{
    attachedToObjectId_ = saveModel.AttachedToObjectId.value_or("");
    products_.clear();
    if (saveModel.BufferedProducts)
        for (const auto& [productId, stack] : *saveModel.BufferedProducts) {
            auto product = stack ? services_.Factory->Create(*stack) : nullptr;
            if (!product) continue;
            products_.push_back(std::move(product));
            // The stack is already in products_ when the event fires, so a handler sees it along
            // with those loaded before it.
            onDeposit_.Invoke(DepositArgs{products_.back().get(), stack->ProductAmount});
        }
    // Effects are looked up by owner id, which may just have changed, so the size is worked out
    // again. The base size stays as it was.
    CalculateBufferSize(true);
}

Persistence::StorageBufferSaveModel StorageBuffer::GetSaveSnapshot() const
{
    Persistence::StorageBufferSaveModel save;
    save.AttachedToObjectId = attachedToObjectId_;
    save.BufferedProducts.emplace();
    for (const auto& stack : products_)
        save.BufferedProducts->Set(stack->ProductDefinition().ProductId(),
                                   Persistence::Box<Persistence::ProductSaveModel>(stack->GetSaveSnapshot()));
    return save;
}

void StorageBuffer::CalculateBufferSize(bool silently)
{
    float value = static_cast<float>(baseBufferSize_);
    if (services_.Effects)
        value += services_.Effects->GetValueForEffect(Core::ApplicableGameProperty::StorageBufferSize,
                                                      Core::EffectValueType::Flat, attachedToObjectId_,
                                                      services_.Clock ? services_.Clock->RealTime() : 0.0);
    // The fraction is cut off: a base of 10 with a flat effect of 2.5 gives 12. Without an effect
    // system the base alone counts.
    const auto size = static_cast<int32_t>(value);
    if (silently) {
        bufferSize_ = size;
        return;
    }
    // Compared after the cut, so with a base of 10 an effect going from 2.2 to 2.8 raises no
    // event.
    if (size == bufferSize_) return;
    // Stored before the events, so handlers read the new size.
    bufferSize_ = size;
    onBufferSizeChanged_.Invoke();
    onProgressChanged_.Invoke(ProgressionStatus::Progressing);
}

Economy::IProduct* StorageBuffer::Find(const std::string& productId) const
{
    for (const auto& stack : products_)
        if (stack->ProductDefinition().ProductId() == productId) return stack.get();
    return nullptr;
}

Economy::IProduct& StorageBuffer::GetBufferedProduct(const std::string& productId)
{
    if (Economy::IProduct* found = Find(productId)) return *found;
    // Even a mere query leaves a stack at 0 behind, which is why IsEmpty and TransferRandom go by
    // amounts and not by the number of stacks.
    products_.push_back(services_.Factory->Create(productId, 0));
    return *products_.back();
}

int64_t StorageBuffer::GetFreeBufferSpace(const std::string& productId)
{
    // Held goods may exceed the size, for instance after it shrinks: size 10 with 12 held gives 0,
    // not -2.
    return std::max<int64_t>(bufferSize_ - GetBufferedProduct(productId).Amount(), 0);
}

void StorageBuffer::Deposit(const std::string& productId, int64_t amount)
{
    Economy::IProduct& stack = GetBufferedProduct(productId);
    stack.SetAmount(stack.Amount() + amount);
    // The amount is raised before anyone is told, so handlers read the new total from the stack
    // and the added part from the event.
    onDeposit_.Invoke(DepositArgs{&stack, amount});
    if (services_.Bus) services_.Bus->Fire(StorageBufferDepositSignal{this});
    onProgressChanged_.Invoke(ProgressionStatus::Progressing);
}

void StorageBuffer::RemoveIfEmpty(Economy::IProduct& stack)
{
    if (stack.Amount() >= 1) return;
    // Destroys the stack, so the caller's reference is dead afterwards. The stack must be one of
    // products_, since erasing the end iterator is undefined.
    products_.erase(std::find_if(products_.begin(), products_.end(), [&](const auto& p) { return p.get() == &stack; }));
}

// Runs once per batch and not once per unit, and also when nothing was moved.
void StorageBuffer::AfterTransfer()
{
    onTransfer_.Invoke();
    if (services_.Bus) services_.Bus->Fire(StorageBufferTransferSignal{this});
    onProgressChanged_.Invoke(ProgressionStatus::Progressing);
}

void StorageBuffer::Transfer(const std::vector<ProductTransfer>& productsToTransfer)
{
    for (const ProductTransfer& transfer : productsToTransfer) {
        Economy::IProduct* stack = Find(transfer.ProductId);
        if (!stack) {
            engine::Log::Warning("Tried to transfer a product from StorageBuffer to Storage but there was no product "
                                 "with specified id {ProductId} in the buffer. Skipping.",
                                 transfer.ProductId);
            continue;
        }
        int64_t n = transfer.Amount;
        // Entries are served in turn from what is left: holding 5, two entries of 3 for the same
        // product move 3 and then 2.
        if (stack->Amount() < n) {
            engine::Log::Warning("Tried to transfer {Amount:N0} of product from StorageBuffer to Storage but there "
                                 "was less product than specified in the buffer. Taking what's in the buffer.",
                                 n);
            n = stack->Amount();
        }
        // The storage comes first: its Deposit throws for a negative amount, and the buffer's
        // stack is then still untouched.
        attachedStorage_->Deposit(transfer.ProductId, n);
        stack->SetAmount(stack->Amount() - n);
        RemoveIfEmpty(*stack);
    }
    AfterTransfer();
}

void StorageBuffer::TransferRandom(int32_t howManyUnits)
{
    Core::RandomGenerator& random = services_.Random ? *services_.Random : Core::RandomGenerator::Global();
    std::vector<Economy::IProduct*> holding;
    for (int32_t i = 0; i < howManyUnits; ++i) {
        // Only stacks that hold a unit: an empty one left by a free-space query must not give a unit it never had.
        holding.clear();
        // Collected again for each unit, since the previous one may have removed its stack and
        // left a dead pointer.
        for (const auto& stack : products_)
            if (stack->Amount() >= 1) holding.push_back(stack.get());
        if (holding.empty()) break;
        // What a stack holds does not weigh in: with stacks of 1 and 99, each has one chance in
        // two.
        Economy::IProduct& stack =
            *holding[static_cast<size_t>(random.NextInt(0, static_cast<int32_t>(holding.size())))];
        const std::string productId = stack.ProductDefinition().ProductId();
        attachedStorage_->Deposit(productId, 1);
        if (services_.Stats) {
            // Without region information the unit is counted under region 0.
            const int32_t region = services_.RegionInformation ? services_.RegionInformation->RegionId() : 0;
            (*services_.Stats->Regional(region).Products)[productId].AutoUnloadedAmount += 1;
        }
        stack.SetAmount(stack.Amount() - 1);
        RemoveIfEmpty(stack);
    }
    AfterTransfer();
}

bool StorageBuffer::IsEmpty() const
{
    return std::none_of(products_.begin(), products_.end(), [](const auto& p) { return p->Amount() > 0; });
}

bool StorageBuffer::IsAnyFull() const
{
    // One full product is enough. Amounts above the size count as full too, as deposits are not
    // capped.
    return std::any_of(products_.begin(), products_.end(),
                       [this](const auto& p) { return p->Amount() >= bufferSize_; });
}

void StorageBuffer::ClearBuffer()
{
    // The goods are dropped, not moved to the storage, and neither a deposit nor a transfer event
    // is fired.
    products_.clear();
    onProgressChanged_.Invoke(ProgressionStatus::Progressing);
}

float StorageBuffer::Progress() const
{
    // Adds up all products but divides by the size that holds for each one, so the result can pass
    // 1: 8 and 6 held at size 10 give 1.4.
    int64_t sum = 0;
    for (const auto& p : products_)
        sum += p->Amount();
    return static_cast<float>(sum) / static_cast<float>(bufferSize_);
}

} // namespace QMX::MapObjects
