/*
 * Works out, for one region, whether each product and tier of its production chain is locked,
 * unlocked, or unlocked and produced. Start fills two maps, by product id and by tier, subscribes
 * to progress changes and finished buildings, and runs EvaluateChain; each of those signals runs
 * it again over the whole chain. The getters just read the maps, so they answer with the result of
 * the last evaluation, and before Start they throw because the maps are empty.
 */
#include "economy/chainprogress/RegionProgressSystem.hpp"

#include <algorithm>
#include <set>

#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/progress/ProgressSystem.hpp"

namespace QMX::Economy {

RegionProgressSystem::RegionProgressSystem(IChainProgressRegion& region, const IProgressSystem& flags,
                                           engine::SignalBus& bus)
    : region_(region), flags_(flags), bus_(bus)
{}

void RegionProgressSystem::Start()
{
    const IProductionChainDefinition* chain = region_.ProductionChain();
    if (chain) {
        for (const IProductDefinition* product : chain->ProductsInChain()) {
            nodeStates_[product->ProductId()] = ProductionChainNodeState::Unavailable;
            nodeStatesTier_[product->Tier()] = ProductionChainNodeState::Unavailable;
        }
    }
    onFlags_ = bus_.Subscribe<ProgressChangedEvent>([this](const ProgressChangedEvent&) { EvaluateChain(); });
    onConstruction_ = region_.OnBuildingConstructionFinished.Subscribe([this] { EvaluateChain(); });
    EvaluateChain();
    // Set last, so a chain that EvaluateChain rejects with an exception leaves IsReady false.
    isReady_ = true;
}

ProductionChainNodeState RegionProgressSystem::GetProductState(const std::string& productId) const
{
    auto it = nodeStates_.find(productId);
    if (it == nodeStates_.end())
        throw Core::ArgumentError("Checked the production chain node state for invalid product id.");
    return it->second;
}

ProductionChainNodeState RegionProgressSystem::GetProductTierState(int32_t tier) const
{
    auto it = nodeStatesTier_.find(tier);
    if (it == nodeStatesTier_.end())
        throw Core::ArgumentError("Checked the production chain node state for invalid product tier.");
    return it->second;
}

Core::ProgressUnlockType RegionProgressSystem::ProductTierToUnlockType(int32_t tier)
{
    // Tier 0 gives flag value 1 and tier 6 gives 7; checking first keeps the cast from producing a
    // value outside that range.
    if (tier < 0 || tier > 6) throw Core::ArgumentOutOfRangeError("tier");
    return static_cast<Core::ProgressUnlockType>(tier + 1);
}

int32_t RegionProgressSystem::UnlockTypeToProductTier(Core::ProgressUnlockType unlockType)
{
    const auto value = static_cast<int32_t>(unlockType);
    // Value 0 has no tier, so it is refused along with anything above 7.
    if (value < 1 || value > 7) throw Core::ArgumentOutOfRangeError("unlockType");
    return value - 1;
}

bool RegionProgressSystem::ProducesTier(int32_t tier) const
{
    for (const IProductDefinition* product : region_.ProductsOfPurchasedProducers())
        if (product && product->Tier() == tier) return true;
    return false;
}

// Checks the tiers before it writes a state, so an invalid chain leaves the maps as they were. A
// region without a chain returns early and changes nothing.
void RegionProgressSystem::EvaluateChain()
{
    const IProductionChainDefinition* chain = region_.ProductionChain();
    if (!chain) return;
    const std::vector<const IProductDefinition*> products = chain->ProductsInChain();
    int32_t maxTier = -1;
    std::set<int32_t> tiers;
    for (const IProductDefinition* product : products) {
        if (!tiers.insert(product->Tier()).second || product->Tier() > 6 || product->Tier() < 0)
            throw Core::InvalidOperationError("Production chain " + chain->ProducerAssetName() +
                                              " has invalid product tiers: each of 0 to 6 at most once.");
        maxTier = std::max(maxTier, product->Tier());
    }
    // With no repeats, tiers 0 to maxTier make exactly maxTier + 1 entries: 0, 1, 3 gives 3
    // entries against 4 and throws. An empty chain gives 0 against 0 and passes.
    if (static_cast<int32_t>(tiers.size()) != maxTier + 1)
        throw Core::InvalidOperationError("Production chain " + chain->ProducerAssetName() + " skips a product tier.");

    const int32_t regionId = region_.RegionId();
    for (int32_t tier = 0; tier <= maxTier; ++tier) {
        auto product = std::find_if(products.begin(), products.end(),
                                    [tier](const IProductDefinition* p) { return p->Tier() == tier; });
        ProductionChainNodeState state = ProductionChainNodeState::Unavailable;
        // The flag comes first: a building that already makes a locked tier's product leaves that
        // tier Unavailable.
        if (flags_.IsUnlocked(ProductTierToUnlockType(tier), regionId))
            state = ProducesTier(tier) ? ProductionChainNodeState::UnlockedCanProduce
                                       : ProductionChainNodeState::UnlockedNoProduction;
        nodeStates_[(*product)->ProductId()] = state;
        nodeStatesTier_[tier] = state;
    }

    // The final product follows the region tier instead of flags and buildings, and is written
    // after the loop so that its state wins if its id or tier is also in the chain.
    if (const IProductDefinition* final = chain->FinalProduct()) {
        const ProductionChainNodeState state = region_.RegionTier() >= 1 ? ProductionChainNodeState::UnlockedCanProduce
                                                                         : ProductionChainNodeState::Unavailable;
        nodeStates_[final->ProductId()] = state;
        nodeStatesTier_[final->Tier()] = state;
    }
}

} // namespace QMX::Economy
