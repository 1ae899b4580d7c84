#include "mapobjects/components/StorageFulfillmentTracker.hpp"

#include <algorithm>

#include "economy/stats/GameStatsSystem.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::MapObjects {

StorageFulfillmentTracker::StorageFulfillmentTracker(FulfillmentOwner attachedTo, Storage& watchedStorage,
                                                     std::vector<Economy::IProduct*> neededProducts,
                                                     Economy::IGameStatsSystem* statsSystem)
    : owner_(attachedTo), storage_(&watchedStorage), neededProducts_(std::move(neededProducts)), stats_(statsSystem)
{
    for (Economy::IProduct* need : neededProducts_) {
        const std::string& productId = need->ProductDefinition().ProductId();
        Economy::IProduct& stored = storage_->GetStoredProduct(productId);
        Economy::IProduct* first = NeedOf(productId);
        onDeliveryChanged_.push_back(stored.OnDeliveredAmountChanged().Subscribe(
            [this, first](const Economy::IProduct& stack, Core::ValueChangedArgs<int64_t>) {
                MirrorDelivery(*first, stack);
            }));
        // A need restored from a save already carries a mark: mirror the storage's, never add to it.
        MirrorDelivery(*first, stored);
    }
    onStorageChanged_ =
        storage_->OnProductAmountChanged().Subscribe([this](Storage&, const Core::ProductAmountChangedArgs& args) {
            // The tracker's own withdrawals come back as negative changes: only arrivals count.
            if (args.ValueChange <= 0) return;
            if (Economy::IProduct* need = NeedOf(args.ProductId)) ConsumeProduct(*need, args.ValueChange);
        });
    if (!isFilled_)
        for (Economy::IProduct* need : neededProducts_)
            ConsumeProduct(*need, need->Amount());
    CheckFulfillment();
}

void StorageFulfillmentTracker::Dispose()
{
    onStorageChanged_.Unsubscribe();
    for (engine::Subscription& subscription : onDeliveryChanged_)
        subscription.Unsubscribe();
    onDeliveryChanged_.clear();
}

Economy::IProduct* StorageFulfillmentTracker::NeedOf(const std::string& productId) const
{
    const auto it = std::find_if(neededProducts_.begin(), neededProducts_.end(), [&](const Economy::IProduct* need) {
        return need->ProductDefinition().ProductId() == productId;
    });
    return it == neededProducts_.end() ? nullptr : *it;
}

int64_t StorageFulfillmentTracker::GetLackingProductAmount(const std::string& productId) const
{
    const Economy::IProduct* need = NeedOf(productId);
    return need ? need->Amount() : 0;
}

void StorageFulfillmentTracker::ConsumeProduct(Economy::IProduct& need, int64_t amount)
{
    if (isFilled_) return;
    // Never more than is still needed: a surplus stays in the storage, and a need already met (or restored
    // below zero from a save) takes nothing and never reaches the storage as a negative withdrawal.
    const int64_t wanted = std::min(amount, need.Amount());
    if (wanted <= 0) return;
    const std::string productId = need.ProductDefinition().ProductId();
    const int64_t taken = storage_->Withdraw(productId, wanted);
    need.SetAmount(need.Amount() - taken);
    if (stats_ && taken != 0) {
        if (owner_.OwnerKind == FulfillmentOwner::Kind::ProductOrder)
            (*stats_->Regional(owner_.RegionId).Products)[productId].CityConsumedAmount += taken;
        else
            (*stats_->Regional(0).Products)[productId].RegionConsumedAmount += taken;
    }
    CheckFulfillment();
}

void StorageFulfillmentTracker::CheckFulfillment()
{
    // Every need on its own: a surplus of one product must not fill the need of another.
    if (std::all_of(neededProducts_.begin(), neededProducts_.end(),
                    [](const Economy::IProduct* need) { return need->Amount() <= 0; }))
        isFilled_ = true;
}

void StorageFulfillmentTracker::MirrorDelivery(Economy::IProduct& need, const Economy::IProduct& stored)
{
    if (need.DeliveredAmount() > 0) need.FreeDelivery(need.DeliveredAmount());
    if (stored.DeliveredAmount() > 0) need.LockDelivery(stored.DeliveredAmount());
}

} // namespace QMX::MapObjects
