/*
 * Builds the shop's display objects from catalog definitions, top down: a category builds its
 * products, and a product builds its packages and its content, which is a flat list of items. The
 * same context is passed all the way down for texts, currencies, the clock and the fallback icon.
 * Names and prices become finished strings during construction, while currency and vehicle
 * descriptions and the expiry check are worked out when asked for. Those late calls and the stored
 * grant pointers reach back into the localization tables and the definitions, so both must outlive
 * the objects built here. A negative roll chance marks an item as guaranteed throughout.
 */
#include "premium/catalog/PremiumCatalogModel.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "premium/catalog/PremiumStringFormatter.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumCatalog"};

constexpr auto SpriteTags = PremiumStringFormatter::Mode::SpriteTags;

// An unset text becomes an empty string without a look-up in the tables.
std::string Translate(const LocalizedText& text, const engine::Localization& texts)
{
    return text.IsEmpty() ? std::string() : text.GetLocalizedString(texts);
}

// Translates first and formats second, so placeholders are resolved in the localized wording. The
// grant supplies the values for them and may be null when no single grant applies.
std::string ShopText(const LocalizedText& text, const PremiumModelContext& context, const PremiumGrantDefinition* grant)
{
    return PremiumStringFormatter::Format(Translate(text, context.Texts), SpriteTags, grant);
}

std::string Or(const std::string& icon, const std::string& fallback)
{
    return icon.empty() ? fallback : icon;
}

// Icon and name are fixed now, but the description is looked up on each request. The callback
// holds a reference to the localization, not a copy.
std::shared_ptr<const Core::IPremiumContentItem> CurrencyItem(const PremiumPurchaseCurrencyContentDefinition& currency,
                                                              float chance, const PremiumModelContext& context)
{
    const engine::Localization& texts = context.Texts;
    const Core::CurrencyType type = currency.CurrencyType;
    return std::make_shared<PremiumContentItem>(
        Economy::CurrencyPresentation::GetCurrencyIcon(type, context.Currencies), chance,
        Economy::CurrencyPresentation::GetCurrencyName(type, texts), currency.Amount, std::nullopt,
        [&texts, type] { return Economy::CurrencyPresentation::GetCurrencyDescription(type, texts); });
}

// A reference without a definition still yields an item, with the fallback icon and empty texts,
// so its amount and chance stay visible.
std::shared_ptr<const Core::IPremiumContentItem> PremiumItem(const PremiumPurchaseItemContentDefinition& item,
                                                             float chance, const PremiumModelContext& context)
{
    std::string icon = context.MissingIconFallback;
    std::string name;
    std::string description;
    if (const PremiumItemDefinition* definition = item.ItemDefinition) {
        icon = Or(definition->ItemIcon, context.MissingIconFallback);
        name = Translate(definition->ItemName, context.Texts);
        description = Translate(definition->ItemDescription, context.Texts);
    }
    std::optional<int32_t> days;
    // Durations are in hours and are cut down to whole days: 36 hours gives 1 and 12 hours gives
    // 0. A timed item therefore always carries a value, even 0, while an empty optional means it
    // is not timed.
    if (item.Expiration == PremiumItemExpiration::Timed)
        days = static_cast<int32_t>(std::trunc(item.ItemDuration / 24.0));
    // Unlike for currencies and vehicles, the description is already translated and the callback
    // owns a copy of it.
    return std::make_shared<PremiumContentItem>(std::move(icon), chance, std::move(name), item.Amount(), days,
                                                [description] { return description; });
}

std::shared_ptr<const Core::IPremiumContentItem> VehicleItem(const PremiumVehicleDefinition* vehicle, float chance,
                                                             const PremiumModelContext& context)
{
    // A null vehicle keeps its place in the list as a nameless entry with the fallback icon. The
    // null callback makes its description empty.
    if (!vehicle)
        return std::make_shared<PremiumContentItem>(context.MissingIconFallback, chance, std::string(), 1, std::nullopt,
                                                    nullptr);
    // The callback is copied so that it does not depend on the context's lifetime. The vehicle is
    // captured as a plain pointer, so its definition has to stay alive as long as the item.
    auto describe = context.VehicleDescription;
    return std::make_shared<PremiumContentItem>(
        Or(vehicle->Icon, context.MissingIconFallback), chance, Translate(vehicle->Name, context.Texts), 1,
        std::nullopt, [describe, vehicle] { return describe ? describe(*vehicle) : std::string(); });
}

} // namespace

PremiumPackagePrice::PremiumPackagePrice(int32_t price, std::string displayPrice, std::string discountedDisplayPrice,
                                         Core::PaymentCurrencyType currency)
    : price_(price), display_(std::move(displayPrice)), discounted_(std::move(discountedDisplayPrice)),
      currency_(currency)
{}

PremiumPackagePrice::PremiumPackagePrice(const PremiumPackageDefinition& definition)
    : price_(definition.PriceAmt), currency_(Core::PaymentCurrencyType::Diamonds)
{
    if (definition.PriceCurrency == DiamondsCode)
        currency_ = Core::PaymentCurrencyType::Diamonds;
    else if (definition.PriceCurrency == RealMoneyCode)
        currency_ = Core::PaymentCurrencyType::RealMoney;
    else
        throw Core::ArgumentOutOfRangeError("PriceCurrency");

    // Real money shows the prepared price text as it is and leaves the discounted text empty. The
    // numeric price is still kept, because the price label sorts by it.
    if (currency_ == Core::PaymentCurrencyType::RealMoney) {
        display_ = definition.PriceString;
        return;
    }
    display_ = DiamondTag() + " " + std::to_string(price_);
    // A design price in another currency has no diamond baseline, so nothing to show as discounted.
    const auto baseline = definition.BaselinePlayfabStorePricingData();
    // The discounted text holds the higher baseline price, not the reduced one. With a price of 80
    // and a baseline of 100, the display price ends in 80 and the discounted text in 100. An equal
    // or lower baseline leaves it empty.
    if (const auto it = baseline.find(std::string(DiamondsCode));
        it != baseline.end() && static_cast<int64_t>(price_) < static_cast<int64_t>(it->second))
        discounted_ = DiamondTag() + " " + std::to_string(it->second);
}

std::string PremiumPackagePrice::DiamondTag()
{
    return Core::TextSpriteUtils::BuildSpriteTag("TextIcons", "premium");
}

// All three texts are formatted with the package's own grant. The grant is kept as a non-owning
// pointer into the definitions.
PremiumPackage::PremiumPackage(const PremiumPackageDefinition& definition, const PremiumModelContext& context)
    : packageId_(definition.PackageId), name_(ShopText(definition.Name, context, definition.PurchaseResult)),
      description_(ShopText(definition.Description, context, definition.PurchaseResult)),
      sticker_(ShopText(definition.Sticker, context, definition.PurchaseResult)), icon_(definition.Icon),
      price_(definition), purchaseResult_(definition.PurchaseResult)
{}

PremiumContentItem::PremiumContentItem(std::string icon, float rollChance, std::string name, int32_t amount,
                                       std::optional<int32_t> durationDays, std::function<std::string()> description)
    : icon_(std::move(icon)), rollChance_(rollChance), name_(std::move(name)), amount_(amount),
      durationDays_(durationDays), description_(std::move(description))
{}

PremiumContent::PremiumContent(std::unique_ptr<PremiumDropStashData> stash, int32_t rolledItemsCount, ItemList items)
    : stash_(std::move(stash)), rolledItemsCount_(rolledItemsCount), items_(std::move(items))
{}

// The -1 passed for every chance, and for the rolled count, means that nothing is drawn. The null
// stash tells a plain grant apart from a box.
std::unique_ptr<PremiumContent> PremiumContent::FromGrantDescriptor(const PremiumGrantDefinition& grant,
                                                                    const PremiumModelContext& context)
{
    ItemList items;
    for (const auto& currency : grant.Currencies)
        items.push_back(CurrencyItem(currency, -1, context));
    for (const auto& item : grant.Items)
        items.push_back(PremiumItem(item, -1, context));
    for (const PremiumVehicleDefinition* vehicle : grant.Vehicles)
        items.push_back(VehicleItem(vehicle, -1, context));
    return std::make_unique<PremiumContent>(nullptr, -1, std::move(items));
}

std::unique_ptr<PremiumContent> PremiumContent::FromStashDefinition(const PremiumDropStashDataDefinition& stash,
                                                                    const PremiumModelContext& context)
{
    // Each random entry's chance is its share of the total weight: weight 1 out of a total of 4
    // gives 0.25. A total of zero gives 0 instead of a division by zero, and such an entry still
    // counts as drawn because only negative values mean guaranteed.
    const float total = stash.TotalWeight();
    const auto chance = [total](const auto& entry) {
        if (entry.IsGuaranteed) return -1.0f;
        return total > 0 ? entry.Weight / total : 0.0f;
    };
    ItemList items;
    for (const auto& entry : stash.Currencies)
        items.push_back(CurrencyItem(entry.Content, chance(entry), context));
    for (const auto& entry : stash.Items)
        items.push_back(PremiumItem(entry.Content, chance(entry), context));
    for (const auto& entry : stash.Vehicles)
        items.push_back(VehicleItem(entry.Content, chance(entry), context));

    // Both checks are true for an empty list. The guaranteed case is tested first, so an empty box
    // reports -1 rolled items.
    const bool allGuaranteed =
        std::all_of(items.begin(), items.end(), [](const auto& item) { return item->RollChance() < 0; });
    const bool allDrawn =
        std::all_of(items.begin(), items.end(), [](const auto& item) { return item->RollChance() >= 0; });
    // This default of 1 remains only for a box that mixes guaranteed and random entries. The mix
    // is logged, yet the content is still built with all its items.
    int32_t rolled = 1;
    if (allGuaranteed) {
        rolled = -1;
    } else if (allDrawn) {
        rolled = stash.RollCount;
    } else {
        kLog.Error("Stash {StashId} contains both guaranteed and random items. This is not supported and will display "
                   "confusing UI.",
                   stash.Id);
    }
    auto data = std::make_unique<PremiumDropStashData>(Translate(stash.DropStashTitle, context.Texts),
                                                       stash.DropStashNormalIcon, stash.DropStashOpenedIcon);
    return std::make_unique<PremiumContent>(std::move(data), rolled, std::move(items));
}

// Content is built only when the description type and the matching descriptor are both present;
// otherwise it stays null, and callers of ProductContent must expect that.
PremiumProduct::PremiumProduct(const PremiumProductDefinition& definition, const PremiumModelContext& context)
    : productId_(definition.Id), icon_(definition.Icon), expiration_(definition.ExpirationDateServerUTC),
      now_(context.Now)
{
    if (definition.DescriptionType == PremiumProductDescriptionType::StashContents && definition.StashDescriptor)
        content_ = PremiumContent::FromStashDefinition(*definition.StashDescriptor, context);
    if (definition.DescriptionType == PremiumProductDescriptionType::Grant && definition.GrantDescriptor)
        content_ = PremiumContent::FromGrantDescriptor(*definition.GrantDescriptor, context);
    for (const auto& package : definition.Packages)
        if (package) packages_.push_back(std::make_unique<PremiumPackage>(*package, context));
    // Product texts can quote a grant's values only when there is exactly one package to take them
    // from. The count is that of the definition's list, null entries included.
    const PremiumGrantDefinition* grant = definition.Packages.size() == 1 && definition.Packages.front()
                                              ? definition.Packages.front()->PurchaseResult
                                              : nullptr;
    name_ = ShopText(definition.Name, context, grant);
    description_ = ShopText(definition.Description, context, grant);
}

// Returns a new vector on each call, so callers may reorder it freely. The pointers stay owned by
// the product and are valid only while it lives.
std::vector<const Core::IPremiumPackage*> PremiumProduct::Packages() const
{
    std::vector<const Core::IPremiumPackage*> out;
    out.reserve(packages_.size());
    for (const auto& package : packages_)
        out.push_back(package.get());
    return out;
}

bool PremiumProduct::IsExpired() const
{
    // Reads the clock on every call, so the answer can change during the object's life. The exact
    // moment of expiration does not count as expired, and a product without a date or without a
    // clock never expires.
    return expiration_ && now_ && now_() > *expiration_;
}

std::string ResolvePriceLabel(const Core::IPremiumProduct& product)
{
    std::vector<const Core::IPremiumPackage*> packages = product.Packages();
    if (packages.empty()) return {};
    if (packages.size() == 1) return packages.front()->PackagePrice().DisplayPrice();
    // Sorts the local list from dearest to cheapest. Packages priced 100, 500 and 250 diamonds
    // give the display price of the 100 one, then " - 500", so the sprite tag appears only once.
    std::stable_sort(packages.begin(), packages.end(), [](const auto* a, const auto* b) {
        return a->PackagePrice().Price() > b->PackagePrice().Price();
    });
    // A real-money price is counted in cents: its plain number would read a hundred times too dear.
    const Core::IPackagePrice& dearest = packages.front()->PackagePrice();
    return packages.back()->PackagePrice().DisplayPrice() + " - " +
           (dearest.GetPaymentCurrencyType() == Core::PaymentCurrencyType::RealMoney ? dearest.DisplayPrice()
                                                                                     : std::to_string(dearest.Price()));
}

// The category name is only translated, without the placeholder formatting that product and
// package texts get. Null product references are skipped.
PremiumCategory::PremiumCategory(const PremiumCategoryDefinition& definition, const PremiumModelContext& context)
    : categoryId_(definition.Id), name_(Translate(definition.Name, context.Texts))
{
    for (const auto& product : definition.Products)
        if (product) products_.push_back(std::make_unique<PremiumProduct>(*product, context));
}

// Takes over products that are already built and keeps their order.
PremiumCategory::PremiumCategory(std::string categoryId, std::string name,
                                 std::vector<std::unique_ptr<PremiumProduct>> products)
    : categoryId_(std::move(categoryId)), name_(std::move(name)), products_(std::move(products))
{}

std::vector<const Core::IPremiumProduct*> PremiumCategory::Products() const
{
    std::vector<const Core::IPremiumProduct*> out;
    out.reserve(products_.size());
    for (const auto& product : products_)
        out.push_back(product.get());
    return out;
}

// The product must not be null, because Product() dereferences it without a check.
PremiumSpecialOffer::PremiumSpecialOffer(Values values, std::unique_ptr<PremiumProduct> product)
    : values_(std::move(values)), product_(std::move(product))
{}

} // namespace QMX::Premium
