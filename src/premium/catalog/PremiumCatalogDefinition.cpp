/*
 * Holds the catalog's data rules: item durations, box weights and expected diamonds, offer
 * defaults, copying, and look-up by id. Whoever fills the public lists has to call BuildMaps
 * afterwards, and a look-up sees the lists as they were at that call. Copying gives each product
 * and package a new object while grants, items and boxes stay shared through assets_, so a copy
 * can be repriced without touching its source.
 */
#include "premium/catalog/PremiumCatalogDefinition.hpp"

#include <utility>

#include "engine/log/Log.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumCatalog"};

// Copying the product alone copies its list of shared pointers, so both products would still hold
// the same packages; the loop gives the copy its own. Each entry is dereferenced, so the list must
// hold no null package.
std::shared_ptr<PremiumProductDefinition> CopyProduct(const PremiumProductDefinition& product)
{
    auto copy = std::make_shared<PremiumProductDefinition>(product);
    for (auto& package : copy->Packages)
        package = std::make_shared<PremiumPackageDefinition>(*package);
    return copy;
}

} // namespace

std::optional<std::chrono::duration<double>> PremiumPurchaseItemContentDefinition::Duration() const
{
    if (Expiration != PremiumItemExpiration::Timed) return std::nullopt;
    // ItemDuration is in hours: 1.5 gives 5400 seconds.
    return std::chrono::duration<double>(ItemDuration * 3600.0);
}

void PremiumPurchaseItemContentDefinition::NormaliseDuration()
{
    if (Expiration == PremiumItemExpiration::Permanent) ItemDuration = -1;
    if (Expiration == PremiumItemExpiration::Consumable) ItemDuration = 0;
}

bool PremiumDropStashDataDefinition::HasRandomRolls() const
{
    const auto random = [](const auto& list) {
        for (const auto& entry : list)
            if (entry.NotGuaranteed()) return true;
        return false;
    };
    return random(Currencies) || random(Items) || random(Vehicles);
}

// Guaranteed entries are left out because they take no part in the draw. Drawn weights 3 and 1
// with EmptyWeight 4 give 8, so the first entry has 3 chances in 8 and a draw gives nothing half
// of the time.
float PremiumDropStashDataDefinition::TotalWeight() const
{
    float total = 0;
    const auto add = [&total](const auto& list) {
        for (const auto& entry : list)
            if (entry.NotGuaranteed()) total += entry.Weight;
    };
    add(Currencies);
    add(Items);
    add(Vehicles);
    return total + EmptyWeight;
}

// With 100 diamonds in Currencies and one box holding a guaranteed 10 plus a drawn 50 at weight 1
// of a total of 4, the result is 100 + 10 + 12.5 = 122.5. RollCount is not multiplied in.
float PremiumGrantDefinition::GetExpectedDiamonds() const
{
    float expected = 0;
    for (const auto& currency : Currencies)
        if (currency.CurrencyType == Core::CurrencyType::Premium) expected += static_cast<float>(currency.Amount);
    for (const PremiumDropStashDataDefinition* stash : DropStashes) {
        if (!stash) continue;
        // The total spans items, vehicles and the empty weight too, so those lower the chance of a
        // drawn currency entry.
        const float total = stash->TotalWeight();
        for (const auto& entry : stash->Currencies) {
            if (entry.Content.CurrencyType != Core::CurrencyType::Premium) continue;
            const auto amount = static_cast<float>(entry.Content.Amount);
            // A box whose weights are all zero never draws: it adds nothing rather than a division by zero.
            if (entry.IsGuaranteed)
                expected += amount;
            else if (total > 0)
                expected += entry.Weight / total * amount;
        }
    }
    return expected;
}

std::optional<std::string> PremiumPackageDefinition::RealMoneyPurchasePlatformId() const
{
    if (Price.Currency == RealMoneyCode) return PackageId;
    return std::nullopt;
}

std::map<std::string, uint32_t> PremiumPackageDefinition::BaselinePlayfabStorePricingData() const
{
    return {{Price.Currency, static_cast<uint32_t>(Price.CurrencyUnitPrice)}};
}

// Resets the reveal conditions, expiry, cooldown and hot variants; id, product, priority, texts
// and purchase limit stay as they are.
void SpecialOfferDefinition::ResetToDefaultValues()
{
    RequireAllTriggers = true;
    MinBreakTime = 0;
    MinLTV = 0;
    MinPlayHours = 0;
    MinRealHours = 0;
    MaxLTV = 100000000;
    GameUnlock = Core::ProgressUnlockType::GameStarted;
    ServerOfferFlag.clear();
    ExpirationHours = NeverHours;
    CooldownHours = NeverHours;
    HotVariants.clear();
}

PremiumCatalogDefinition::PremiumCatalogDefinition(std::string id, std::shared_ptr<const PremiumCatalogAssets> assets)
    : Id(std::move(id)), assets_(std::move(assets))
{}

PremiumCatalogDefinition::PremiumCatalogDefinition(const PremiumCatalogDefinition& other)
    : Id(other.Id), Categories(other.Categories), Specials(other.Specials), DefaultProduct(other.DefaultProduct),
      DefaultDiamondProduct(other.DefaultDiamondProduct), DefaultCoinProduct(other.DefaultCoinProduct),
      DefaultLandProduct(other.DefaultLandProduct), DefaultBusinessPointProduct(other.DefaultBusinessPointProduct),
      DefaultCertificateProduct(other.DefaultCertificateProduct), DefaultAdTicketProduct(other.DefaultAdTicketProduct),
      KnownGrants(other.KnownGrants), KnownStashes(other.KnownStashes), assets_(other.assets_)
{
    // The copy is a working copy: processing changes its products and packages, never the original's.
    for (auto& category : Categories)
        for (auto& product : category.Products)
            if (product) product = CopyProduct(*product);
    for (auto& offer : Specials)
        if (offer.Product) offer.Product = CopyProduct(*offer.Product);
    // Must come after the products are replaced: the look-up would otherwise lead to the source's
    // packages.
    BuildMaps();
}

PremiumCatalogDefinition PremiumCatalogDefinition::CreateNew(std::chrono::system_clock::time_point now)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return PremiumCatalogDefinition(std::to_string(seconds), std::make_shared<PremiumCatalogAssets>());
}

// Fills local maps and moves them in at the end, so an exception on the way leaves the old
// look-ups whole. Categories go first, so when an offer repeats a category's package id, the
// category's package is the one found.
void PremiumCatalogDefinition::BuildMaps()
{
    std::map<std::string, std::shared_ptr<PremiumPackageDefinition>, std::less<>> packages;
    const auto add = [&](const PremiumProductDefinition& product) {
        for (const auto& package : product.Packages) {
            if (!package) continue;
            if (!packages.emplace(package->PackageId, package).second)
                kLog.Warning("Duplicate package id {PackageId} found in catalog {CatalogId}.", package->PackageId, Id);
        }
    };
    for (const auto& category : Categories)
        for (const auto& product : category.Products)
            if (product) add(*product);
    for (const auto& offer : Specials)
        if (offer.Product) add(*offer.Product);

    std::map<std::string, const PremiumDropStashDataDefinition*, std::less<>> stashes;
    // Keyed by the box's Id, not its AssetName; a repeated Id keeps the first box without a
    // warning.
    for (const PremiumDropStashDataDefinition* stash : KnownStashes)
        if (stash) stashes.emplace(stash->Id, stash);
    dropStashMap_ = std::move(stashes);
    packageMap_ = std::move(packages);
}

const PremiumPackageDefinition* PremiumCatalogDefinition::FindPackage(std::string_view packageId) const
{
    const auto it = packageMap_.find(packageId);
    return it == packageMap_.end() ? nullptr : it->second.get();
}

const PremiumDropStashDataDefinition* PremiumCatalogDefinition::FindDropStash(std::string_view stashId) const
{
    const auto it = dropStashMap_.find(stashId);
    return it == dropStashMap_.end() ? nullptr : it->second;
}

// Walks the categories alone, so a product that sits just in a special offer is missing from the
// list.
std::vector<std::pair<std::string, std::string>> PremiumCatalogDefinition::GetAllProductIds() const
{
    std::vector<std::pair<std::string, std::string>> ids{{std::string(NotSetLabel), std::string()}};
    for (const auto& category : Categories)
        for (const auto& product : category.Products)
            if (product) ids.emplace_back(product->Id, product->Id);
    return ids;
}

std::vector<std::string> PremiumCatalogDefinition::GetExistingCategories() const
{
    std::vector<std::string> ids;
    ids.reserve(Categories.size());
    for (const auto& category : Categories)
        ids.push_back(category.Id);
    return ids;
}

// The result points into Categories, so adding or removing a category can leave it dangling.
const PremiumCategoryDefinition* PremiumCatalogDefinition::FindCategory(std::string_view categoryId) const
{
    for (const auto& category : Categories)
        if (category.Id == categoryId) return &category;
    return nullptr;
}

} // namespace QMX::Premium
