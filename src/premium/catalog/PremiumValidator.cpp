/*
 * Checks a premium catalog and gathers what it finds as text in a PremiumValidator instead of
 * stopping at the first problem. Control runs down the tree: catalog to categories and special
 * offers, then products, packages, prices and grants, and from grants to currencies, items and
 * reward boxes. The functions pass one validator along by reference and add errors or warnings to
 * it, returning early only where the rest of a check would have nothing to work on. One product
 * can also be checked alone, which logs its errors and returns the validator.
 */
#include "premium/catalog/PremiumValidator.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/log/Log.hpp"
#include "premium/catalog/PremiumEnumNames.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumValidator"};

// Empty text counts as blank, since the test holds for an empty range. The unsigned char parameter
// matters: isspace is undefined for negative values, which bytes above 127 become where char is
// signed.
bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Messages show the member's name, or its number when the value has none, so an unnamed value 7
// reads as "7".
std::string Name(auto value)
{
    const std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<int>(value)) : std::string(name);
}

/// A fraction as a percentage with two decimals ("99.50%").
std::string Percent2(double fraction)
{
    return fmt::format("{:.2f}%", fraction * 100.0);
}

// Gives "special" for "shop.special", and the whole id when it has no dot.
std::string LastSegment(std::string_view id)
{
    const size_t dot = id.rfind('.');
    return std::string(dot == std::string_view::npos ? id : id.substr(dot + 1));
}

/// Next code point of UTF-8 text; U+FFFD (and one byte consumed) for a malformed sequence.
char32_t NextCodePoint(std::string_view text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The high bits of the first byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is
    // 3, 11110xxx is 4. A stray continuation byte gets 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Strips the length bits. For the bytes E2 98 85 the mask is 0x0F and leaves 2; the next two
    // bytes add six bits each, giving 0x98 and then U+2605.
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((byte(at + static_cast<size_t>(i)) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(at + static_cast<size_t>(i)) & 0x3F);
    }
    at += static_cast<size_t>(length);
    return cp;
}

bool IsPictograph(char32_t cp)
{
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2B00 && cp <= 0x2BFF) ||
           (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2190 && cp <= 0x21FF) || cp == 0x00A9 || cp == 0x00AE ||
           cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 || cp == 0x24C2 || cp == 0x3030 ||
           cp == 0x303D || cp == 0x3297 || cp == 0x3299;
}

bool IsEmojiJoiner(char32_t cp)
{
    // Joiner, variation selector, tags (flags of regions).
    return cp == 0x200D || cp == 0xFE0F || (cp >= 0xE0020 && cp <= 0xE007F);
}

} // namespace

// True when every code point can be part of an emoji and at least one is a picture or the keycap
// mark. Empty text and a bare "7" fail for lack of a picture, "7" followed by U+FE0F and U+20E3
// passes, and a malformed byte fails because U+FFFD is in no accepted group.
bool IsEmojiIcon(std::string_view text)
{
    bool pictograph = false;
    for (size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        // A keycap is a digit, '#' or '*' before its selector and the keycap mark.
        const bool keycapBase = (cp >= '0' && cp <= '9') || cp == '#' || cp == '*';
        if (IsPictograph(cp) || cp == 0x20E3)
            pictograph = true;
        else if (!IsEmojiJoiner(cp) && !keycapBase)
            return false;
    }
    return pictograph;
}

bool PremiumValidator::CheckIdentifier(std::string_view id, std::string_view parentId)
{
    return CheckIdentifier(id, parentId, true);
}

// Reports at most one error: a blank id returns before the prefix is compared. With hasParent
// false the parent is used only in the message for a blank id.
bool PremiumValidator::CheckIdentifier(std::string_view id, std::string_view parentId, bool hasParent)
{
    if (IsBlank(id)) {
        AddError("Identifier is empty for a child of " + std::string(parentId) + ".");
        return false;
    }
    if (hasParent && !id.starts_with(parentId)) {
        AddError("Identifier " + std::string(id) + " doesn't start with parent identifier. Needs to be in format " +
                 std::string(parentId) + ".thisId");
        return false;
    }
    return true;
}

bool PremiumValidator::CheckIcon(std::string_view icon, std::string_view context)
{
    if (IsEmojiIcon(icon)) return true;
    AddError("Icon is missing or invalid in " + std::string(context) + ".");
    return false;
}

// Writes warnings first, then errors, each group under a line with its count. A group with no
// entries writes nothing, and the collected results stay as they are.
void PremiumValidator::PrintResultsToDebugConsole(std::string_view context) const
{
    if (!warnings_.empty()) {
        kLog.Warning("Found {Count} warning(s) during validation of {Context}.", static_cast<int64_t>(warnings_.size()),
                     context);
        for (const std::string& warning : warnings_)
            kLog.Warning("{Warning}", warning);
    }
    if (!errors_.empty()) {
        kLog.Error("Found {Count} error(s) during validation of {Context}:", static_cast<int64_t>(errors_.size()),
                   context);
        for (const std::string& error : errors_)
            kLog.Error("{Error}", error);
    }
}

// Categories and offers are checked before the rules that span the catalog: unique product ids,
// currency descriptors and default products. The last of these needs the id set filled by the
// first.
void ValidateCatalog(const PremiumCatalogDefinition& catalog, PremiumValidator& v)
{
    for (const auto& category : catalog.Categories)
        ValidateCategory(category, catalog, v);
    for (const auto& offer : catalog.Specials) {
        ValidateOffer(offer, v);
        // Processing places a visible offer's product in this category; one that names none has nowhere to go.
        if (!catalog.FindCategory(offer.CategoryParent))
            v.AddError(offer.Id + " is hosted by category " + offer.CategoryParent + ", which is not in the catalog.");
    }

    std::set<std::string, std::less<>> productIds;
    // Each repeat adds its own error, so an id used three times is reported twice.
    for (const auto& [shown, value] : catalog.GetAllProductIds())
        if (!productIds.insert(shown).second) v.AddError("Duplicate product id: " + shown);

    // Walks the values 0, 100 and so on up to 600, and skips a number that names no currency. The
    // bounds and the step must follow the enumeration.
    for (int32_t number = 0; number <= 600; number += 100) {
        const auto type = static_cast<Core::CurrencyType>(number);
        if (EnumName(type).empty()) continue;
        if (!Economy::CurrencyDescriptors::Find(type) && !Core::IsNeverInPremiumShop(type))
            v.AddError("Missing currency descriptor for " + Name(type) +
                       ". Either add it to PremiumStringFormatter or add attribute [NeverInPremiumShop].");
    }

    const std::pair<const std::string*, const char*> defaults[] = {
        {&catalog.DefaultProduct, "Store"},
        {&catalog.DefaultCertificateProduct, "Certificate"},
        {&catalog.DefaultCoinProduct, "Coin"},
        {&catalog.DefaultDiamondProduct, "Diamond"},
        {&catalog.DefaultLandProduct, "Land"},
        {&catalog.DefaultBusinessPointProduct, "BusinessPoint"},
        {&catalog.DefaultAdTicketProduct, "AdTicket"},
    };
    // Default products give warnings, not errors. Unset is tested first so that an empty default
    // is not also looked up in the id set.
    for (const auto& [value, name] : defaults) {
        if (IsBlank(*value))
            v.AddWarning("Default " + std::string(name) + " product is not set.");
        else if (!productIds.contains(*value))
            v.AddWarning("Default " + std::string(name) + " product is not in the catalog.");
    }
}

// The category id must begin with the catalog's id, and each product id with the category's. An
// empty category is an error unless the last segment of its id is "special".
void ValidateCategory(const PremiumCategoryDefinition& category, const PremiumCatalogDefinition& catalog,
                      PremiumValidator& v)
{
    v.CheckIdentifier(category.Id, catalog.Id);
    if (category.Products.empty()) {
        if (LastSegment(category.Id) != "special") v.AddError("Category " + category.Id + " has no products");
        return;
    }
    for (const auto& product : category.Products) {
        if (!product) {
            v.AddError("Product is null in category " + category.Id + ".");
            continue;
        }
        ValidateProduct(*product, category.Id, true, v);
    }
}

// Checks one product outside a catalog, so its id has no parent to match. Only errors are logged
// here; warnings reach the caller in the returned validator.
PremiumValidator ValidateProduct(const PremiumProductDefinition& product)
{
    PremiumValidator v;
    ValidateProduct(product, {}, false, v);
    if (!v.IsValid()) {
        kLog.Error("Found following errors when validating premium product definition of {Product}:", product.Label());
        for (const std::string& error : v.Errors())
            kLog.Error("{Error}", error);
    }
    return v;
}

// First compares what the description promises with what the packages give, then checks the
// product's own fields and each package. hasParent decides whether the id must start with
// parentId; offers and single checks pass false.
void ValidateProduct(const PremiumProductDefinition& product, std::string_view parentId, bool hasParent,
                     PremiumValidator& v)
{
    const auto packageName = [](const PremiumPackageDefinition& package) {
        return package.Name.IsEmpty() ? package.PackageId : package.Name.TableName() + "/" + package.Name.Key();
    };
    if (product.DescriptionType == PremiumProductDescriptionType::StashContents) {
        if (!product.StashDescriptor) {
            v.AddError("Product " + product.Label() +
                       " has stash contents description type but no stash descriptor assigned.");
        } else {
            for (const auto& package : product.Packages) {
                // Passed over silently here because both cases get their own error later, in the
                // package loop below and in ValidatePackage.
                if (!package || !package->PurchaseResult) continue;
                // Compares pointers, not contents: an equal copy of the box is still reported. A
                // null box differs too and is named "none".
                for (const PremiumDropStashDataDefinition* stash : package->PurchaseResult->DropStashes)
                    if (stash != product.StashDescriptor)
                        v.AddError("Package: " + packageName(*package) +
                                   " has a drop stash that is not the same as the product's stash descriptor (" +
                                   (stash ? stash->AssetName : std::string("none")) + ").");
            }
        }
    }
    if (product.DescriptionType == PremiumProductDescriptionType::Grant) {
        if (!product.GrantDescriptor) {
            v.AddError("Product " + product.Label() + " has grant description type but no grant descriptor assigned.");
        } else {
            // Same identity rule for grants: the package must point at the very grant the
            // description shows.
            for (const auto& package : product.Packages)
                if (package && package->PurchaseResult && package->PurchaseResult != product.GrantDescriptor)
                    v.AddError("Package: " + packageName(*package) +
                               " has a content grant descriptor that is not the same as the product's offered grant (" +
                               package->PurchaseResult->AssetName + ").");
        }
    }
    if (product.Packages.empty()) v.AddError("Product " + product.Id + " has no packages.");
    if (hasParent)
        v.CheckIdentifier(product.Id, parentId);
    else
        v.CheckIdentifier(product.Id);
    v.CheckIcon(product.Icon, product.Id);
    for (const auto& package : product.Packages) {
        if (!package) {
            v.AddError("Package is null in product " + product.Id + ".");
            continue;
        }
        ValidatePackage(*package, product.Id, v);
    }
}

void ValidatePackage(const PremiumPackageDefinition& package, std::string_view productId, PremiumValidator& v)
{
    const std::string product(productId);
    // Packages sold for real money are exempt from the product prefix; other package ids must
    // carry it.
    if (package.Price.Currency != RealMoneyCode) v.CheckIdentifier(package.PackageId, productId);
    v.CheckIcon(package.Icon, product + " -> " + package.PackageId + " -> Icon");
    if (package.PurchaseResult) {
        ValidateGrant(*package.PurchaseResult, package, v);
        if (package.Price.Currency == DiamondsCode) {
            // The price must cover the expected diamonds plus the house edge. With an edge of
            // 0.25, an expected 100 would need at least 125. The message rounds up, so a need of
            // 110.2 is shown as 111.
            const double expected = package.PurchaseResult->GetExpectedDiamonds() * (1.0 + PremiumValidator::HouseEdge);
            if (expected > package.Price.CurrencyUnitPrice)
                v.AddError(fmt::format("Package price is too low for the expected diamond yield from results. "
                                       "Expected at least {} (including house edge: {:.0f}%), but got {} \n"
                                       "in package: {} -> {}.",
                                       static_cast<int64_t>(std::ceil(expected)), PremiumValidator::HouseEdge * 100,
                                       package.Price.CurrencyUnitPrice, product, package.PackageId));
        }
    } else {
        v.AddError("PurchaseResult is not defined in " + package.PackageId + ".");
    }
    ValidatePrice(package.Price, v);
}

// A real money price of 49 fails and 50 passes, the unit being the cent. The other two checks
// apply whatever the currency: the price must be at least 1, and the currency must count as real
// or virtual money.
void ValidatePrice(const PremiumPackagePriceDefinition& price, PremiumValidator& v)
{
    if (price.UsesRealMoney() && price.CurrencyUnitPrice <= 49)
        v.AddError("Real money pricing is below minimum 50 cents.");
    if (price.CurrencyUnitPrice < 1) v.AddError("Virtual currency price is not set.");
    if (!price.UsesRealMoney() && !price.UsesVirtualCurrency()) v.AddError("Currency is not valid.");
}

void ValidateGrant(const PremiumGrantDefinition& grant, const PremiumPackageDefinition& package, PremiumValidator& v)
{
    // An empty grant stops here; any one of the four lists is enough to go on.
    if (grant.DropStashes.empty() && grant.Items.empty() && grant.Currencies.empty() && grant.Vehicles.empty()) {
        v.AddError("Purchase result definition is missing required fields.");
        return;
    }
    for (const auto& currency : grant.Currencies)
        ValidateCurrency(currency, package.PackageId, v);
    for (const auto& item : grant.Items)
        ValidateItem(item, package.PackageId, v);
    for (const PremiumDropStashDataDefinition* stash : grant.DropStashes) {
        if (!stash)
            v.AddError("Drop stash reward is null in " + package.PackageId + ".");
        else
            ValidateStash(*stash, package.PackageId, v);
    }
}

void ValidateCurrency(const PremiumPurchaseCurrencyContentDefinition& currency, std::string_view context,
                      PremiumValidator& v)
{
    if (currency.Amount == 0)
        v.AddError("Amount is zero for currency type " + Name(currency.CurrencyType) +
                   ", context: " + std::string(context));
    if (Core::IsNeverInPremiumShop(currency.CurrencyType))
        v.AddError("Currency type " + Name(currency.CurrencyType) +
                   " is not allowed in premium shop because it is tagged with  [NeverInPremiumShopAttribute], "
                   "context: " +
                   std::string(context));
}

// Each way of expiring has its own field to fill: timed items need a positive duration,
// consumables a positive amount, and permanent items must have neither. A missing definition
// returns first, since later messages name the item through it.
void ValidateItem(const PremiumPurchaseItemContentDefinition& item, std::string_view context, PremiumValidator& v)
{
    const std::string where(context);
    if (!item.ItemDefinition) {
        v.AddError("No item definition in premium purchase definition, context " + where);
        return;
    }
    const std::string id = Name(item.ItemDefinition->ItemId);
    switch (item.Expiration) {
    case PremiumItemExpiration::Permanent:
        if (item.ItemDuration > 0 || item.RawAmount != 0)
            v.AddError("Invalid duration or amount for permanent item: " + id + ", context " + where);
        break;
    case PremiumItemExpiration::Timed:
        if (item.ItemDuration <= 0) v.AddError("Invalid duration for timed item: " + id + ", context " + where);
        break;
    case PremiumItemExpiration::Consumable:
        if (item.RawAmount <= 0) v.AddError("Invalid amount for consumable item: " + id + ", context " + where);
        break;
    }
}

// Checks a box as a whole first, then entry by entry. A box is either all guaranteed, granted in
// one roll, or all random; a mix is an error.
void ValidateStash(const PremiumDropStashDataDefinition& stash, std::string_view packageId, PremiumValidator& v)
{
    const std::string p(packageId);
    const std::string& s = stash.Id;
    v.CheckIcon(stash.DropStashNormalIcon, p);
    v.CheckIcon(stash.DropStashOpenedIcon, p);
    if (stash.RollCount < 1) v.AddError(p + " -> " + s + " -> RollCount must be at least 1.");

    bool anyGuaranteed = false;
    bool anyRandom = false;
    const auto scan = [&](const auto& list) {
        for (const auto& entry : list)
            (entry.IsGuaranteed ? anyGuaranteed : anyRandom) = true;
    };
    scan(stash.Currencies);
    scan(stash.Items);
    scan(stash.Vehicles);
    const size_t entries = stash.Currencies.size() + stash.Items.size() + stash.Vehicles.size();
    // Guaranteed boxes must keep the roll settings neutral, with one roll and no duplicates, since
    // Roll grants every guaranteed entry once whatever the count.
    if (anyGuaranteed) {
        if (anyRandom) v.AddError(p + " -> " + s + ": Can't mix guaranteed and random rolls.");
        if (stash.RollCount != 1)
            v.AddError(p + " -> " + s +
                       ": Using multiple rolls with guaranteed selection of items is not allowed. They are all going "
                       "to be granted.");
        if (stash.AllowDuplicateRandomWins)
            v.AddError(p + " -> " + s + ": Allowing duplicate random wins is not allowed when using guaranteed rolls.");
    } else if (!stash.AllowDuplicateRandomWins && static_cast<size_t>(std::max(stash.RollCount, 0)) >= entries) {
        // Reached only when no entry is guaranteed, so the count covers random entries alone. With
        // 3 entries a roll count of 3 is reported and 2 passes; a negative roll count is treated
        // as 0 so that the unsigned comparison does not see a huge number.
        v.AddError(p + " -> " + s +
                   ": Allowing duplicate random wins must be true when count of random items <= the roll count.");
    }
    if (stash.EmptyWeight < 0)
        v.AddError("Stash: " + p + " -> " + s +
                   " -> EmptyWeight must be greater than or equal to zero. Current value: " +
                   fmt::format("{}", stash.EmptyWeight));
    if (entries == 0) v.AddError("Either currencies or items or vehicles need to be defined in a Drop Stash.");
    if (IsBlank(stash.Id)) v.AddError("Drop Stash id is empty in: " + p);

    const float total = stash.TotalWeight();
    // Out of a total of 100, a weight of 96 is an error at 96.00%, and 50 passes; out of 10000, a
    // weight of 1 is a warning at 0.01%. Guaranteed entries have no chance to judge and return at
    // once.
    const auto weightRule = [&](bool guaranteed, float weight, const std::string& context) {
        if (guaranteed) return;
        // With no weight at all the entry can never be drawn: report it as never selected.
        const double chance = total > 0 ? weight / total : 0.0;
        if (chance > 0.95)
            v.AddError(context + " will likely always (" + Percent2(chance) +
                       ") be randomly selected. \nMake it guaranteed OR reduce the weight in relation to other "
                       "positions OR add some empty weight to the stash to reduce chance to something reasonable.");
        else if (chance < 0.0005)
            v.AddWarning(context + " is not likely (" + Percent2(chance) +
                         ") to be ever randomly selected. \nThis is allowed but it looks unintentional.");
    };
    for (const auto& entry : stash.Currencies) {
        weightRule(entry.IsGuaranteed, entry.Weight, p + " -> Stash: " + s + " -> " + Name(entry.Content.CurrencyType));
        ValidateCurrency(entry.Content, p + " -> Stash: " + s + " -> Currencies", v);
    }
    for (const auto& entry : stash.Items) {
        // The definition may be null at this point; ValidateItem reports that below, so here the
        // message only needs some name to show.
        const std::string id = entry.Content.ItemDefinition ? Name(entry.Content.ItemDefinition->ItemId) : "none";
        weightRule(entry.IsGuaranteed, entry.Weight, p + " -> Stash: " + s + " -> " + id);
        ValidateItem(entry.Content, p + " > DropStash > Items", v);
    }
    for (const auto& entry : stash.Vehicles)
        weightRule(entry.IsGuaranteed, entry.Weight,
                   p + " -> Stash: " + s + " -> " + (entry.Content ? entry.Content->VehicleTypeId : "none"));
}

// An offer carries exactly one package, so none and two are both reported. Its product is checked
// without a parent, and a null product skips only the product checks.
void ValidateOffer(const SpecialOfferDefinition& offer, PremiumValidator& v)
{
    if (offer.Id.empty()) v.AddError("Offer name is empty.");
    if (!offer.Product) {
        v.AddError("Product is null.");
    } else {
        ValidateProduct(*offer.Product, {}, false, v);
        if (offer.Product->Packages.size() != 1)
            v.AddError(offer.Id + " has " + std::to_string(offer.Product->Packages.size()) +
                       " packages. Only 1 is allowed.");
    }
    if (offer.LimitPurchases && offer.PurchaseLimit < 1)
        v.AddError(offer.Id + " has purchase limit set to " + std::to_string(offer.PurchaseLimit) +
                   ". It must be at least 1 or the limithas to be disabled.");
    // Each trigger may lead to one variant only; a second one with the same trigger is an error.
    std::set<UI::SpecialOfferHotTriggerType> triggers;
    for (const auto& variant : offer.HotVariants) {
        ValidateHotVariant(variant, offer, v);
        if (!triggers.insert(variant.HotTrigger).second)
            v.AddError(offer.Id + " has multiple hot variants with the same trigger: " + Name(variant.HotTrigger) +
                       ".");
    }
}

void ValidateHotVariant(const SpecialOfferHotVariantDefinition& variant, const SpecialOfferDefinition& offer,
                        PremiumValidator& v)
{
    const std::string& o = offer.Id;
    // Hot 12 with cold 24 is reported, and equal values pass. IgnoreColdCooldown lifts the rule.
    if (!variant.IgnoreColdCooldown && variant.HotCooldownHours < variant.ColdCooldownHours)
        v.AddError("Hot variant of " + o + ": Hot cooldown (" + std::to_string(variant.HotCooldownHours) +
                   ") must be greater than cold cooldown (" + std::to_string(variant.ColdCooldownHours) +
                   ")if we're respecting cold cooldown because it makes no sense to put hot variant on cooldown for "
                   "less time than cold variant in this scenario.");
    // Hours are turned into minutes first: a cooldown of 2 gives 120, so an expiration of 121 is
    // reported and 120 passes.
    if (variant.ColdCooldownHours * 60 < variant.ExpirationMinutes)
        v.AddError("Hot variant of " + o + ": Cooldown (" + std::to_string(variant.ColdCooldownHours * 60) +
                   " min) must be greater than expiration minutes (" + std::to_string(variant.ExpirationMinutes) +
                   " min)because it makes no sense to it ready before hot variant expires.");
    if (variant.ExtraDiamonds == 0) v.AddError("Hot variant of " + o + " has no extra diamonds.");
    if (variant.ExpirationMinutes <= 0)
        v.AddError("Hot variant of " + o + " has too low expiration time (" +
                   std::to_string(variant.ExpirationMinutes) + " min).");
}

} // namespace QMX::Premium
