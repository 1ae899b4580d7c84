/*
 * Joins a designer catalog, a backend store listing and an optional app store into the categories
 * and offers that views read, and runs purchases and diamond transfers against the backend. Init
 * must run first: it connects the app store, subscribes to refreshes and loads the store. Each
 * refresh turns the cached or newly fetched listing into fresh lists, then raises the change
 * events. Virtual and real-money purchases take different routes but meet in
 * FinalizePurchaseAndApplyResults, which records and consumes the granted item. Virtual purchases
 * and diamond transfers share a lock with one permit, so their balance changes do not overlap.
 */
#include "premium/store/PlayfabPremiumStore.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/config/LocaleConfig.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/loading/LoadingJob.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/util/Ensure.hpp"
#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/inventory/PremiumBackend.hpp"
#include "premium/offers/PremiumStoreRefresher.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "premium/store/PremiumShopServiceException.hpp"
#include "premium/store/PremiumShopSignals.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "wire/ErrorCodes.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumStore"};

constexpr float RealMoneyStoreNotAvailableToastSeconds = 3.5f;
// Compared with the backend's error code in GetPlayfabStore, where it selects the message that the
// client is outdated.
constexpr int StoreNotFoundCode = 1221;

/// Holds one permit of the lock until it goes, when it was acquired.
struct Permit
{
    engine::AsyncSemaphore& Lock;
    // Set only once the wait has returned true. A wait that timed out, or a caller that already
    // holds the lock, leaves it false, so the destructor does not give back a permit this object
    // never took.
    bool Acquired = false;
    ~Permit()
    {
        if (Acquired) Lock.Release();
    }
};

std::string ReasonName(Core::DiamondGrantReason reason)
{
    return std::string(Economy::EnumName(reason));
}

} // namespace

PlayfabPremiumStore::PlayfabPremiumStore(Services services) : services_(std::move(services)) {}

PlayfabPremiumStore::~PlayfabPremiumStore() = default;

// None means the inventory has no balance to give, which is different from a balance of 0. The
// value is widened from 32 to 64 bits.
std::optional<int64_t> PlayfabPremiumStore::Diamonds() const
{
    auto diamonds = services_.Inventory.Diamonds();
    if (!diamonds) return std::nullopt;
    return *diamonds;
}

// An unknown balance counts as not enough. The limit is inclusive: with 100 diamonds a cost of 100
// passes and 101 does not. StartPurchase does not call this, so it only informs the caller.
bool PlayfabPremiumStore::CanPurchase(int64_t cost) const
{
    auto diamonds = Diamonds();
    return services_.Backend.IsAvailable() && diamonds && *diamonds >= cost;
}

// False until Init has connected the app store, and afterwards too when the platform has none or
// connecting failed.
bool PlayfabPremiumStore::IsRealMoneyStoreAvailable() const
{
    return platformStore_ && platformStore_->IsAvailable();
}

// The steps depend on their order: the app store comes before the first catalog processing, which
// receives a pointer to it, and the refresh subscription comes before LoadStore. Exceptions from
// LoadStore leave through here, so the initialized flag is set only after a complete load.
engine::Task<> PlayfabPremiumStore::Init()
{
    if (isInitialized_) throw std::logic_error("Premium shop is already initialized");
    Core::CrashReportProfiledOperation trace("premium_shop_init", {}, true);
    services_.Loading.AddLoadingJob(
        std::make_shared<Core::TimedLoadingJob>(Core::LoadingJobType::PremiumInit, std::chrono::seconds(1), false));
    if (services_.AppStore) {
        try {
            // Purchases the app store reports outside a StartPurchase call arrive through this
            // callback. It captures this, so the adapter must not outlive the store that owns it.
            engine::Task<std::unique_ptr<PlatformStore>> started = PlatformStore::Init(
                services_.Catalog, *services_.AppStore,
                [this](const platform::AppStorePurchase& purchase) { HandleOrphanedPurchase(purchase); });
            platformStore_ = std::move(co_await started);
        } catch (const PremiumShopServiceException&) {
            kLog.Warning("Platform store is not available, RM purchases will not be available.");
            // A PremiumShopServiceException costs only real-money purchases: the null adapter
            // makes IsRealMoneyStoreAvailable false and the rest of Init goes on. Other exception
            // types are not caught here and end Init.
            platformStore_.reset();
        }
    } else {
        kLog.Warning("Platform store is not available, RM purchases will not be available.");
    }
    // HandleRefresh has no other caller, so without this subscription no listing would be fetched
    // or processed. It has to exist before LoadStore schedules the first refresh.
    onRefreshNow_ = services_.Refresher.RefreshNow.Subscribe([this](bool online) {
        // Nobody waits for a refresh; its failure is the game's unhandled error.
        HandleRefresh(online).Forget();
    });
    engine::Task<> load = LoadStore();
    co_await load;
    services_.Loading.FinishLoadingJob(Core::LoadingJobType::PremiumInit);
    // The offers' texts are made when the catalog is processed: a new language processes it again.
    onLocaleChanged_ = services_.Bus.Subscribe<Core::OnLocaleChangedSignal>(
        [this](const Core::OnLocaleChangedSignal&) { services_.Refresher.ScheduleRefresh(false).Forget(); });
    isInitialized_ = true;
}

// Waits for the backend, checking once a frame, and throws OperationCanceledException after
// BackendWaitLimit, 5 seconds. Only then does it schedule the first online refresh.
engine::Task<> PlayfabPremiumStore::LoadStore()
{
    // A steady clock keeps the limit right when the device's wall clock is changed during the
    // wait.
    const auto start = std::chrono::steady_clock::now();
    while (!services_.Backend.IsAvailable()) {
        if (std::chrono::steady_clock::now() - start > BackendWaitLimit) throw engine::OperationCanceledException();
        // Guarded by the store's lifetime, so a frame that comes after the store is gone does not
        // resume this loop.
        engine::Task<> frame = lifetime_.Guard(engine::NextFrame());
        co_await frame;
    }
    engine::Task<> refresh = services_.Refresher.ScheduleRefresh(true);
    co_await refresh;
    // Set before the event, so a listener that asks IsReady in its handler gets true.
    isReady_ = true;
    readinessChanged_.Invoke(true);
}

// An online refresh fetches the listing again; an offline one processes the cached listing again,
// which is enough when only texts or offer conditions have changed. If the fetch throws, the
// assignment is not reached, so the earlier listing and the lists on show stay as they were.
engine::Task<> PlayfabPremiumStore::HandleRefresh(bool onlineRefresh)
{
    // With nothing cached there is nothing to process again, so the first refresh goes online
    // whatever was asked, as does each later one until a fetch has succeeded.
    if (!previousOnlineCatalog_) onlineRefresh = true;
    if (onlineRefresh) {
        engine::Task<std::vector<wire::StoreItem>> fetch = GetPlayfabStore();
        previousOnlineCatalog_ = co_await fetch;
    }
    Core::Ensure::That(previousOnlineCatalog_.has_value(), "an online catalog was fetched");
    // The adapter pointer is null when there is no app store, so the processor has to accept null.
    CatalogProcessor processor(services_.Catalog, services_.Offers, platformStore_.get(), services_.ModelContext);
    ApplyProcessed(processor.ProcessCatalog(*previousOnlineCatalog_));
}

// Both lists are replaced before either event is raised, so a handler that reads ShopCategories or
// SpecialOffers sees the new state. The getters return references to these vectors: iterators into
// them do not survive a refresh, while a copied shared_ptr keeps its offer alive.
void PlayfabPremiumStore::ApplyProcessed(ProcessedCatalog processed)
{
    categories_ = std::move(processed.Categories);
    specialOffers_ = processed.Offers.AllSpecialOffers;
    offersChanged_.Invoke(processed.Offers);
    storeRefreshed_.Invoke();
}

engine::Task<std::vector<wire::StoreItem>> PlayfabPremiumStore::GetPlayfabStore()
{
    kLog.Debug("Reloading store catalog from network.");
    try {
        engine::Task<wire::GetStoreItemsResult> call = services_.Backend.GetStoreItems(StoreId, services_.Catalog.Id);
        wire::GetStoreItemsResult result = co_await call;
        co_return std::move(result.Store);
    } catch (const Online::PlayfabQmxException& e) {
        // A missing store is taken to mean that this client is too old for the backend, and the
        // player gets that message. If the handler returns, the exception still goes on to the
        // caller, as other backend errors do.
        if (static_cast<int>(e.Code()) == StoreNotFoundCode)
            Core::ExceptionHandler::TryCrashingWithSpecialMessage(
                UI::Translator::GetTranslation(UI::Translations::ClientIsOutdated), std::current_exception(), true);
        throw;
    }
}

// Looks up two products, the default for the intent's type and the one the intent names, and
// prefers the named one. If the named product is not in the catalog, the default still opens; if
// neither is found the result is none. For example, a Coins intent naming an unknown id opens on
// DefaultCoinProduct.
std::optional<std::pair<std::string, std::string>>
PlayfabPremiumStore::ResolveIntent(const Core::PremiumShopOpenIntent& requested)
{
    using Type = Core::PremiumShopOpenIntentType;
    // A copy, because the next step may replace the whole intent.
    Core::PremiumShopOpenIntent intent = requested;
    // Diamond packs cannot be sold without the app store, so the player is told and sent to the
    // coins instead. Toasts may be null, in which case the change is silent.
    if (intent.Type == Type::Diamonds && !IsRealMoneyStoreAvailable()) {
        if (services_.Toasts)
            services_.Toasts->ShowToast(UI::Translator::GetTranslation(UI::Translations::RealMoneyStoreNotAvailable),
                                        RealMoneyStoreNotAvailableToastSeconds);
        intent = Core::PremiumShopOpenIntent{{}, Type::Coins};
    }
    const PremiumCatalogDefinition& catalog = services_.Catalog;
    std::string defaultId = catalog.DefaultProduct;
    // An intent without a type, or of type SpecificProductId, keeps the catalog's general
    // DefaultProduct as its fallback.
    if (intent.Type) switch (*intent.Type) {
        case Type::Diamonds:
            defaultId = catalog.DefaultDiamondProduct;
            break;
        case Type::Coins:
            defaultId = catalog.DefaultCoinProduct;
            break;
        case Type::Lands:
            defaultId = catalog.DefaultLandProduct;
            break;
        case Type::BusinessPoints:
            defaultId = catalog.DefaultBusinessPointProduct;
            break;
        case Type::Certificates:
            defaultId = catalog.DefaultCertificateProduct;
            break;
        case Type::AdTicket:
            defaultId = catalog.DefaultAdTicketProduct;
            break;
        case Type::SpecificProductId:
            break;
        }
    // Catches a general default that is itself a diamond product, which the check on the intent's
    // type does not see. The test is a case-sensitive substring match: a default of
    // "diamond_small" becomes DefaultCoinProduct, so product ids have to keep to this naming.
    if (!IsRealMoneyStoreAvailable() && defaultId.find("diamond") != std::string::npos)
        defaultId = catalog.DefaultCoinProduct;
    // Searches the catalog definition, not the processed categories_, and returns the first
    // category that holds the id. Product entries may be null and are skipped.
    auto find = [&](const std::string& productId) -> std::optional<std::pair<std::string, std::string>> {
        for (const PremiumCategoryDefinition& category : catalog.Categories)
            for (const auto& product : category.Products)
                if (product && product->Id == productId) return std::make_pair(category.Id, productId);
        return std::nullopt;
    };
    std::optional<std::pair<std::string, std::string>> byDefault, specific;
    // An empty default is allowed and passes without a log entry; only an id that is set but
    // cannot be found is an error.
    if (!defaultId.empty()) {
        byDefault = find(defaultId);
        if (!byDefault) kLog.Error("Default product {ProductId} not found in catalog", defaultId);
    }
    if (!intent.SpecificProductId.empty()) {
        specific = find(intent.SpecificProductId);
        if (!specific) kLog.Error("Specific product {ProductId} not found in catalog", intent.SpecificProductId);
    }
    return specific ? specific : byDefault;
}

// Compares addresses, not contents, so the offer must be the very object held in the current list.
// An equal copy gives -1.
int PlayfabPremiumStore::GetSpecialOfferIndex(const PremiumSpecialOffer& offer) const
{
    for (std::size_t i = 0; i < specialOffers_.size(); ++i)
        if (specialOffers_[i].get() == &offer) return static_cast<int>(i);
    return -1;
}

// Returns null when no offer sells the product. Product ids are expected to be unique among the
// offers; duplicates are reported through Should, and the first in list order is the one returned.
std::shared_ptr<const PremiumSpecialOffer>
PlayfabPremiumStore::FindSpecialByProductId(const std::string& productId) const
{
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> found;
    for (const auto& offer : specialOffers_)
        if (offer && offer->Product().ProductId() == productId) found.push_back(offer);
    Core::Ensure::Should(found.size() <= 1, "Found more than 1 special offer with product id " + productId);
    return found.empty() ? nullptr : found.front();
}

// ---- purchases ----

engine::Task<PurchaseResult> PlayfabPremiumStore::StartPurchase(std::string packageId)
{
    // Checked outside the try block, so this exception reaches the caller unchanged. Further down,
    // failures of virtual purchases and network errors become PremiumShopServiceException, and a
    // real-money purchase that takes too long is a Delayed result, not an exception.
    if (!services_.Backend.IsAvailable()) throw Online::TemporarilyUnavailableException();
    try {
        engine::Task<bool> check = lifetime_.Guard(services_.Session.CheckSession());
        if (!co_await check) Core::ExceptionHandler::TryCrashingWithSessionError(nullptr);
        const PremiumPackageDefinition* package = services_.Catalog.FindPackage(packageId);
        if (!package) throw std::out_of_range("The given key '" + packageId + "' was not present in the dictionary.");
        if (package->IsRealMoneyPurchase()) {
            Core::Ensure::That(platformStore_ != nullptr, "the app store is available");
            // Lives in the coroutine's frame across the wait below, so the token handed to the app
            // store keeps its source until the purchase ends or is cancelled.
            engine::CancellationTokenSource timeout;
            timeout.CancelAfter(RealMoneyPurchaseTimeout);
            platform::AppStorePurchase purchase;
            try {
                engine::Task<platform::AppStorePurchase> bought = lifetime_.Guard(
                    platformStore_->ExecutePurchase(*package->RealMoneyPurchasePlatformId(), timeout.Token()));
                purchase = co_await bought;
            } catch (const engine::OperationCanceledException&) {
                // Delayed does not mean refused: the player may still have paid. A purchase that
                // the app store adapter later reports as orphaned is completed by
                // HandleOrphanedPurchase.
                kLog.Information("Purchase {PackageId} timed out. Returning control.", packageId);
                co_return PurchaseResult(PaymentResult::Delayed);
            }
            // Outside the inner try, so a cancellation while the backend confirms a paid purchase
            // is not reported as Delayed. This path does not take the diamond lock.
            engine::Task<PurchaseResult> completed = CompleteRealMoneyPurchase(purchase);
            PurchaseResult result = co_await completed;
            const PremiumGrantDefinition* expected = package->PurchaseResult;
            // Only logged, because the purchase is complete by now and the caller needs the result
            // in any case.
            if (!result.Content() || !expected || result.Content()->AssetName != expected->AssetName)
                kLog.Error("Purchase return unexpected result: {Result}",
                           result.Content() ? result.Content()->AssetName : std::string("none"));
            co_return result;
        }
        // Declared before the wait so that each way out, exceptions included, gives the permit
        // back. The permit is held until the item is consumed. The lock has one permit and is not
        // reentrant: code awaited under it that calls SpendDiamonds or GrantDiamonds would wait
        // for itself until the 10 second limit.
        Permit permit{diamondBalanceChangeLock_};
        // The lock goes with the store and ends its waits then: they must resume nobody of the gone scene.
        engine::Task<bool> locked = lifetime_.Guard(diamondBalanceChangeLock_.WaitAsync(DiamondTransferLockTimeout));
        permit.Acquired = co_await locked;
        if (!permit.Acquired) throw std::runtime_error("Failed to acquired diamond-transfer lock for purchase.");
        try {
            engine::Task<PurchaseResult> bought = ExecuteVirtualPurchase(*package);
            co_return co_await bought;
        } catch (const Online::PlayfabQmxException& e) {
            // Wraps every backend error of a virtual purchase. The outer handler serves the
            // session check and the real-money path, where it wraps network errors only and passes
            // the others on.
            throw PremiumShopServiceException(e);
        }
    } catch (const Online::PlayfabQmxException& e) {
        if (!e.IsNetworkError()) throw;
        throw PremiumShopServiceException(PremiumServiceErrorType::NetworkError, PremiumShopExceptionCode::Unknown,
                                          "Network error: " + platform::PlayFabErrorCodeName(e.Code()));
    }
}

// Expects the caller to hold the diamond lock. The package is taken by reference and read after
// several awaits, so it must be one the catalog owns, as FindPackage returns.
engine::Task<PurchaseResult> PlayfabPremiumStore::ExecuteVirtualPurchase(const PremiumPackageDefinition& package)
{
    wire::PurchaseItemRequest request;
    request.ItemId = package.PackageId;
    request.Price = package.PriceAmt;
    request.VirtualCurrency = package.PriceCurrency;
    request.StoreId = StoreId;
    request.CatalogVersion = services_.Catalog.Id;
    // Looked up when the purchase starts: the trigger is sent only while a hot offer with extra
    // diamonds sells this package.
    std::optional<Core::PremiumSpecialOfferHotExtras> hot = HotExtrasOf(package.PackageId);
    if (hot) request.HotTrigger = hot->TriggerType;
    engine::Task<wire::PurchaseItemResult> call = services_.Backend.PurchaseItem(std::move(request));
    wire::PurchaseItemResult answer = co_await call;
    // An answer without items is not counted; FinalizePurchaseAndApplyResults then throws for it.
    if (!answer.Items.empty()) ++services_.Stats.Global().Premium->VirtualPurchaseCount;
    // The price was taken on the backend and no balance is read from the answer, so this reload is
    // what brings the local balance up to date.
    engine::Task<> refresh = services_.Inventory.RefreshInventory();
    co_await refresh;
    if (services_.Analytics)
        services_.Analytics->PushActionableEvent(
            "store_purchase_virtual", {{"diamonds_spent", package.PriceAmt}, {"package_id", package.PackageId}});
    engine::Task<PurchaseResult> finished = FinalizePurchaseAndApplyResults(std::move(answer.Items));
    co_return co_await finished;
}

// Takes the purchase by value because the coroutine outlives the callback that hands over an
// orphaned one. Both StartPurchase and HandleOrphanedPurchase end here. An exception before
// FinalizePurchase leaves the purchase open at the app store.
engine::Task<PurchaseResult> PlayfabPremiumStore::CompleteRealMoneyPurchase(platform::AppStorePurchase purchase)
{
    engine::Task<> settle = lifetime_.Guard(engine::Delay(std::chrono::milliseconds(750)));
    co_await settle;
    wire::ConfirmLocalStorePurchaseRequest request;
    request.ProductId = purchase.Product.Id;
    request.TransactionId = purchase.TransactionId;
    request.Signature = purchase.Signature;
    request.CurrencyCode = purchase.Product.IsoCurrencyCode;
    request.LocalPrice = purchase.Product.LocalizedPrice;
    // The offer as it is when the app store answers: an orphaned purchase of an offer no longer hot gets no bonus.
    std::optional<Core::PremiumSpecialOfferHotExtras> hot = HotExtrasOf(purchase.Product.Id);
    if (hot) request.HotTrigger = hot->TriggerType;
    engine::Task<wire::ConfirmLocalStorePurchaseResult> confirm =
        services_.Backend.ConfirmLocalStorePurchase(std::move(request));
    wire::ConfirmLocalStorePurchaseResult confirmed = co_await confirm;
    engine::Task<PurchaseResult> finished = FinalizePurchaseAndApplyResults(std::move(confirmed.Items));
    PurchaseResult result = co_await finished;
    // Only now is the app store told: until then it delivers the purchase again at the next start.
    if (platformStore_) platformStore_->FinalizePurchase(purchase.Product);
    services_.Bus.Fire(RealMoneyPurchaseCompletedSignal{});
    services_.Bus.Fire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::RealMoneyPurchaseCompleted});
    ++services_.Stats.Global().Premium->RealMoneyPurchaseCount;
    if (services_.Analytics) {
        // Null when the catalog does not list the product, for instance an orphaned purchase of a
        // package since removed; value_cents is then 0.
        const PremiumPackageDefinition* package = services_.Catalog.FindPackage(purchase.Product.Id);
        using Privacy = Online::AnalyticalPrivacy;
        Online::GameEventProperties props{{"package_id", purchase.Product.Id, Privacy::Marketing},
                                          {"store_id", purchase.Product.StoreSpecificId, Privacy::Marketing},
                                          {"value_cents", package ? package->PriceAmt : 0, Privacy::Marketing},
                                          {"value_local", purchase.Product.LocalizedPrice, Privacy::Marketing},
                                          {"currency", purchase.Product.IsoCurrencyCode, Privacy::Marketing}};
        services_.Analytics->PushConversionEvent("store_purchase_rm", purchase.Product.LocalizedPrice,
                                                 purchase.Product.IsoCurrencyCode, purchase.TransactionId,
                                                 std::move(props));
    }
    co_return result;
}

// Offers without hot extras, or with 0 or fewer extra diamonds, are passed over even if they sell
// the package. Among the rest, the first in list order that contains the package decides.
std::optional<Core::PremiumSpecialOfferHotExtras> PlayfabPremiumStore::HotExtrasOf(const std::string& packageId) const
{
    for (const auto& offer : specialOffers_) {
        if (!offer || !offer->HotExtras() || offer->HotExtras()->ExtraDiamonds <= 0) continue;
        for (const Core::IPremiumPackage* package : offer->Product().Packages())
            if (package && package->PackageId() == packageId) return offer->HotExtras();
    }
    return std::nullopt;
}

// Accepts exactly one item: an empty answer and one with two or more both throw before anything is
// recorded. An item with uses left is recorded and consumed; one with 0 left is only looked up in
// the catalog. Both then save, schedule a refresh and answer with the package's grant.
engine::Task<PurchaseResult> PlayfabPremiumStore::FinalizePurchaseAndApplyResults(std::vector<wire::ItemInstance> items)
{
    using Code = PremiumShopExceptionCode;
    if (items.empty())
        throw PremiumShopServiceException(PremiumServiceErrorType::InternalError,
                                          Code::FinalizePurchaseAndApplyResultsNoItems,
                                          "No items returned from purchase");
    if (items.size() > 1)
        throw PremiumShopServiceException(PremiumServiceErrorType::InternalError,
                                          Code::FinalizePurchaseAndApplyResultsTooManyItems,
                                          "Too many items returned from purchase");
    const wire::ItemInstance& item = items.front();
    PlayfabPremiumInventoryEntitlement entitlement;
    if (item.RemainingUses == 0) {
        // The app store delivered again a purchase the game took before it quit: recorded and applied then.
        const PremiumPackageDefinition* package = services_.Catalog.FindPackage(item.ItemId);
        if (!package) throw std::out_of_range("The given key '" + item.ItemId + "' was not present in the dictionary.");
        kLog.Information("Purchase of {PackageId}, instance {InstanceId}, was delivered before", item.ItemId,
                         item.ItemInstanceId);
        // Built by hand, since nothing is consumed on this branch. The package was checked for
        // null above because the final line dereferences it.
        entitlement = {item.ItemInstanceId, package};
    } else {
        // Recorded before the first await, so the history already has the purchase if the reload
        // or the consume fails.
        services_.History.AddPurchase(item);
        engine::Task<> refresh = services_.Inventory.RefreshInventory();
        co_await refresh;
        // A hot offer's bonus comes with the pack's diamonds: the backend credits both as it consumes the item.
        engine::Task<PlayfabPremiumInventoryEntitlement> consume =
            services_.Inventory.ConsumeItem(item.ItemInstanceId, true);
        entitlement = co_await consume;
    }
    // Comes after the entitlement is applied, so the save can include it. Nobody waits for the
    // save or the refresh below, so a failure in either does not turn a completed purchase into a
    // failed one.
    services_.Persistence
        .Save(Persistence::CloudSyncMode::SendAccordingToPeriodicTimer,
              Persistence::SerializationThreadMode::MainThread, Persistence::SaveSyncBlockingMode::NonBlocking)
        .Forget();
    services_.Refresher.ScheduleRefresh(false).Forget();
    co_return PurchaseResult(entitlement.Package->PurchaseResult);
}

void PlayfabPremiumStore::HandleOrphanedPurchase(const platform::AppStorePurchase& purchase)
{
    kLog.Debug("Handling orphaned purchase: " + purchase.Product.Id);
    // Nobody waits: a failure ends as an unobserved task error.
    running_.push_back([](PlayfabPremiumStore& self, platform::AppStorePurchase bought) -> engine::Task<> {
        // The store and the purchase are parameters, not captures: the lambda object is gone at
        // the end of the statement, and a coroutine resumed later would read dead captures.
        // Parameters live in the coroutine's frame. The task is kept in running_, where it stays
        // until the store is destroyed.
        engine::Task<PurchaseResult> completed = self.CompleteRealMoneyPurchase(std::move(bought));
        co_await completed;
    }(*this, purchase));
}

// ---- diamond grants and spends ----

engine::Task<bool> PlayfabPremiumStore::TransferDiamonds(int32_t amount, bool grant, std::string reasonName,
                                                         std::string lockText, std::string failureText,
                                                         wire::AddUserVirtualCurrencyRequest grantRequest,
                                                         std::string spendRequestId, bool lockHeld)
{
    // The shared path of grants and spends. Standard exceptions, a lock timeout among them, become
    // a logged warning and false, so callers must check the result. With lockHeld the wait is
    // skipped and the permit stays unacquired, leaving the release to the caller.
    Permit permit{diamondBalanceChangeLock_};
    try {
        if (!lockHeld) {
            // The lock goes with the store and ends its waits then: they must resume nobody of the gone scene.
            engine::Task<bool> locked =
                lifetime_.Guard(diamondBalanceChangeLock_.WaitAsync(DiamondTransferLockTimeout));
            permit.Acquired = co_await locked;
            if (!permit.Acquired) throw std::runtime_error(lockText);
        }
        int32_t balance = 0;
        if (grant) {
            grantRequest.VirtualCurrency = wire::DiamondCurrencyCode;
            grantRequest.Amount = amount;
            grantRequest.Reason = reasonName;
            engine::Task<wire::ModifyUserVirtualCurrencyResult> call =
                services_.Backend.AddDiamonds(std::move(grantRequest));
            balance = (co_await call).Balance;
        } else {
            wire::SubtractUserVirtualCurrencyRequest request;
            request.VirtualCurrency = wire::DiamondCurrencyCode;
            request.Amount = amount;
            request.Reason = reasonName;
            // The id under which a later refund names this spend.
            request.ClientRequestId = spendRequestId;
            engine::Task<wire::ModifyUserVirtualCurrencyResult> call =
                services_.Backend.SubtractDiamonds(std::move(request));
            balance = (co_await call).Balance;
        }
        const std::optional<int32_t> before = services_.Inventory.Diamonds();
        // Takes the balance the backend returned instead of adding the amount locally. If the game
        // shows 100, grants 50 and the backend answers 170, the balance becomes 170, including
        // changes made elsewhere.
        services_.Inventory.UpdateDiamondBalance(balance);
        if (services_.Analytics)
            services_.Analytics->PushTelemetryEvent(
                grant ? "currency_deposit" : "currency_spend",
                {{"type", "diamonds"},
                 {"amount", amount},
                 {"reason", grant ? Economy::LowerSnakeCase(reasonName) : reasonName}});
        // Reached only after the backend call succeeded, so a failed transfer does not change the
        // totals.
        if (grant)
            services_.Stats.Global().Premium->DiamondsReceived += amount;
        else
            services_.Stats.Global().Premium->DiamondsSpent += amount;
        (void)before;
        // The permit is still held during this pause, so the next transfer cannot start until it
        // is over.
        engine::Task<> settle = lifetime_.Guard(engine::Delay(std::chrono::milliseconds(100)));
        co_await settle;
        co_return true;
    } catch (const std::exception& e) {
        // The text is a template filled by position: a new caller must pass one with places for
        // amount, reason and error, in that order.
        kLog.Warning(failureText, amount, reasonName, e.what());
        co_return false;
    }
}

engine::Task<bool> PlayfabPremiumStore::GrantDiamonds(int32_t amount, Core::DiamondGrantReason reason,
                                                      std::string claim)
{
    wire::AddUserVirtualCurrencyRequest request;
    request.Claim = std::move(claim);
    engine::Task<bool> granted = TransferDiamonds(
        amount, true, ReasonName(reason), "Failed to acquired diamond-transfer lock for diamond grant.",
        "Failed to grant {Amount} of diamonds for {Reason}: {Error}", std::move(request), {});
    co_return co_await granted;
}

engine::Task<bool> PlayfabPremiumStore::GrantPackageDiamonds(int32_t amount, std::string itemInstanceId)
{
    engine::Task<bool> granted = GrantItemDiamonds(amount, std::move(itemInstanceId), false);
    co_return co_await granted;
}

// The diamonds are already on the backend, so this makes no backend call and takes no lock. It
// repeats the bookkeeping at the end of TransferDiamonds, balance, telemetry and statistics, and
// has to change together with it.
void PlayfabPremiumStore::PackageDiamondsCredited(int32_t amount, int32_t balance)
{
    services_.Inventory.UpdateDiamondBalance(balance);
    const std::string reason = ReasonName(Core::DiamondGrantReason::PurchasedDiamondPack);
    if (services_.Analytics)
        services_.Analytics->PushTelemetryEvent(
            "currency_deposit",
            {{"type", "diamonds"}, {"amount", amount}, {"reason", Economy::LowerSnakeCase(reason)}});
    services_.Stats.Global().Premium->DiamondsReceived += amount;
}

// The item instance id goes with the request, tying the grant to the item that was consumed.
engine::Task<bool> PlayfabPremiumStore::GrantItemDiamonds(int32_t amount, std::string itemInstanceId, bool lockHeld)
{
    wire::AddUserVirtualCurrencyRequest request;
    request.ItemInstanceId = std::move(itemInstanceId);
    engine::Task<bool> granted = TransferDiamonds(
        amount, true, ReasonName(Core::DiamondGrantReason::PurchasedDiamondPack),
        "Failed to acquired diamond-transfer lock for diamond grant.",
        "Failed to grant {Amount} of diamonds for {Reason}: {Error}", std::move(request), {}, lockHeld);
    co_return co_await granted;
}

engine::Task<bool> PlayfabPremiumStore::SpendDiamonds(int32_t amount, Core::DiamondSpendReason reason)
{
    // Made here and not inside TransferDiamonds, because the same id is needed again below to
    // remember the spend.
    std::string requestId = PremiumBackend::NewRequestId("spend");
    engine::Task<bool> spent =
        TransferDiamonds(amount, false, std::string(Economy::EnumName(reason)),
                         "Failed to acquired diamond-transfer lock for diamond use.",
                         "Failed to spend {Amount} of diamonds for {Reason}: {Error}", {}, requestId);
    const bool done = co_await spent;
    // Only a spend that succeeded can be refunded. The list lives in memory and goes with the
    // store.
    if (done) refundableSpends_.emplace_back(requestId, amount, reason);
    co_return done;
}

engine::Task<bool> PlayfabPremiumStore::RefundDiamonds(int32_t amount, Core::DiamondSpendReason reason)
{
    // The backend gives back only a spend it took: the newest spend of this amount and reason.
    auto it = std::find_if(refundableSpends_.rbegin(), refundableSpends_.rend(), [&](const auto& spend) {
        // Amount and reason must both match exactly. After spends of 50, 50 and 30 for one reason,
        // a refund of 50 takes the second, and a refund of 80 finds nothing and returns false.
        return std::get<1>(spend) == amount && std::get<2>(spend) == reason;
    });
    if (it == refundableSpends_.rend()) {
        kLog.Warning("No spend of {Amount} diamonds for {Reason} to give back", amount,
                     std::string(Economy::EnumName(reason)));
        co_return false;
    }
    wire::AddUserVirtualCurrencyRequest request;
    request.RefundOf = std::get<0>(*it);
    // The id has to be copied out first, as this destroys the entry. A reverse iterator's base
    // lies one past its element, hence the step: for the last of three entries base() is index 3
    // and next(it).base() is index 2. Erasing before the await keeps a second refund from naming
    // the same spend; the entry is not put back if the grant fails.
    refundableSpends_.erase(std::next(it).base());
    engine::Task<bool> granted =
        TransferDiamonds(amount, true, ReasonName(Core::DiamondGrantReason::RefundPurchasable),
                         "Failed to acquired diamond-transfer lock for diamond grant.",
                         "Failed to grant {Amount} of diamonds for {Reason}: {Error}", std::move(request), {});
    co_return co_await granted;
}

} // namespace QMX::Premium
