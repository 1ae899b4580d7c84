#pragma once

/// The premium store's side of the app store: registers the catalog's real-money packages, buys one at a time,
/// hands back the app store's purchase, turns its failures into the shop's errors, gives price texts, confirms
/// finished purchases and reports purchases that arrive while none is awaited.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/signals/Event.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"
#include "platform/app_store/LocalAppStore.hpp"
#include "premium/catalog/CatalogProcessor.hpp"

namespace QMX::Premium {

class PremiumCatalogDefinition;

class PlatformStore final : public platform::IAppStoreListener, public IAppStorePrices
{
public:
    /// Registers every real-money package of the catalog; fails with PremiumShopServiceException (3400 + reason)
    /// when the app store cannot start.
    /// `onOrphaned` hears of OnOrphanedPurchaseCompleted from the start: the app store delivers purchases left
    /// unconfirmed by an earlier run while it initialises.
    static engine::Task<std::unique_ptr<PlatformStore>>
    Init(const PremiumCatalogDefinition& catalog, platform::LocalAppStore& appStore,
         std::function<void(const platform::AppStorePurchase&)> onOrphaned = {});

    explicit PlatformStore(platform::LocalAppStore& appStore) : appStore_(appStore) {}
    ~PlatformStore() override { appStore_.Forget(*this); }
    PlatformStore(const PlatformStore&) = delete;
    PlatformStore& operator=(const PlatformStore&) = delete;

    /// A purchase delivered while none was awaited (one whose wait timed out, or one left from an earlier run).
    engine::Event<const platform::AppStorePurchase&> OnOrphanedPurchaseCompleted;

    bool IsAvailable() const { return store_ != nullptr; }
    /// The app store's purchase; fails with codes 600, 601, 610 or 5001 + reason, or is cancelled by `token`.
    engine::Task<platform::AppStorePurchase> ExecutePurchase(const std::string& productId,
                                                             engine::CancellationToken token);
    /// Fails with code 602 for a product the app store does not know.
    std::string GetPriceString(const std::string& productId) const;
    std::string GetLocalizedPriceString(const std::string& productId) const override
    {
        return GetPriceString(productId);
    }
    void FinalizePurchase(const platform::AppStoreProduct& product);
    const platform::AppStoreProduct* TryGetProduct(const std::string& productId) const;
    bool IsMidPurchase() const { return isMidPurchase_; }

    void OnInitialized(platform::IAppStoreController& controller) override;
    void OnInitializeFailed(platform::AppStoreInitFailure reason, const std::string& message) override;
    void ProcessPurchase(const platform::AppStorePurchase& purchase) override;
    void OnPurchaseFailed(const platform::AppStoreProduct& product, platform::AppStorePurchaseFailure reason) override;

private:
    struct Pending
    {
        engine::CompletionSource<platform::AppStorePurchase> Completion;
        uint64_t Number = 0;
    };

    platform::LocalAppStore& appStore_;
    platform::IAppStoreController* store_ = nullptr;
    engine::CompletionSource<void> initTaskSource_;
    std::optional<Pending> pendingPurchase_;
    bool isMidPurchase_ = false;
    uint64_t purchaseCounter_ = 0;
    engine::CancellationRegistration cancelRegistration_;
    engine::Subscription orphanSubscription_;
};

} // namespace QMX::Premium
