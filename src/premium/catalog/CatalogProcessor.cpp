/*
 * Merges the backend store's prices into the game's premium catalog and builds the categories and
 * special offers to display. Products are priced first, then offers are placed into their
 * categories, then products without packages are dropped, and only then are the category models
 * built from what is left. All of this edits the catalog definition in place, so a package removed
 * in one run is missing from later runs on the same definition.
 */
#include "premium/catalog/CatalogProcessor.hpp"

#include <algorithm>

#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "wire/StoreItems.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumStore"};

// Matches by address, not by Id, so another product with the same Id stays.
void RemoveProduct(PremiumCategoryDefinition& category, const PremiumProductDefinition* product)
{
    std::erase_if(category.Products, [product](const auto& p) { return p.get() == product; });
}

std::optional<std::string> StickerText(const SpecialOfferDefinition& offer, const engine::Localization& texts)
{
    if (offer.StickerText.IsEmpty()) return std::nullopt;
    // A parameter of 0 means the text takes none, so a sticker cannot show the number 0 this way.
    if (offer.StickerParam == 0) return texts.Get(offer.StickerText.TableName(), offer.StickerText.Key());
    return texts.Format(offer.StickerText.TableName(), offer.StickerText.Key(), offer.StickerParam);
}

} // namespace

OnlineCatalogPackage OnlineCatalogPackage::FromStoreItem(const wire::StoreItem& item)
{
    OnlineCatalogPackage package;
    package.Id = item.ItemId;
    const auto price = [&item](const char* code) -> std::optional<int32_t> {
        const auto it = item.VirtualCurrencyPrices.find(code);
        if (it == item.VirtualCurrencyPrices.end()) return std::nullopt;
        // Caps the unsigned price at the largest int32_t: 3000000000 becomes 2147483647 instead of
        // a negative number.
        return static_cast<int32_t>(std::min<uint32_t>(it->second, INT32_MAX));
    };
    const std::optional<int32_t> diamonds = price(wire::DiamondCurrencyCode);
    const std::optional<int32_t> cents = price(wire::RealMoneyCurrencyCode);
    package.DiamondPrice = diamonds.value_or(0);
    package.CentPrice = cents.value_or(0);
    package.IsVirtualCurrencyPurchase = diamonds.has_value();
    // Diamonds win when an item has both prices, even at a price of 0. With neither, the currency
    // stays unset and ProcessProduct treats the package as a real-money one.
    if (diamonds)
        package.Currency = wire::DiamondCurrencyCode;
    else if (cents)
        package.Currency = wire::RealMoneyCurrencyCode;
    return package;
}

const PremiumCategory* ProcessedCatalog::FindCategory(std::string_view categoryId) const
{
    for (const auto& category : Categories)
        if (category->CategoryId() == categoryId) return category.get();
    return nullptr;
}

// The catalog, the offer processor and the app store are kept by reference or pointer and must
// outlive this object. `appStore` may be null; real-money packages are then removed.
CatalogProcessor::CatalogProcessor(PremiumCatalogDefinition& catalog, ISpecialOfferProcessor& offers,
                                   const IAppStorePrices* appStore, PremiumModelContext context)
    : catalog_(catalog), offers_(offers), appStore_(appStore), context_(std::move(context))
{}

ProcessedCatalog CatalogProcessor::ProcessCatalog(const std::vector<wire::StoreItem>& storeItems)
{
    std::vector<OnlineCatalogPackage> packages;
    packages.reserve(storeItems.size());
    for (const wire::StoreItem& item : storeItems)
        packages.push_back(OnlineCatalogPackage::FromStoreItem(item));
    return ProcessCatalog(packages);
}

ProcessedCatalog CatalogProcessor::ProcessCatalog(const std::vector<OnlineCatalogPackage>& onlinePackages)
{
    kLog.Debug("Processing store catalog.");
    OnlinePackageMap online;
    for (const OnlineCatalogPackage& package : onlinePackages)
        if (!online.emplace(package.Id, package).second)
            kLog.Warning("The backend store lists {PackageId} twice; the first item is kept.", package.Id);

    for (auto category = catalog_.Categories.rbegin(); category != catalog_.Categories.rend(); ++category)
        for (auto product = category->Products.rbegin(); product != category->Products.rend(); ++product)
            if (*product) ProcessProduct(**product, online);

    ProcessedCatalog result;
    // Offers come before trimming because they can move products between lists, and both come
    // before the category models, which are built from the finished lists.
    result.Offers = ProcessSpecialOffers(online);
    TrimCatalog();
    for (const auto& category : catalog_.Categories)
        result.Categories.push_back(std::make_shared<PremiumCategory>(category, context_));
    return result;
}

void CatalogProcessor::ProcessProduct(PremiumProductDefinition& product, const OnlinePackageMap& online) const
{
    // Runs backwards so that an erase shifts only packages already visited. The test happens
    // before the decrement, so three packages give 2, 1, 0 and an empty list gives no pass,
    // without the unsigned index wrapping.
    for (size_t i = product.Packages.size(); i-- > 0;) {
        PremiumPackageDefinition& package = *product.Packages[i];
        const auto it = online.find(package.PackageId);
        if (it == online.end()) {
            product.Packages.erase(product.Packages.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const OnlineCatalogPackage& item = it->second;
        package.PriceAmt = item.IsVirtualCurrencyPurchase ? item.DiamondPrice : item.CentPrice;
        package.PriceCurrency = item.Currency.value_or("");
        if (item.IsVirtualCurrencyPurchase) {
            package.PriceString = std::to_string(item.DiamondPrice);
            continue;
        }
        // A missing store, a missing platform id and a failed price lookup all end in the same
        // handler, which removes the package.
        try {
            const std::optional<std::string> platformId = package.RealMoneyPurchasePlatformId();
            if (!appStore_ || !platformId)
                throw std::runtime_error("Failed to get price string for product " + package.PackageId);
            package.PriceString = appStore_->GetLocalizedPriceString(*platformId);
        } catch (const std::exception&) {
            // Logged before the erase, since `package` refers to the entry about to be removed.
            kLog.Warning("Skipping expected real-money purchase that is missing on platform store: {PackageId}",
                         package.PackageId);
            product.Packages.erase(product.Packages.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

SpecialOffersChangedArgs CatalogProcessor::ProcessSpecialOffers(const OnlinePackageMap& online)
{
    kLog.Debug("Processing {SpecialCount} special offers.", static_cast<int64_t>(catalog_.Specials.size()));
    struct Visible
    {
        const SpecialOfferDefinition* Offer;
        ProcessedSpecialOffer State;
    };
    std::vector<Visible> visible;
    for (const SpecialOfferDefinition* offer : offers_.SortByPriorityAndDate(catalog_.Specials)) {
        if (!offer || !offer->Product) continue;
        PremiumCategoryDefinition* category = nullptr;
        // There is no early exit, so the last category with a matching Id is the one used.
        for (auto& c : catalog_.Categories)
            if (c.Id == offer->CategoryParent) category = &c;
        // Validation reports an offer hosted by no category; the offer still shows, in no category.
        if (!category)
            kLog.Error("Special offer {OfferId} names no category {CategoryId}.", offer->Id, offer->CategoryParent);

        std::optional<ProcessedSpecialOffer> state = offers_.Process(*offer);
        // Removed whether or not the offer is visible: a hidden offer's product leaves the
        // category, and a visible one is put back below exactly once.
        if (category) RemoveProduct(*category, offer->Product.get());
        if (!state) continue;
        // A product that also stood in a category was priced in the first pass. Repeating it gives
        // the same result from the same map, and an offer's product that stood in no category gets
        // its prices only here.
        ProcessProduct(*offer->Product, online);
        if (category) {
            // Each insert goes to the very front, so offers A then B end up as B, A; appended ones
            // keep the order A, B.
            if (offer->MoveToFront)
                category->Products.insert(category->Products.begin(), offer->Product);
            else
                category->Products.push_back(offer->Product);
        }
        offer->Product->ExpirationDateServerUTC = state->ExpirationServerUTC;
        visible.push_back({offer, std::move(*state)});
    }
    // Highest priority first, and ties keep the order from SortByPriorityAndDate: priorities 5, 9,
    // 5 become 9, 5, 5 with the two fives in their earlier order.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Visible& a, const Visible& b) { return a.Offer->Priority > b.Offer->Priority; });

    SpecialOffersChangedArgs args;
    for (const Visible& v : visible) {
        const SpecialOfferDefinition& d = *v.Offer;
        PremiumSpecialOffer::Values values{d.Id,
                                           d.PromoImage,
                                           d.ShowcaseWindowType,
                                           d.NotificationImage,
                                           d.NotificationType,
                                           d.Priority,
                                           StickerText(d, context_.Texts),
                                           v.State.Limits,
                                           v.State.HotExtras};
        auto offer = std::make_shared<PremiumSpecialOffer>(std::move(values),
                                                           std::make_unique<PremiumProduct>(*d.Product, context_));
        args.AllSpecialOffers.push_back(offer);
        // A fresh offer is in both lists as the same shared object, not as a copy.
        if (v.State.IsFresh) {
            args.NewSpecialOffers.push_back(offer);
            kLog.Debug("Special offer for {ProductId} is active and freshly revealed.", d.Product->Id);
        } else {
            kLog.Debug("Special offer for {ProductId} is active.", d.Product->Id);
        }
    }
    return args;
}

// Removes null products as well as those left without packages. The categories themselves stay,
// even when empty.
void CatalogProcessor::TrimCatalog()
{
    for (auto& category : catalog_.Categories)
        std::erase_if(category.Products, [](const auto& product) { return !product || product->Packages.empty(); });
}

} // namespace QMX::Premium
