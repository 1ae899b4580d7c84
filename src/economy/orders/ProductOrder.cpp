/*
 * Runs one order from its needs to its payout. Either Initialize overload binds the region above,
 * sets the needs and rewards, starts a tracker on the fulfillment storage and registers the order;
 * until then Update does nothing. Changes in the region's stock only refresh the canBeFilled_
 * flag, and Update turns that flag and the tracker's result into the order state. Claiming is
 * possible in the ready state alone: it withdraws, pays, signals and then discards the order,
 * which ends all watching.
 */
#include "economy/orders/ProductOrder.hpp"

#include <algorithm>
#include <utility>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"

namespace QMX::Economy {

namespace {

/// The review request a second after a greater claim. It holds the platform service, which lives for the game
/// scene, never the order, which is gone by then.
engine::Task<> RequestReviewLater(IOrderReviewPlatform* platform, engine::CancellationToken lifetime)
{
    co_await engine::DelaySeconds(1.0f, lifetime);
    platform->TryRequestingReview(false);
}

} // namespace

ProductOrder::ProductOrder(ProductOrderServices services) : services_(services) {}

// Defaulted here, where the tracker and product types are complete; the header only declares them,
// and the unique_ptr members need the full types to delete them.
ProductOrder::~ProductOrder() = default;

// The component must already sit below a region anchor. Both Initialize overloads call this first,
// so a misplaced order throws before any of its other fields change.
void ProductOrder::FindRegion()
{
    auto* anchor = GetComponentInParent<ProductOrderRegionAnchor>(true);
    if (!anchor) throw Core::InvalidOperationError("A ProductOrder needs a region above its map object.");
    parentRegion_ = &anchor->Region();
}

void ProductOrder::Initialize(int32_t orderPower, Core::ProductOrderCategory orderCategory,
                              const std::string& relatedObjectId, std::vector<std::unique_ptr<IProduct>> neededProducts,
                              MapObjects::Storage& fulfillmentStorage, ProductOrderRewardPackage rewards)
{
    FindRegion();
    orderPower_ = orderPower;
    orderCategory_ = orderCategory;
    relatedObjectId_ = relatedObjectId;
    rewards_.emplace(std::move(rewards));
    // The original needs are separate products, made before the tracker sees the needs, because
    // the needs count down with deliveries. With 10 requested and 4 delivered the need holds 6,
    // while the original stays 10 for reporting and saving.
    originalNeeds_.clear();
    for (const auto& need : neededProducts)
        originalNeeds_.push_back(services_.Products->Create(need->ProductDefinition(), need->Amount()));
    needs_ = std::move(neededProducts);
    StartTracking(fulfillmentStorage);
    CommonSetUp();
}

// The order state is not part of the save. A restored order starts as CannotBeFilled, and the
// first Update works out the real state from the tracker and the stock.
void ProductOrder::Initialize(const Persistence::ProductOrderSaveModel& saveModel,
                              MapObjects::Storage& fulfillmentStorage)
{
    FindRegion();
    orderCategory_ = saveModel.ProductOrderCategory;
    orderPower_ = saveModel.OrderPower;
    relatedObjectId_ = saveModel.RelatedMapObjectId.value_or("");
    needs_.clear();
    // An empty record, or one the factory returns null for, is skipped, so the order then asks for
    // fewer products.
    if (saveModel.NeededProducts)
        for (const auto& record : *saveModel.NeededProducts)
            if (auto need = record ? services_.Products->Create(*record) : nullptr) needs_.push_back(std::move(need));
    originalNeeds_.clear();
    if (saveModel.OriginalNeeds)
        for (const auto& record : *saveModel.OriginalNeeds) {
            if (!record) continue;
            // Only the id and the amount are carried over; other saved fields of the record do not
            // reach the original needs.
            Persistence::ProductSaveModel need;
            need.ProductId = record->ProductId;
            need.ProductAmount = record->ProductAmount;
            if (auto product = services_.Products->Create(need)) originalNeeds_.push_back(std::move(product));
        }
    StartTracking(fulfillmentStorage);
    // A save without a reward package throws here, before the order enters the registry, so no
    // order without rewards is ever registered.
    if (!saveModel.RewardPackage) throw Core::ArgumentNullError("RewardPackage");
    rewards_.emplace(*saveModel.RewardPackage, *services_.Rewards, *services_.Stashes);
    CommonSetUp();
}

// Call this only once needs_ is final: the tracker gets raw pointers to the products that needs_
// owns, so those products must stay alive as long as it works with them.
void ProductOrder::StartTracking(MapObjects::Storage& fulfillmentStorage)
{
    connectedStorage_ = &fulfillmentStorage;
    tracker_.reset();
    std::vector<IProduct*> list;
    list.reserve(needs_.size());
    for (auto& need : needs_)
        list.push_back(need.get());
    tracker_ = std::make_unique<MapObjects::StorageFulfillmentTracker>(
        MapObjects::FulfillmentOwner{MapObjects::FulfillmentOwner::Kind::ProductOrder, parentRegion_->RegionId()},
        fulfillmentStorage, std::move(list), services_.Stats);
}

// The closing step of both Initialize overloads. Without a region storage there is no
// subscription, and without a registry the registration is skipped.
void ProductOrder::CommonSetUp()
{
    if (MapObjects::Storage* regionStorage = parentRegion_->RegionStorage())
        onRegionStorageChanged_ = regionStorage->OnProductAmountChanged().Subscribe(
            [this](MapObjects::Storage&, const Core::ProductAmountChangedArgs&) { CheckIfCanBeFilled(); });
    if (ProductOrderSystem* registry = parentRegion_->OrderSystem()) registry->RegisterProductOrder(*this);
    registered_ = true;
    // The subscription reports only later changes, so the stock already present has to be checked
    // once here.
    CheckIfCanBeFilled();
}

// Compares what is still lacking with the region's stock and stores the result; Update later turns
// it into a state. One need that falls short is enough for false: lacking 6 with 5 in stock fails
// the whole order. An order with no needs counts as fillable, while one with needs fails if there
// is no region storage.
void ProductOrder::CheckIfCanBeFilled()
{
    MapObjects::Storage* regionStorage = parentRegion_ ? parentRegion_->RegionStorage() : nullptr;
    bool all = true;
    for (const auto& need : needs_) {
        const std::string& id = need->ProductDefinition().ProductId();
        const int64_t lacking = tracker_ ? tracker_->GetLackingProductAmount(id) : need->Amount();
        // An entry is needed even when nothing is lacking any more.
        const bool has = regionStorage && regionStorage->HasProduct(id, lacking);
        all = all && has;
    }
    canBeFilled_ = all;
}

// The field is written before the event fires, so listeners that read the order see the new state.
// Setting the current state again raises no event.
void ProductOrder::SetCurrentOrderState(Core::ProductOrderState state)
{
    if (state_ == state) return;
    state_ = state;
    OnOrderStateChanged.Invoke(state);
}

void ProductOrder::Update()
{
    if (discarded_ || !tracker_) return;
    // A filled tracker wins over the stock check, so a fully delivered order becomes ready even
    // when the region's stock is empty.
    const Core::ProductOrderState target = tracker_->IsFilled() ? Core::ProductOrderState::ReadyToClaim
                                           : canBeFilled_       ? Core::ProductOrderState::CanBeFilled
                                                                : Core::ProductOrderState::CannotBeFilled;
    if (target == state_) return;
    SetCurrentOrderState(target);
    // Reached only on a change of state, so the signals fire once per entry into ReadyToClaim and
    // not every frame. A restored order that is already filled fires them again on its first
    // Update.
    if (target == Core::ProductOrderState::ReadyToClaim) {
        services_.Bus->Fire(ProductOrderReadyToClaimSignal{this});
        if (services_.Bus)
            services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ProductOrderReadyToClaim});
    }
    // Deliveries change what is lacking without necessarily touching the region's stock, so the
    // flag is refreshed after a transition too. The new value counts from the next Update.
    CheckIfCanBeFilled();
}

// The order of steps matters. The claimed signal goes out before Discard, while the order is still
// registered and its listeners are attached. Members can still be used after Discard because the
// object is destroyed only at the end of the frame, and a later call stops at the guard.
void ProductOrder::ClaimOrderRewards()
{
    if (discarded_ || state_ != Core::ProductOrderState::ReadyToClaim) return;
    // The lower bound of zero keeps a negative remaining amount from reaching Withdraw.
    for (const auto& need : needs_)
        connectedStorage_->Withdraw(need->ProductDefinition().ProductId(), std::max<int64_t>(0, need->Amount()));
    if (orderCategory_ == Core::ProductOrderCategory::Greater && services_.Platform)
        RequestReviewLater(services_.Platform, services_.Lifetime).Forget();
    if (services_.Analytics)
        services_.Analytics->PushTelemetryEvent("order_completion", GetAnalyticalProperties("granted"));
    rewards_->ApplyRewards();
    services_.Bus->Fire(ProductOrderClaimedSignal{this});
    Discard();
    if (services_.Bus) services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::AnyClaim});
}

// The registry is asked for again rather than remembered, since the region may no longer have one.
// The tracker is disposed but kept, so StorageFulfillment() still returns it afterwards.
void ProductOrder::StopWatching()
{
    onRegionStorageChanged_ = {};
    if (registered_ && parentRegion_)
        if (ProductOrderSystem* registry = parentRegion_->OrderSystem()) registry->UnregisterProductOrder(*this);
    registered_ = false;
    if (tracker_) tracker_->Dispose();
}

void ProductOrder::Discard()
{
    if (discarded_) return;
    // Set before the clean-up, so a nested call made during unregistering returns at once, and
    // Update and claiming stop immediately.
    discarded_ = true;
    StopWatching();
    OnOrderStateChanged.Clear();
    Destroy();
}

void ProductOrder::OnDestroy()
{
    // A frozen region takes its cities with it: no discard, the region is rebuilt from its save later.
    onRegionStorageChanged_ = {};
    // After a Discard this is the second Dispose on the same tracker, so Dispose has to tolerate
    // being repeated.
    if (tracker_) tracker_->Dispose();
}

// Needs an initialized order, because the reward package is read without a check. Both product
// lists are written through the save model's own default lists, which must therefore exist in a
// new model.
Persistence::ProductOrderSaveModel ProductOrder::GetSaveSnapshot() const
{
    Persistence::ProductOrderSaveModel save;
    save.OrderPower = orderPower_;
    save.RelatedMapObjectId = relatedObjectId_;
    save.ProductOrderCategory = orderCategory_;
    save.RewardPackage = Persistence::Box<Persistence::ProductOrderRewardPackageSaveModel>(rewards_->GetSaveSnapshot());
    save.NeededProducts->clear();
    for (const auto& need : needs_)
        save.NeededProducts->push_back(Persistence::Box<Persistence::ProductSaveModel>(need->GetSaveSnapshot()));
    save.OriginalNeeds->clear();
    for (const auto& need : originalNeeds_)
        save.OriginalNeeds->push_back(Persistence::Box<Persistence::ProductSaveModel>(need->GetSaveSnapshot()));
    return save;
}

// Reports the original needs, so partial deliveries do not shrink the requirements. A missing
// experience reward is sent as 0, but the standard currency reward must exist. The prefix
// "granted" gives "granted_xp" and "granted_coins".
std::vector<OrderEventProperty> ProductOrder::GetAnalyticalProperties(const std::string& rewardPrefix) const
{
    std::map<std::string, int64_t> requirements;
    for (const auto& need : originalNeeds_)
        requirements[need->ProductDefinition().ProductId()] = need->Amount();
    const RewardPtr& experience = rewards_->ExperienceReward();
    return {
        {"category", std::string(EnumName(orderCategory_))},
        {"power", std::to_string(orderPower_)},
        {"requirements", std::move(requirements)},
        {rewardPrefix + "_xp", static_cast<double>(experience ? experience->Amount() : 0.0f)},
        {rewardPrefix + "_coins", static_cast<double>(rewards_->StandardCurrencyReward()->Amount())},
    };
}

// Power 3 is refused and power 4 passes; a Greater order passes at any power.
bool ProductOrder::IsValidForReroll() const
{
    return orderPower_ > 3 || orderCategory_ == Core::ProductOrderCategory::Greater;
}

const char* ProductOrder::GetSpriteForOrder(Core::ProductOrderCategory category)
{
    switch (category) {
    case Core::ProductOrderCategory::Standard:
        return MediumOrderSprite;
    case Core::ProductOrderCategory::Greater:
    case Core::ProductOrderCategory::Custom:
        return LargeOrderSprite;
    case Core::ProductOrderCategory::Filler:
        return SmallOrderSprite;
    }
    throw Core::ArgumentOutOfRangeError("category");
}

const char* ProductOrder::GetNameKeyFromCategory(Core::ProductOrderCategory category)
{
    switch (category) {
    case Core::ProductOrderCategory::Standard:
        return "ProductOrderStandardName";
    case Core::ProductOrderCategory::Greater:
        return "ProductOrderGreaterName";
    case Core::ProductOrderCategory::Filler:
        return "ProductOrderFillerName";
    case Core::ProductOrderCategory::Custom:
        return "ProductOrderCustomName";
    }
    throw Core::ArgumentOutOfRangeError("category");
}

std::string ProductOrder::GetNameFromCategory(Core::ProductOrderCategory category,
                                              const engine::Localization* localization)
{
    return TranslateMain(localization, GetNameKeyFromCategory(category));
}

std::string ProductOrder::GetNameFromCategory() const
{
    return GetNameFromCategory(orderCategory_, services_.Localization);
}

// Gives 0 until Initialize has found the region.
int32_t ProductOrder::RegionId() const
{
    return parentRegion_ ? parentRegion_->RegionId() : 0;
}

// A price of 0 can also mean that there is no reroll service, in which case BoostWithPremium
// returns false.
int32_t ProductOrder::GetCurrentBoostPrice() const
{
    return services_.Reroll ? services_.Reroll->RerollPremiumCurrencyCost() : 0;
}

bool ProductOrder::BoostWithPremium()
{
    // Whoever charged for the boost gives the payment back when the reroll is refused; refunding here too would
    // pay it back twice (and give diamonds for a free boost).
    return services_.Reroll && services_.Reroll->RerollOrder(*this);
}

} // namespace QMX::Economy
