#pragma once

/// A city's request for products: watches the deliveries into the city, knows whether the region's stock could
/// fill it, and pays its reward package once when the player claims it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/orders/ProductOrderRewardPackage.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/records/RewardRecords.hpp"

namespace QMX::MapObjects {
class Storage;
class StorageFulfillmentTracker;
} // namespace QMX::MapObjects

namespace QMX::Economy {

class IProduct;

class ProductOrder final : public engine::Component, public IProductOrderInfo, public Core::IPremiumBoostable
{
public:
    explicit ProductOrder(ProductOrderServices services);
    ~ProductOrder() override;

    /// A new order: the needs are taken over as the remaining needs; what the city already holds is consumed.
    void Initialize(int32_t orderPower, Core::ProductOrderCategory orderCategory, const std::string& relatedObjectId,
                    std::vector<std::unique_ptr<IProduct>> neededProducts, MapObjects::Storage& fulfillmentStorage,
                    ProductOrderRewardPackage rewards);
    /// An order restored as saved: remaining amounts, marks, original needs and rewards.
    void Initialize(const Persistence::ProductOrderSaveModel& saveModel, MapObjects::Storage& fulfillmentStorage);

    /// Only in ReadyToClaim; any other state returns without effect, so a stale view cannot pay twice.
    void ClaimOrderRewards();
    /// Removes the order for good: leaves the registry, stops watching, destroyed at the end of the frame.
    void Discard();
    void CheckIfCanBeFilled();
    Persistence::ProductOrderSaveModel GetSaveSnapshot() const;
    /// "category", "power", "requirements", prefix + "_xp", prefix + "_coins".
    std::vector<OrderEventProperty> GetAnalyticalProperties(const std::string& rewardPrefix) const;
    bool IsValidForReroll() const;

    /// The shared sprite key of a category; a value outside the four throws ArgumentOutOfRangeError.
    static const char* GetSpriteForOrder(Core::ProductOrderCategory category);
    const char* GetSpriteForOrder() const { return GetSpriteForOrder(orderCategory_); }
    /// The main-table key of a category's name; a value outside the four throws ArgumentOutOfRangeError.
    static const char* GetNameKeyFromCategory(Core::ProductOrderCategory category);
    static std::string GetNameFromCategory(Core::ProductOrderCategory category,
                                           const engine::Localization* localization);
    std::string GetNameFromCategory() const;
    static constexpr const char* SmallOrderSprite = "OrderSmall";
    static constexpr const char* MediumOrderSprite = "OrderMedium";
    static constexpr const char* LargeOrderSprite = "OrderLarge";

    int32_t OrderPower() const { return orderPower_; }
    IProductOrderRegion* ParentRegion() const { return parentRegion_; }
    const std::vector<std::unique_ptr<IProduct>>& OrderOriginalNeedsList() const { return originalNeeds_; }
    /// The remaining needs: each holds the amount still lacking.
    const std::vector<std::unique_ptr<IProduct>>& NeededProducts() const { return needs_; }
    ProductOrderRewardPackage& Rewards() { return *rewards_; }
    const ProductOrderRewardPackage& Rewards() const { return *rewards_; }
    Core::ProductOrderState CurrentOrderState() const { return state_; }
    void SetCurrentOrderState(Core::ProductOrderState state);
    Core::ProductOrderCategory OrderCategory() const { return orderCategory_; }
    MapObjects::StorageFulfillmentTracker* StorageFulfillment() const { return tracker_.get(); }
    const std::string& RelatedObjectId() const { return relatedObjectId_; }
    bool CanBeFilled() const { return canBeFilled_; }
    bool IsDiscarded() const { return discarded_; }

    engine::Event<Core::ProductOrderState> OnOrderStateChanged;

    // IProductOrderInfo
    int32_t RegionId() const override;
    Core::ProductOrderCategory Category() const override { return orderCategory_; }

    // IPremiumBoostable: the boost of an order is its reroll.
    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    /// Rerolls through the reroll service; a refused reroll gives back the diamonds it was charged.
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override { return Core::DiamondSpendReason::RerollOrder; }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return false; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void FindRegion();
    void StartTracking(MapObjects::Storage& fulfillmentStorage);
    void CommonSetUp();
    void StopWatching();

    ProductOrderServices services_;
    IProductOrderRegion* parentRegion_ = nullptr;
    Core::ProductOrderState state_ = Core::ProductOrderState::CannotBeFilled;
    int32_t orderPower_ = 0;
    MapObjects::Storage* connectedStorage_ = nullptr;
    Core::ProductOrderCategory orderCategory_ = Core::ProductOrderCategory::Custom;
    std::vector<std::unique_ptr<IProduct>> originalNeeds_;
    std::vector<std::unique_ptr<IProduct>> needs_;
    std::optional<ProductOrderRewardPackage> rewards_;
    std::unique_ptr<MapObjects::StorageFulfillmentTracker> tracker_;
    std::string relatedObjectId_;
    bool canBeFilled_ = false;
    bool progressPaused_ = false;
    bool registered_ = false;
    bool discarded_ = false;
    engine::Subscription onRegionStorageChanged_;
};

} // namespace QMX::Economy
