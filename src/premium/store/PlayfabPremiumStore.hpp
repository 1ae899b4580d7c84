#pragma once

/// The one premium store of the game scene: the designers' catalog, the backend store "FullStore" and the app
/// store joined into the categories and special offers the views show; purchases for diamonds (on the backend,
/// under the diamond-transfer lock) and for real money (through the app store); diamond grants and spends.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/AsyncSemaphore.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"
#include "premium/catalog/CatalogProcessor.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/inventory/PlayfabPremiumInventory.hpp"
#include "premium/store/PlatformStore.hpp"
#include "premium/store/PurchaseResult.hpp"
#include "wire/Economy.hpp"

namespace engine {
class SignalBus;
}

namespace platform {
class LocalAppStore;
}

namespace QMX::Core {
class LoadingScreenSystem;
}

namespace QMX::Economy {
class IGameStatsSystem;
}

namespace QMX::Online {
class IAnalyticsQueue;
class ISessionHandler;
} // namespace QMX::Online

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::UI {
class IToastSystem;
}

namespace QMX::Premium {

class PremiumBackend;
class PremiumStoreRefresher;
class PurchaseHistory;

/// The full store, as the premium layer and its views see it.
class IPremiumStore : public Core::IPremiumShopSystem
{
public:
    virtual engine::Event<bool>& OnReadinessChanged() = 0;
    virtual engine::Event<const SpecialOffersChangedArgs&>& OnSpecialOffersChanged() = 0;
    virtual engine::Event<>& OnStoreRefreshed() = 0;
    virtual const std::vector<std::shared_ptr<const PremiumCategory>>& ShopCategories() const = 0;
    virtual const std::vector<std::shared_ptr<const PremiumSpecialOffer>>& SpecialOffers() const = 0;
    virtual engine::Task<PurchaseResult> StartPurchase(std::string packageId) = 0;
    /// (category id, product id) the store view opens on; none when neither the intent's product nor the default
    /// one is on sale.
    virtual std::optional<std::pair<std::string, std::string>>
    ResolveIntent(const Core::PremiumShopOpenIntent& intent) = 0;
    virtual int GetSpecialOfferIndex(const PremiumSpecialOffer& offer) const = 0;
    virtual std::shared_ptr<const PremiumSpecialOffer> FindSpecialByProductId(const std::string& productId) const = 0;
};

class PlayfabPremiumStore final : public IPremiumStore, public IPackageDiamondGrants
{
public:
    static constexpr const char* StoreId = "FullStore";
    static constexpr std::chrono::seconds RealMoneyPurchaseTimeout{60};
    static constexpr std::chrono::milliseconds DiamondTransferLockTimeout{10000};
    static constexpr std::chrono::milliseconds BackendWaitLimit{5000};

    struct Services
    {
        Economy::IGameStatsSystem& Stats;
        PremiumBackend& Backend;
        UI::IToastSystem* Toasts;
        PremiumCatalogDefinition& Catalog;
        PurchaseHistory& History;
        IPremiumInventorySystem& Inventory;
        Persistence::IPersistenceSystem& Persistence;
        ISpecialOfferProcessor& Offers;
        Online::ISessionHandler& Session;
        engine::SignalBus& Bus;
        Core::LoadingScreenSystem& Loading;
        PremiumStoreRefresher& Refresher;
        /// None: this platform has no app store, so no real-money packages.
        platform::LocalAppStore* AppStore;
        Online::IAnalyticsQueue* Analytics;
        PremiumModelContext ModelContext;
    };

    explicit PlayfabPremiumStore(Services services);
    ~PlayfabPremiumStore() override;

    // Core::IPremiumShopSystem
    engine::Task<> Init() override;
    bool IsReady() const override { return isReady_; }
    std::optional<int64_t> Diamonds() const override;
    bool CanPurchase(int64_t cost) const override;
    int32_t FreeBoosts() const override { return freeBoosts_; }
    void SetFreeBoosts(int32_t count) override { freeBoosts_ = count; }
    engine::Task<bool> SpendDiamonds(int32_t amount, Core::DiamondSpendReason reason) override;
    engine::Task<bool> RefundDiamonds(int32_t amount, Core::DiamondSpendReason reason) override;
    engine::Task<bool> GrantDiamonds(int32_t amount, Core::DiamondGrantReason reason, std::string claim) override;
    bool IsRealMoneyStoreAvailable() const override;

    // IPremiumStore
    engine::Event<bool>& OnReadinessChanged() override { return readinessChanged_; }
    engine::Event<const SpecialOffersChangedArgs&>& OnSpecialOffersChanged() override { return offersChanged_; }
    engine::Event<>& OnStoreRefreshed() override { return storeRefreshed_; }
    const std::vector<std::shared_ptr<const PremiumCategory>>& ShopCategories() const override { return categories_; }
    const std::vector<std::shared_ptr<const PremiumSpecialOffer>>& SpecialOffers() const override
    {
        return specialOffers_;
    }
    engine::Task<PurchaseResult> StartPurchase(std::string packageId) override;
    std::optional<std::pair<std::string, std::string>>
    ResolveIntent(const Core::PremiumShopOpenIntent& intent) override;
    int GetSpecialOfferIndex(const PremiumSpecialOffer& offer) const override;
    std::shared_ptr<const PremiumSpecialOffer> FindSpecialByProductId(const std::string& productId) const override;

    // IPackageDiamondGrants
    engine::Task<bool> GrantPackageDiamonds(int32_t amount, std::string itemInstanceId) override;
    void PackageDiamondsCredited(int32_t amount, int32_t balance) override;

    const PlatformStore* AppStoreAdapter() const { return platformStore_.get(); }

private:
    engine::Task<> LoadStore();
    engine::Task<> HandleRefresh(bool onlineRefresh);
    engine::Task<std::vector<wire::StoreItem>> GetPlayfabStore();
    engine::Task<PurchaseResult> ExecuteVirtualPurchase(const PremiumPackageDefinition& package);
    engine::Task<PurchaseResult> CompleteRealMoneyPurchase(platform::AppStorePurchase purchase);
    /// Records, applies and consumes the one item a purchase granted; an item the backend lists as consumed (the
    /// app store delivering again a purchase the game took before it quit) is only answered.
    engine::Task<PurchaseResult> FinalizePurchaseAndApplyResults(std::vector<wire::ItemInstance> items);
    /// Diamonds a consumed item lets the player be granted on the backend.
    engine::Task<bool> GrantItemDiamonds(int32_t amount, std::string itemInstanceId, bool lockHeld);
    /// The bonus of the hot special offer that sells the package now, none when it is not hot.
    std::optional<Core::PremiumSpecialOfferHotExtras> HotExtrasOf(const std::string& packageId) const;
    engine::Task<bool> TransferDiamonds(int32_t amount, bool grant, std::string reasonName, std::string lockText,
                                        std::string failureText, wire::AddUserVirtualCurrencyRequest grantRequest,
                                        std::string spendRequestId, bool lockHeld = false);
    void HandleOrphanedPurchase(const platform::AppStorePurchase& purchase);
    void ApplyProcessed(ProcessedCatalog processed);

    Services services_;
    engine::AsyncSemaphore diamondBalanceChangeLock_{1, 1};
    std::unique_ptr<PlatformStore> platformStore_;
    std::optional<std::vector<wire::StoreItem>> previousOnlineCatalog_;
    std::vector<std::shared_ptr<const PremiumCategory>> categories_;
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> specialOffers_;
    engine::Event<bool> readinessChanged_;
    engine::Event<const SpecialOffersChangedArgs&> offersChanged_;
    engine::Event<> storeRefreshed_;
    /// Spends a refund may give back, newest last: (request id, amount, reason).
    std::vector<std::tuple<std::string, int32_t, Core::DiamondSpendReason>> refundableSpends_;
    int32_t freeBoosts_ = 0;
    bool isReady_ = false;
    bool isInitialized_ = false;
    engine::Subscription onRefreshNow_, onLocaleChanged_;
    std::vector<engine::Task<>> running_;
    // Last, so it is gone first: what the members' teardown ends (an app store wait) resumes nothing of the store.
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::Premium
