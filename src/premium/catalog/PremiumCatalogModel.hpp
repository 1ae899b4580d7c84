#pragma once

/// The read-only picture of the store that views and the store service hand out, built from the processed catalog
/// on every refresh: categories, products, packages with their prices, contents and the visible special offers.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "engine/signals/Event.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {
class CurrencyDefinitions;
}

namespace QMX::Premium {

/// What building the model reads besides the definitions.
struct PremiumModelContext
{
    const engine::Localization& Texts;
    const Economy::CurrencyDefinitions& Currencies;
    /// The server clock expirations are compared with.
    std::function<std::chrono::system_clock::time_point()> Now;
    /// The picture of an item or vehicle that has none of its own.
    std::string MissingIconFallback;
    /// A vehicle's description as a reward, computed when shown; none leaves it empty.
    std::function<std::string(const PremiumVehicleDefinition&)> VehicleDescription;
};

class PremiumPackagePrice final : public Core::IPackagePrice
{
public:
    PremiumPackagePrice(int32_t price, std::string displayPrice, std::string discountedDisplayPrice,
                        Core::PaymentCurrencyType currency);
    /// From the prices processing wrote into the definition; a price currency other than "DI" or "RM" throws
    /// Core::ArgumentOutOfRangeError on "PriceCurrency".
    explicit PremiumPackagePrice(const PremiumPackageDefinition& definition);

    int32_t Price() const override { return price_; }
    const std::string& DisplayPrice() const override { return display_; }
    const std::string& DiscountedDisplayPrice() const override { return discounted_; }
    Core::PaymentCurrencyType GetPaymentCurrencyType() const override { return currency_; }

    /// The inline sprite tag diamond prices are shown with.
    static std::string DiamondTag();

private:
    int32_t price_;
    std::string display_;
    std::string discounted_;
    Core::PaymentCurrencyType currency_;
};

class PremiumPackage final : public Core::IPremiumPackage
{
public:
    PremiumPackage(const PremiumPackageDefinition& definition, const PremiumModelContext& context);

    const std::string& PackageId() const override { return packageId_; }
    const std::string& Name() const override { return name_; }
    const std::string& Description() const override { return description_; }
    const std::string& Sticker() const override { return sticker_; }
    const std::string& PackageIcon() const override { return icon_; }
    const Core::IPackagePrice& PackagePrice() const override { return price_; }
    const PremiumGrantDefinition* PurchaseResult() const { return purchaseResult_; }

    /// For views that show a count of purchases left; nothing raises it yet.
    engine::Event<const PremiumPackage&, std::optional<int32_t>> OnAvailablePurchasesCountChanged;

private:
    std::string packageId_;
    std::string name_;
    std::string description_;
    std::string sticker_;
    std::string icon_;
    PremiumPackagePrice price_;
    const PremiumGrantDefinition* purchaseResult_;
};

class PremiumContentItem final : public Core::IPremiumContentItem
{
public:
    PremiumContentItem(std::string icon, float rollChance, std::string name, int32_t amount,
                       std::optional<int32_t> durationDays, std::function<std::string()> description);

    std::string ItemIcon() const override { return icon_; }
    float RollChance() const override { return rollChance_; }
    std::string Name() const override { return name_; }
    int32_t Amount() const override { return amount_; }
    std::optional<int32_t> DurationDays() const override { return durationDays_; }
    std::string Description() const override { return description_ ? description_() : std::string(); }

private:
    std::string icon_;
    float rollChance_;
    std::string name_;
    int32_t amount_;
    std::optional<int32_t> durationDays_;
    std::function<std::string()> description_;
};

class PremiumDropStashData final : public Core::IPremiumDropStashData
{
public:
    PremiumDropStashData(std::string title, std::string normalIcon, std::string openedIcon)
        : title_(std::move(title)), normal_(std::move(normalIcon)), opened_(std::move(openedIcon))
    {}
    const std::string& DropStashTitle() const override { return title_; }
    const std::string& DropStashNormalIcon() const override { return normal_; }
    const std::string& DropStashOpenedIcon() const override { return opened_; }

private:
    std::string title_;
    std::string normal_;
    std::string opened_;
};

class PremiumContent final : public Core::IPremiumContent
{
public:
    using ItemList = std::vector<std::shared_ptr<const Core::IPremiumContentItem>>;

    PremiumContent(std::unique_ptr<PremiumDropStashData> stash, int32_t rolledItemsCount, ItemList items);

    /// Every currency, then every item, then every vehicle of the grant, all guaranteed; boxes are not listed.
    static std::unique_ptr<PremiumContent> FromGrantDescriptor(const PremiumGrantDefinition& grant,
                                                               const PremiumModelContext& context);
    /// The box's entries with the chances the shop shows.
    static std::unique_ptr<PremiumContent> FromStashDefinition(const PremiumDropStashDataDefinition& stash,
                                                               const PremiumModelContext& context);

    const Core::IPremiumDropStashData* DropStashData() const override { return stash_.get(); }
    int32_t RolledItemsCount() const override { return rolledItemsCount_; }
    const ItemList& Items() const override { return items_; }

private:
    std::unique_ptr<PremiumDropStashData> stash_;
    int32_t rolledItemsCount_;
    ItemList items_;
};

class PremiumProduct final : public Core::IPremiumProduct
{
public:
    PremiumProduct(const PremiumProductDefinition& definition, const PremiumModelContext& context);

    const std::string& ProductId() const override { return productId_; }
    const Core::IPremiumContent* ProductContent() const override { return content_.get(); }
    std::vector<const Core::IPremiumPackage*> Packages() const override;
    const std::vector<std::unique_ptr<PremiumPackage>>& PremiumPackages() const { return packages_; }
    const std::string& Name() const override { return name_; }
    const std::string& Description() const override { return description_; }
    const std::string& ProductIcon() const override { return icon_; }
    bool IsExpired() const override;
    std::optional<TimePoint> ExpirationDateServerUTC() const override { return expiration_; }

private:
    std::string productId_;
    std::unique_ptr<PremiumContent> content_;
    std::vector<std::unique_ptr<PremiumPackage>> packages_;
    std::string name_;
    std::string description_;
    std::string icon_;
    std::optional<TimePoint> expiration_;
    std::function<TimePoint()> now_;
};

/// The price a product card shows: its one package's, or "cheapest - dearest" over several (the dearest as a plain
/// number of diamonds, or as its price text for real money).
std::string ResolvePriceLabel(const Core::IPremiumProduct& product);

class PremiumCategory final : public Core::IPremiumCategory
{
public:
    PremiumCategory(const PremiumCategoryDefinition& definition, const PremiumModelContext& context);
    PremiumCategory(std::string categoryId, std::string name, std::vector<std::unique_ptr<PremiumProduct>> products);

    const std::string& CategoryId() const override { return categoryId_; }
    const std::string& Name() const override { return name_; }
    std::vector<const Core::IPremiumProduct*> Products() const override;

private:
    std::string categoryId_;
    std::string name_;
    std::vector<std::unique_ptr<PremiumProduct>> products_;
};

class PremiumSpecialOffer final : public Core::IPremiumSpecialOffer
{
public:
    struct Values
    {
        std::string Id;
        std::string PromoImage;
        Core::SpecialOfferWindowVariant WindowVariant = Core::SpecialOfferWindowVariant::StarterPack;
        std::string NotificationImage;
        Core::NotificationVariant NotificationVariant = Core::NotificationVariant::Regular;
        int32_t OfferPriority = 0;
        std::optional<std::string> StickerText;
        Core::PurchaseLimits Limits;
        std::optional<Core::PremiumSpecialOfferHotExtras> HotExtras;
    };

    PremiumSpecialOffer(Values values, std::unique_ptr<PremiumProduct> product);

    const std::string& Id() const override { return values_.Id; }
    const std::string& PromoImage() const override { return values_.PromoImage; }
    Core::SpecialOfferWindowVariant WindowVariant() const override { return values_.WindowVariant; }
    const std::string& NotificationImage() const override { return values_.NotificationImage; }
    Core::NotificationVariant GetNotificationVariant() const override { return values_.NotificationVariant; }
    const Core::IPremiumProduct& Product() const override { return *product_; }
    int32_t OfferPriority() const override { return values_.OfferPriority; }
    const std::optional<std::string>& StickerText() const override { return values_.StickerText; }
    const Core::PurchaseLimits& GetPurchaseLimits() const override { return values_.Limits; }
    const std::optional<Core::PremiumSpecialOfferHotExtras>& HotExtras() const override { return values_.HotExtras; }

private:
    Values values_;
    std::unique_ptr<PremiumProduct> product_;
};

/// The argument of the store's special-offers-changed event: every visible offer, and those this refresh revealed.
struct SpecialOffersChangedArgs
{
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> AllSpecialOffers;
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> NewSpecialOffers;
};

} // namespace QMX::Premium
