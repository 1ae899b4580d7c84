#pragma once

/// The desktop's emulated app store: sells the consumable products it was initialised with at its own local
/// prices, asks the person through its own confirm dialog, delivers a signed receipt, and keeps a delivered
/// purchase pending (also across runs) until the game confirms it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Why initialisation failed, numbered as the app stores number them.
enum class AppStoreInitFailure : int32_t
{
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2,
};

/// Why a purchase failed, numbered as the app stores number them.
enum class AppStorePurchaseFailure : int32_t
{
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

const char* AppStorePurchaseFailureName(AppStorePurchaseFailure reason);

/// A product with the store's metadata: its price text, price and currency in the local currency.
struct AppStoreProduct
{
    std::string Id;
    std::string StoreSpecificId;
    std::string LocalizedPriceString;
    double LocalizedPrice = 0;
    std::string IsoCurrencyCode;
};

/// A delivered purchase: the product, the store's transaction id and the receipt signature the backend checks.
struct AppStorePurchase
{
    AppStoreProduct Product;
    std::string TransactionId;
    std::string Signature;
};

/// The store's controller once initialised.
class IAppStoreController
{
public:
    virtual ~IAppStoreController() = default;
    virtual const AppStoreProduct* Product(const std::string& productId) const = 0;
    virtual std::vector<AppStoreProduct> Products() const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    /// Finishes a delivered purchase; it is not delivered again.
    virtual void ConfirmPendingPurchase(const std::string& productId) = 0;
};

/// The store calls its listener back on the thread that asked it (the main thread).
class IAppStoreListener
{
public:
    virtual ~IAppStoreListener() = default;
    virtual void OnInitialized(IAppStoreController& controller) = 0;
    virtual void OnInitializeFailed(AppStoreInitFailure reason, const std::string& message) = 0;
    /// A delivered purchase; it stays pending until confirmed.
    virtual void ProcessPurchase(const AppStorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const AppStoreProduct& product, AppStorePurchaseFailure reason) = 0;
};

/// The store's own confirm dialog: shown over the game, answered by the person with Buy or Cancel.
class IAppStoreConfirmDialog
{
public:
    virtual ~IAppStoreConfirmDialog() = default;
    virtual void Ask(const AppStoreProduct& product, std::function<void(bool buy)> answer) = 0;
};

/// One local price of the store's price list.
struct LocalStorePrice
{
    double Price = 0;
    std::string Currency;
};

class LocalAppStore final : public IAppStoreController
{
public:
    /// `prices` is the store's price list by product id; `secret` signs receipts; `pendingFile` keeps delivered,
    /// unconfirmed purchases (empty keeps them in memory only).
    LocalAppStore(std::map<std::string, LocalStorePrice> prices, std::string secret, std::filesystem::path pendingFile);

    /// The dialog is the game's: set once its UI exists. Without one every purchase fails as unavailable. A
    /// question the old dialog still stood on goes with it: its answer, should one still come, is not heard.
    void SetConfirmDialog(IAppStoreConfirmDialog* dialog);

    /// Registers the products; the listener hears of success (products the price list lacks are left out) or
    /// failure at once, then of every purchase still pending from an earlier run.
    void Initialize(IAppStoreListener& listener, const std::vector<std::string>& productIds);
    /// A listener going away says so: the store outlives the scenes whose listeners it calls, and until the next
    /// one registers, purchases fail quietly and a dialog's late answer goes nowhere.
    void Forget(const IAppStoreListener& listener)
    {
        if (listener_ == &listener) listener_ = nullptr;
    }

    const AppStoreProduct* Product(const std::string& productId) const override;
    std::vector<AppStoreProduct> Products() const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& productId) override;

    std::vector<AppStorePurchase> PendingPurchases() const { return pending_; }

private:
    void Deliver(const AppStoreProduct& product);
    void SavePending() const;
    void LoadPending();

    std::map<std::string, LocalStorePrice> prices_;
    std::string secret_;
    std::filesystem::path pendingFile_;
    IAppStoreConfirmDialog* dialog_ = nullptr;
    IAppStoreListener* listener_ = nullptr;
    std::map<std::string, AppStoreProduct> products_;
    std::vector<AppStorePurchase> pending_;
    bool asking_ = false;
    uint64_t question_ = 0; // the question standing, or the last one asked
    uint64_t transactionCounter_ = 0;
};

/// The price text of a local price: "4.99 EUR".
std::string FormatLocalPrice(double price, const std::string& currency);

} // namespace platform
