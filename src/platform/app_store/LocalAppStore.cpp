/*
 * Plays an app store inside the process: prices come from a map, a dialog asks for the yes, and
 * receipts are signed with a local secret. Initialize comes first, as it fills products_ and sets
 * the listener that hears every outcome; InitiatePurchase then asks the dialog, and a yes leads to
 * Deliver. The list pending_ ties the runs together: the constructor loads it, Deliver and
 * ConfirmPendingPurchase change and save it, and Initialize hands out what is left. Nothing here
 * takes a lock, so calls and dialog answers belong on one thread.
 */
#include "platform/app_store/LocalAppStore.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "wire/LocalStoreReceipt.hpp"

namespace platform {

using nlohmann::json;

const char* AppStorePurchaseFailureName(AppStorePurchaseFailure reason)
{
    switch (reason) {
    case AppStorePurchaseFailure::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case AppStorePurchaseFailure::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case AppStorePurchaseFailure::ProductUnavailable:
        return "ProductUnavailable";
    case AppStorePurchaseFailure::SignatureInvalid:
        return "SignatureInvalid";
    case AppStorePurchaseFailure::UserCancelled:
        return "UserCancelled";
    case AppStorePurchaseFailure::PaymentDeclined:
        return "PaymentDeclined";
    case AppStorePurchaseFailure::DuplicateTransaction:
        return "DuplicateTransaction";
    case AppStorePurchaseFailure::Unknown:
        return "Unknown";
    }
    // Reached when the value matches no case, which a cast from a plain integer can produce.
    return "Unknown";
}

std::string FormatLocalPrice(double price, const std::string& currency)
{
    // A long currency is cut at 63 characters instead of overrunning the buffer. A price of 4.999
    // with "EUR" is rounded to "5.00 EUR".
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", price, currency.c_str());
    return text;
}

LocalAppStore::LocalAppStore(std::map<std::string, LocalStorePrice> prices, std::string secret,
                             std::filesystem::path pendingFile)
    : prices_(std::move(prices)), secret_(std::move(secret)), pendingFile_(std::move(pendingFile))
{
    // Loaded purchases have no signature yet, because the file does not keep it; Initialize signs
    // them before delivery.
    LoadPending();
}

void LocalAppStore::SetConfirmDialog(IAppStoreConfirmDialog* dialog)
{
    // Without this a question left standing when its scene went would refuse every later purchase as pending.
    if (dialog != dialog_) {
        asking_ = false;
        // The old dialog's callback captured the former number, say 3, and finds 4 here, so its
        // answer is ignored.
        ++question_;
    }
    dialog_ = dialog;
}

void LocalAppStore::Initialize(IAppStoreListener& listener, const std::vector<std::string>& productIds)
{
    listener_ = &listener;
    products_.clear();
    for (auto const& id : productIds) {
        auto price = prices_.find(id);
        if (price == prices_.end()) continue;
        products_[id] =
            AppStoreProduct{id, "local." + id, FormatLocalPrice(price->second.Price, price->second.Currency),
                            price->second.Price, price->second.Currency};
    }
    if (secret_.empty()) {
        listener.OnInitializeFailed(AppStoreInitFailure::AppNotKnown, "The store has no key to sign receipts");
        return;
    }
    // Comes before the redelivery so that the listener already holds the controller it needs to
    // confirm a purchase.
    listener.OnInitialized(*this);
    // A purchase paid in an earlier run and never confirmed is delivered again, signed anew. From a copy: the
    // listener may confirm a purchase while it hears of it, which takes it off the list.
    for (auto& purchase : pending_)
        purchase.Signature = wire::LocalStoreReceiptSignature(secret_, purchase.Product.Id, purchase.TransactionId);
    const std::vector<AppStorePurchase> delivered = pending_;
    for (const AppStorePurchase& purchase : delivered)
        listener.ProcessPurchase(purchase);
}

// The pointer leads into products_, which Initialize clears: copy the product if it must outlast
// that call.
const AppStoreProduct* LocalAppStore::Product(const std::string& productId) const
{
    auto it = products_.find(productId);
    return it == products_.end() ? nullptr : &it->second;
}

std::vector<AppStoreProduct> LocalAppStore::Products() const
{
    std::vector<AppStoreProduct> out;
    for (auto const& [id, product] : products_)
        out.push_back(product);
    return out;
}

void LocalAppStore::InitiatePurchase(const std::string& productId)
{
    const AppStoreProduct* product = Product(productId);
    if (!listener_) return;
    if (!product) {
        listener_->OnPurchaseFailed(AppStoreProduct{productId, {}, {}, 0, {}},
                                    AppStorePurchaseFailure::ProductUnavailable);
        return;
    }
    // One unconfirmed purchase per product at most, since ConfirmPendingPurchase finds it by
    // product id alone.
    for (auto const& purchase : pending_)
        if (purchase.Product.Id == productId) {
            listener_->OnPurchaseFailed(*product, AppStorePurchaseFailure::ExistingPurchasePending);
            return;
        }
    // One question stands at a time, whatever its product. With "gems" being asked, a request for
    // "coins" fails as ExistingPurchasePending; with no dialog set it fails as
    // PurchasingUnavailable.
    if (!dialog_ || asking_) {
        listener_->OnPurchaseFailed(*product, asking_ ? AppStorePurchaseFailure::ExistingPurchasePending
                                                      : AppStorePurchaseFailure::PurchasingUnavailable);
        return;
    }
    // Both asking_ and question_ are set before Ask, so a dialog that answers inside the call
    // still passes the callback's check. The product is copied because the pointer may not last
    // until the answer.
    asking_ = true;
    AppStoreProduct asked = *product;
    const uint64_t question = ++question_;
    dialog_->Ask(asked, [this, asked, question](bool buy) {
        if (question != question_ || !asking_) return; // its dialog went, or it was answered already
        // Cleared before the listener is called, so it can start another purchase from its
        // callback.
        asking_ = false;
        // Forget may have run while the dialog was open, and Deliver uses listener_ without
        // checking it.
        if (!listener_) return;
        if (buy)
            Deliver(asked);
        else
            listener_->OnPurchaseFailed(asked, AppStorePurchaseFailure::UserCancelled);
    });
}

void LocalAppStore::Deliver(const AppStoreProduct& product)
{
    // Unique across runs and players of this machine: time, a counter and a random part.
    static std::mt19937_64 random{std::random_device{}()};
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The result looks like "LT.1700000000000.1.42". The counter starts again in each run, so the
    // other two parts tell runs apart.
    std::string transaction = "LT." + std::to_string(ms) + "." + std::to_string(++transactionCounter_) + "." +
                              std::to_string(random() % 1000000007ULL);
    AppStorePurchase purchase{product, transaction, wire::LocalStoreReceiptSignature(secret_, product.Id, transaction)};
    // Listed and saved before the listener hears of it: a confirmation from inside ProcessPurchase
    // finds the entry, and a run that ends there leaves it on file for the next Initialize.
    pending_.push_back(purchase);
    SavePending();
    listener_->ProcessPurchase(purchase);
}

void LocalAppStore::ConfirmPendingPurchase(const std::string& productId)
{
    // An id that is not pending changes nothing and writes no file.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->Product.Id == productId) {
            pending_.erase(it);
            SavePending();
            return;
        }
}

void LocalAppStore::SavePending() const
{
    if (pendingFile_.empty()) return;
    json list = json::array();
    for (auto const& p : pending_)
        list.push_back({{"ProductId", p.Product.Id},
                        {"StoreSpecificId", p.Product.StoreSpecificId},
                        {"PriceText", p.Product.LocalizedPriceString},
                        {"Price", p.Product.LocalizedPrice},
                        {"Currency", p.Product.IsoCurrencyCode},
                        {"TransactionId", p.TransactionId}});
    // The list goes to a side file that then replaces the real one, so an interrupted write does
    // not leave half a list under the real name. The inner block closes the stream before the
    // rename.
    std::filesystem::path temp = pendingFile_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << list.dump();
    }
    std::error_code ec;
    std::filesystem::rename(temp, pendingFile_, ec);
}

void LocalAppStore::LoadPending()
{
    if (pendingFile_.empty()) return;
    std::ifstream in(pendingFile_);
    if (!in) return;
    // With exceptions off, unreadable text gives a discarded value, which fails the array test
    // below.
    json list = json::parse(in, nullptr, false);
    if (!list.is_array()) return; // a damaged file holds nothing the store can vouch for
    for (auto const& p : list) {
        if (!p.is_object()) continue;
        AppStorePurchase purchase;
        purchase.Product = AppStoreProduct{p.value("ProductId", ""), p.value("StoreSpecificId", ""),
                                           p.value("PriceText", ""), p.value("Price", 0.0), p.value("Currency", "")};
        purchase.TransactionId = p.value("TransactionId", "");
        // Confirming needs the product id and signing needs both, so an entry lacking either is
        // dropped.
        if (!purchase.Product.Id.empty() && !purchase.TransactionId.empty()) pending_.push_back(purchase);
    }
}

} // namespace platform
