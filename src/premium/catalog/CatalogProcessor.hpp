#pragma once

/// Turns the working copy of the catalog and the backend store's items into what the shop shows: every package
/// priced from the backend store (diamonds) or the app store (real money), what is not on sale dropped, the
/// visible special offers placed in their categories, and the runtime model built anew.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"

namespace wire {
struct StoreItem;
}

namespace QMX::Premium {

/// One item of the backend store "FullStore", as processing reads it.
struct OnlineCatalogPackage
{
    std::string Id;
    int32_t DiamondPrice = 0;
    int32_t CentPrice = 0;
    bool IsVirtualCurrencyPurchase = false;
    /// "DI" or "RM"; none when the item has neither price.
    std::optional<std::string> Currency;

    static OnlineCatalogPackage FromStoreItem(const wire::StoreItem& item);
    bool operator==(const OnlineCatalogPackage&) const = default;
};

/// The app store's localized price texts of real-money products.
class IAppStorePrices
{
public:
    virtual ~IAppStorePrices() = default;
    /// Throws when the app store does not know the product ("Failed to get price string for product ...").
    virtual std::string GetLocalizedPriceString(const std::string& productId) const = 0;
};

/// What the special-offer rules decided for one visible offer this refresh.
struct ProcessedSpecialOffer
{
    std::optional<std::chrono::system_clock::time_point> ExpirationServerUTC;
    Core::PurchaseLimits Limits;
    /// None when the offer was revealed without a game situation.
    std::optional<Core::PremiumSpecialOfferHotExtras> HotExtras;
    /// Revealed by this refresh.
    bool IsFresh = false;
};

/// The special-offer rules (reveal, hot variants, limits, expiry, cooldown), owned by the store.
class ISpecialOfferProcessor
{
public:
    virtual ~ISpecialOfferProcessor() = default;
    /// The order in which offers are considered: highest priority first, then longest since their last reveal.
    virtual std::vector<const SpecialOfferDefinition*>
    SortByPriorityAndDate(const std::vector<SpecialOfferDefinition>& offers) = 0;
    /// The offer's state when it is visible now; none when it is not.
    virtual std::optional<ProcessedSpecialOffer> Process(const SpecialOfferDefinition& offer) = 0;
};

/// The result of one pass: the categories in catalog order and the special offers in display order.
struct ProcessedCatalog
{
    std::vector<std::shared_ptr<const PremiumCategory>> Categories;
    SpecialOffersChangedArgs Offers;

    const PremiumCategory* FindCategory(std::string_view categoryId) const;
};

class CatalogProcessor
{
public:
    /// `catalog` is the working copy processing changes; `appStore` may be null when there is none (every
    /// real-money package is then dropped with a warning).
    CatalogProcessor(PremiumCatalogDefinition& catalog, ISpecialOfferProcessor& offers, const IAppStorePrices* appStore,
                     PremiumModelContext context);

    /// The whole pass. An id the backend lists twice keeps its first item (with a warning).
    ProcessedCatalog ProcessCatalog(const std::vector<OnlineCatalogPackage>& onlinePackages);
    /// The same from the backend store's items as they came over the wire.
    ProcessedCatalog ProcessCatalog(const std::vector<wire::StoreItem>& storeItems);

    using OnlinePackageMap = std::map<std::string, OnlineCatalogPackage, std::less<>>;
    /// Prices the packages of one product and drops those not on sale.
    void ProcessProduct(PremiumProductDefinition& product, const OnlinePackageMap& online) const;
    SpecialOffersChangedArgs ProcessSpecialOffers(const OnlinePackageMap& online);
    /// Removes products without packages from every category.
    void TrimCatalog();

private:
    PremiumCatalogDefinition& catalog_;
    ISpecialOfferProcessor& offers_;
    const IAppStorePrices* appStore_;
    PremiumModelContext context_;
};

} // namespace QMX::Premium
