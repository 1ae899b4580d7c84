/*
 * Turns the app store's callbacks into tasks that callers can await. Init must finish before a
 * purchase starts; ExecutePurchase then opens a wait that a delivery, a failure or the token ends.
 * The wait and the purchase are tracked apart: after a delivery or a timeout nobody waits any
 * more, but the next purchase stays blocked until FinalizePurchase or a reported failure.
 * Deliveries that meet no wait go to the orphan event.
 */
#include "premium/store/PlatformStore.hpp"

#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/store/PremiumShopServiceException.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"PlatformStore"};

PremiumShopServiceException Internal(PremiumShopExceptionCode code, std::string text)
{
    return {PremiumServiceErrorType::InternalError, code, std::move(text)};
}
} // namespace

engine::Task<std::unique_ptr<PlatformStore>>
PlatformStore::Init(const PremiumCatalogDefinition& catalog, platform::LocalAppStore& appStore,
                    std::function<void(const platform::AppStorePurchase&)> onOrphaned)
{
    auto store = std::make_unique<PlatformStore>(appStore);
    if (onOrphaned) store->orphanSubscription_ = store->OnOrphanedPurchaseCompleted.Subscribe(std::move(onOrphaned));
    std::vector<std::string> products;
    for (const auto& [id, package] : catalog.PackageMap())
        if (package->IsRealMoneyPurchase())
            if (auto productId = package->RealMoneyPurchasePlatformId()) products.push_back(*productId);
    // Taken before Initialize, so the outcome is seen whether the app store answers during that
    // call or later. On failure the await throws, and destroying the store makes the app store
    // forget this listener.
    engine::Task<> initialised = store->initTaskSource_.Task();
    appStore.Initialize(*store, products);
    co_await initialised;
    co_return store;
}

void PlatformStore::OnInitialized(platform::IAppStoreController& controller)
{
    // Not owned. Until this is set, IsAvailable answers false and ExecutePurchase and
    // FinalizePurchase fail their check.
    store_ = &controller;
    initTaskSource_.TrySetResult();
}

void PlatformStore::OnInitializeFailed(platform::AppStoreInitFailure reason, const std::string& message)
{
    PremiumShopServiceException error(PremiumServiceErrorType::InternalError,
                                      static_cast<int32_t>(PremiumShopExceptionCode::PaymentProcessorInitBaseCode),
                                      static_cast<int32_t>(reason));
    kLog.Error("Failed to initialize payment processor. Reason: {Reason}. Message: {Message}", static_cast<int>(reason),
               message);
    // The await in Init rethrows this error to its caller; the message text goes to the log only.
    initTaskSource_.TrySetException(std::make_exception_ptr(error));
}

engine::Task<platform::AppStorePurchase> PlatformStore::ExecutePurchase(const std::string& productId,
                                                                        engine::CancellationToken token)
{
    Core::Ensure::That(store_ != nullptr, "the app store is initialised");
    if (pendingPurchase_) {
        kLog.Error("Tried to start purchase while another purchase is pending.");
        throw Internal(PremiumShopExceptionCode::PurchaseAlreadyPending,
                       "Tried to start purchase while another purchase is pending.");
    }
    // Reached when the earlier wait is over but its purchase is neither finalized nor failed, as
    // after a timeout.
    if (isMidPurchase_) {
        kLog.Error("Tried to start purchase while previous purchase is in progress.");
        throw Internal(PremiumShopExceptionCode::PreviousPurchaseInProgress,
                       "Tried to start purchase while previous purchase is in progress.");
    }
    // Checked before any state changes, so an unknown product does not block the next purchase.
    if (!store_->Product(productId)) {
        kLog.Error("Failed to start purchase for product {ProductId}", productId);
        throw Internal(PremiumShopExceptionCode::ProductNotFound, "Product with id " + productId + " not found");
    }
    isMidPurchase_ = true;
    const uint64_t number = ++purchaseCounter_;
    pendingPurchase_.emplace(Pending{{}, number});
    // The task is taken before the purchase starts, because a callback moves the pending entry out
    // and resets it.
    engine::Task<platform::AppStorePurchase> awaited = pendingPurchase_->Completion.Task();
    // Only this purchase's wait ends with the token: a later purchase keeps its own.
    cancelRegistration_ = token.Register([this, number] {
        if (!pendingPurchase_ || pendingPurchase_->Number != number) return;
        kLog.Debug("Purchase timed out. Cancelling wait.");
        // Only the wait ends here. isMidPurchase_ stays set, since the app store may still
        // deliver; that delivery then goes to the orphan event.
        Pending timedOut = std::move(*pendingPurchase_);
        pendingPurchase_.reset();
        timedOut.Completion.TrySetCanceled();
    });
    store_->InitiatePurchase(productId);
    co_return co_await awaited;
}

void PlatformStore::ProcessPurchase(const platform::AppStorePurchase& purchase)
{
    kLog.Verbose("Purchase delivered: {ProductId} {StoreId} {Transaction} {Price} {Currency}", purchase.Product.Id,
                 purchase.Product.StoreSpecificId, purchase.TransactionId, purchase.Product.LocalizedPriceString,
                 purchase.Product.IsoCurrencyCode);
    if (!pendingPurchase_) {
        OnOrphanedPurchaseCompleted.Invoke(purchase);
        return;
    }
    // Moved out and cleared before the result is set, so code resumed by it finds no wait open.
    // isMidPurchase_ remains set until the caller finalizes the purchase.
    Pending delivered = std::move(*pendingPurchase_);
    pendingPurchase_.reset();
    cancelRegistration_ = {};
    delivered.Completion.TrySetResult(purchase);
}

void PlatformStore::OnPurchaseFailed(const platform::AppStoreProduct& product, platform::AppStorePurchaseFailure reason)
{
    kLog.Warning("Failed to purchase product {0} with reason {1}", product.Id,
                 platform::AppStorePurchaseFailureName(reason));
    // A moved-from optional still counts as filled, hence the reset. All state is cleared before
    // the exception is set, so resumed code may start another purchase at once. After a timeout
    // there is no wait to fail, and the failure is only logged.
    std::optional<Pending> failed = std::move(pendingPurchase_);
    pendingPurchase_.reset();
    isMidPurchase_ = false;
    cancelRegistration_ = {};
    if (failed) failed->Completion.TrySetException(std::make_exception_ptr(PremiumShopServiceException(reason)));
}

std::string PlatformStore::GetPriceString(const std::string& productId) const
{
    // Null also before the app store is initialised, so that case ends in the same error as an
    // unknown product.
    const platform::AppStoreProduct* product = TryGetProduct(productId);
    if (!product) {
        kLog.Error("Failed to get price string for product {ProductId}", productId);
        throw Internal(PremiumShopExceptionCode::ProductPriceNotFound, "Product with id " + productId + " not found");
    }
    return product->LocalizedPriceString;
}

void PlatformStore::FinalizePurchase(const platform::AppStoreProduct& product)
{
    Core::Ensure::That(store_ != nullptr, "the app store is initialised");
    store_->ConfirmPendingPurchase(product.Id);
    // Ends what ExecutePurchase began: without this call after a delivery, later purchases are
    // refused as still in progress.
    isMidPurchase_ = false;
}

const platform::AppStoreProduct* PlatformStore::TryGetProduct(const std::string& productId) const
{
    return store_ ? store_->Product(productId) : nullptr;
}

} // namespace QMX::Premium
