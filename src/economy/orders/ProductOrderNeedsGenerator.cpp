/*
 * Picks which products an order asks for, drawing on the region's own chain, the chains of other
 * regions and the final products of lower chain tiers. GetValidDefinitions draws a target count
 * and fills it in a fixed order: macro product, other regions, then local products for whatever is
 * left. Each step gathers candidates by its own rule and hands them to TakeCandidates, which
 * filters and randomly selects them. Product lists are cached per chain and shared by these steps
 * and by IsImported.
 */
#include "economy/orders/ProductOrderNeedsGenerator.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/config/GameConfig.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "economy/chainprogress/RegionProgressSystem.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

// The logger is built on first use, so it does not depend on the initialization order of other
// static objects.
const engine::Logger& OrdersLog()
{
    static const engine::Logger log{"Orders"};
    return log;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool HasProduct(const ProductOrderNeedsGenerator::Definitions& list, const std::string& id)
{
    return std::any_of(list.begin(), list.end(), [&](const IProductDefinition* p) { return p->ProductId() == id; });
}

const IProductionChainDefinition& RegionChain(const IProductOrderRegion& region)
{
    const IProductionChainDefinition* chain = region.StrategicRegion().ProductionChain;
    if (!chain) throw Core::InvalidOperationError("The order's region has no production chain.");
    return *chain;
}

} // namespace

// The region may be null here and prints as "null"; the generating methods dereference it without
// a check.
std::string ProductOrderNeedsInputData::ToString() const
{
    std::string blacklist;
    for (const auto& id : BlacklistedProductIds)
        blacklist += (blacklist.empty() ? "" : ", ") + id;
    return "ProductOrderNeedsInputData { OrderPower = " + std::to_string(OrderPower) +
           ", RelatedRegion = " + (RelatedRegion ? std::to_string(RelatedRegion->RegionId()) : "null") +
           ", BlacklistedProductIds = [" + blacklist + "] }";
}

// Returns the first match in chain order, so the result is the same on every call for an unchanged
// chain. A chain with no product of that tier throws, which makes the tier a real precondition
// wherever this serves as a fallback.
const IProductDefinition& FirstChainProductOfTier(const IProductOrderRegion& region, int32_t tier)
{
    for (const IProductDefinition* product : RegionChain(region).ProductsInChain())
        if (product && product->Tier() == tier) return *product;
    throw Core::InvalidOperationError("Sequence contains no matching element: no product of tier " +
                                      std::to_string(tier) + " in the region's production chain.");
}

ProductOrderNeedsGenerator::ProductOrderNeedsGenerator(const Core::IProductionChainConfig& productionChainConfig,
                                                       const IProductionChainLibrary& chainLibrary,
                                                       const IRegionUnlockProgress& regionUnlockProgress,
                                                       std::unique_ptr<Core::IRandomnessSource> randomnessSource)
    : productionChainConfig_(productionChainConfig), chainLibrary_(chainLibrary),
      regionUnlockProgress_(regionUnlockProgress), randomnessSource_(std::move(randomnessSource))
{
    // Passing null selects the default source, so later code can use randomnessSource_ without
    // checking it.
    if (!randomnessSource_) randomnessSource_ = std::make_unique<Core::DefaultRandomnessSource>();
}

// Needs a non-null RelatedRegion. The result holds at least one definition, or the call throws
// when even the fallback tier is absent from the chain. The order of random draws is part of the
// behaviour: with a seeded source, adding or moving a draw changes every later pick.
ProductOrderNeedsGenerator::Definitions
ProductOrderNeedsGenerator::GetValidDefinitions(const ProductOrderNeedsInputData& inputData,
                                                ProductChainScope validScope, int32_t minLocalProductTier,
                                                int32_t minProductTypeCount, int32_t maxProductTypeCount,
                                                bool alwaysAddMacroProductIfAvailable, bool allowOtherRegionProducts)
{
    // The + 1 treats the upper bound as exclusive so that the maximum itself can be drawn: limits
    // 1 and 3 ask for a number from 1 to below 4.
    const int32_t count = randomnessSource_->NextInt(minProductTypeCount, maxProductTypeCount + 1);
    Definitions needs;
    needs.reserve(static_cast<size_t>(std::max(count, 1)));
    // One macro product is tried whatever the count, and it uses up one of the slots.
    if (alwaysAddMacroProductIfAvailable) AddValidMacroProducts(needs, inputData, 1);
    if (allowOtherRegionProducts) {
        const float r = randomnessSource_->NextFloat(0, 1);
        // With an even draw from 0 to 1, half the orders want one foreign product, 15 percent want
        // two and 35 percent want none. Free slots cap this: with a count of 2, one macro product
        // already chosen and r = 0.6, the wish for 2 becomes 1 and no slot is left for local
        // products.
        const int32_t wanted = r < 0.5f ? 1 : (r < 0.65f ? 2 : 0);
        AddValidProductsFromOtherRegions(needs, inputData,
                                         std::min(count - static_cast<int32_t>(needs.size()), wanted));
    }
    AddValidLocalProducts(needs, inputData, validScope, minLocalProductTier,
                          count - static_cast<int32_t>(needs.size()));
    // Reached when every step came up empty, for example because the blacklist removed all local
    // candidates. This pick does not go through TakeCandidates, so the blacklist is not applied to
    // it.
    if (needs.empty()) {
        OrdersLog().Warning("Product order could not generate any needs based on its rules and current player region "
                            "state. Defaulting to min local product tier for product order type.");
        needs.push_back(&FirstChainProductOfTier(*inputData.RelatedRegion, minLocalProductTier));
    }
    return needs;
}

void ProductOrderNeedsGenerator::AddValidMacroProducts(Definitions& needs, const ProductOrderNeedsInputData& inputData,
                                                       int32_t howManyToTake)
{
    if (howManyToTake <= 0) return;
    // Integer division gives one tier per five levels, and the loop stops one short of it. Level
    // 17 gives 3, so chain tiers 0 and 1 contribute their final products; below level 10 there are
    // no candidates at all.
    const int32_t levelTier = inputData.RelatedRegion->StrategicRegion().Level / 5;
    // Tiers past the last chain hold nothing: a region of a very high level asks no more lookups than there are.
    int32_t chainTiers = 0;
    for (const IProductionChainDefinition* chain : chainLibrary_.AvailableProductionChains())
        if (chain) chainTiers = std::max(chainTiers, chain->ChainTier() + 1);
    Definitions candidates;
    for (int32_t t = 0; t < std::min(levelTier - 1, chainTiers); ++t)
        if (const IProductionChainDefinition* chain = chainLibrary_.GetProductionChainByTier(t))
            if (const IProductDefinition* final = chain->FinalProduct()) candidates.push_back(final);
    TakeCandidates(needs, std::move(candidates), inputData, howManyToTake);
}

void ProductOrderNeedsGenerator::AddValidProductsFromOtherRegions(Definitions& needs,
                                                                  const ProductOrderNeedsInputData& inputData,
                                                                  int32_t howManyToTake)
{
    if (howManyToTake <= 0) return;
    const int32_t ownTier = RegionChain(*inputData.RelatedRegion).ChainTier();
    // The count serves as the upper bound for tiers, so this loop reaches all chains only when
    // their tiers run from 0 without gaps.
    const auto chainCount = static_cast<int32_t>(chainLibrary_.AvailableProductionChains().size());
    Definitions candidates;
    for (int32_t t = 0; t < chainCount; ++t) {
        if (t == ownTier) continue;
        // The order's power against the level at which that chain's region would open, not whether it is open.
        const int32_t margin = inputData.OrderPower - regionUnlockProgress_.LevelToUnlockRegion(t);
        if (margin < 0) continue;
        // The margin also limits how advanced the product may be. Power 12 against an unlock level
        // of 9 allows products up to tier 3, or less if the configured highest tier is lower; a
        // margin of 0 leaves only products of tier 0 or below.
        const int32_t maxTier = std::min(productionChainConfig_.HighestPossibleProductTier(), margin);
        const IProductionChainDefinition* chain = chainLibrary_.GetProductionChainByTier(t);
        if (!chain) continue;
        for (const IProductDefinition* product : ChainProducts(*chain))
            if (product && product->Tier() <= maxTier) candidates.push_back(product);
    }
    TakeCandidates(needs, std::move(candidates), inputData, howManyToTake);
}

// Candidates come from the region's own chain according to validScope. minLocalProductTier does
// not filter them; it only chooses the substitute when the scope matches nothing.
void ProductOrderNeedsGenerator::AddValidLocalProducts(Definitions& needs, const ProductOrderNeedsInputData& inputData,
                                                       ProductChainScope validScope, int32_t minLocalProductTier,
                                                       int32_t howManyToTake)
{
    if (howManyToTake <= 0) return;
    const IProductOrderRegion& region = *inputData.RelatedRegion;
    const IRegionProductionChainProgress* progress = region.ChainProgress();
    // A region without progress reports every product as unavailable, so both player scopes find
    // nothing and the substitute below is used.
    auto stateOf = [&](const IProductDefinition& p) {
        return progress ? progress->GetProductState(p.ProductId()) : ProductionChainNodeState::Unavailable;
    };
    Definitions candidates;
    for (const IProductDefinition* product : ChainProducts(RegionChain(region))) {
        if (!product) continue;
        bool valid = false;
        switch (validScope) {
        case ProductChainScope::ProducedByPlayer:
            valid = stateOf(*product) == ProductionChainNodeState::UnlockedCanProduce &&
                    product->Tier() < Product::MacroProductsStartTier;
            break;
        case ProductChainScope::AvailableToPlayer: {
            const auto state = stateOf(*product);
            valid = (state == ProductionChainNodeState::UnlockedNoProduction ||
                     state == ProductionChainNodeState::UnlockedCanProduce) &&
                    product->Tier() < Product::MacroProductsStartTier;
            break;
        }
        // Unlike the two player scopes, this one ignores progress and lets products at or above
        // MacroProductsStartTier through.
        case ProductChainScope::All:
            valid = true;
            break;
        default:
            throw Core::ArgumentOutOfRangeError("validScope");
        }
        if (valid) candidates.push_back(product);
    }
    // The substitute becomes an ordinary candidate, so the blacklist or an earlier pick can still
    // remove it and leave this step with nothing to add.
    if (candidates.empty()) candidates.push_back(&FirstChainProductOfTier(region, minLocalProductTier));
    TakeCandidates(needs, std::move(candidates), inputData, howManyToTake);
}

// Asks a chain for its products once and answers from the cache afterwards. The key is the chain's
// address, so a chain must not change its list, or be replaced by another at the same address,
// while the generator lives.
const ProductOrderNeedsGenerator::Definitions&
ProductOrderNeedsGenerator::ChainProducts(const IProductionChainDefinition& chain) const
{
    auto it = chainProducts_.find(&chain);
    if (it == chainProducts_.end()) it = chainProducts_.emplace(&chain, chain.ProductsInChain()).first;
    return it->second;
}

// A product counts as imported when it is neither in the region's chain list nor the chain's final
// product. The final product is tested separately because it need not appear in that list.
// Matching by id as well as by address recognizes a different definition object for the same
// product.
bool ProductOrderNeedsGenerator::IsImported(const IProductOrderRegion& region, const IProductDefinition& product) const
{
    const IProductionChainDefinition* chain = region.StrategicRegion().ProductionChain;
    if (!chain) throw Core::ArgumentError("The region has no production chain", "region");
    for (const IProductDefinition* own : ChainProducts(*chain))
        if (own == &product || (own && own->ProductId() == product.ProductId())) return false;
    const IProductDefinition* final = chain->FinalProduct();
    return !(final && (final == &product || final->ProductId() == product.ProductId()));
}

ProductOrderNeedsGenerator::Definitions
ProductOrderNeedsGenerator::BlacklistProducts(const Definitions& products, const std::vector<std::string>& blacklist)
{
    Definitions out;
    out.reserve(products.size());
    for (const IProductDefinition* p : products)
        if (!Contains(blacklist, p->ProductId())) out.push_back(p);
    return out;
}

// Keeps the first occurrence of each product id and preserves the order. Entries must not be null,
// which the gathering methods ensure by skipping null products.
ProductOrderNeedsGenerator::Definitions ProductOrderNeedsGenerator::RemoveDuplicates(const Definitions& products)
{
    Definitions out;
    out.reserve(products.size());
    for (const IProductDefinition* p : products)
        if (!HasProduct(out, p->ProductId())) out.push_back(p);
    return out;
}

// Appends up to howManyToTake random candidates to needs, fewer if filtering leaves fewer. The
// count must be positive, since a negative one would turn into a huge size_t; the callers return
// early for zero or less.
void ProductOrderNeedsGenerator::TakeCandidates(Definitions& needs, Definitions candidates,
                                                const ProductOrderNeedsInputData& inputData, int32_t howManyToTake)
{
    candidates = BlacklistProducts(candidates, inputData.BlacklistedProductIds);
    std::erase_if(candidates, [&](const IProductDefinition* p) { return HasProduct(needs, p->ProductId()); });
    // Duplicates go before the draw, otherwise a product listed twice would get two chances of
    // being picked.
    candidates = RemoveDuplicates(candidates);
    std::vector<std::pair<int32_t, const IProductDefinition*>> keyed;
    keyed.reserve(candidates.size());
    // Each candidate gets a random key, and sorting by key shuffles the list, so the first entries
    // are a random selection without repeats. Keys 40, 7, 93 and 12 with two wanted select the
    // second candidate, then the fourth. Equal keys keep candidate order because the sort is
    // stable, so the result depends only on the input and the draws.
    for (const IProductDefinition* p : candidates)
        keyed.emplace_back(randomnessSource_->NextInt(0, 2147483647), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t take = std::min(keyed.size(), static_cast<size_t>(howManyToTake));
    for (size_t i = 0; i < take; ++i)
        needs.push_back(keyed[i].second);
}

} // namespace QMX::Economy
