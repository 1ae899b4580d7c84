/*
 * Turns a region's level into its consequences: a reward box, effects on the region, and unlock
 * flags taken from a fixed table. A level-up handles all three; once the game is ready, effects
 * and flags are applied again, without a box, for the regions that are not inactive. Flags go to
 * the progress service, and progress changes arriving over the bus are answered with entries in
 * the unlock window. Start must be called for the two bus handlers to run, as the constructor only
 * copies the table.
 */
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::Economy {

namespace {

using Core::ProgressUnlockType;
using U = ProgressUnlockType;

struct TableRow
{
    int32_t Level;
    std::vector<Unlock> Unlocks;
};

// "true" = in the scope of the region that reached the level; "false" = global.
const std::vector<TableRow>& UnlockTable()
{
    static const std::vector<TableRow> table{
        {1, {{U::T1Buildings, true}, {U::AdStackingNotification, false}}},
        {2, {{U::T1Cars, false}, {U::PremiumShop, false}, {U::DailyBoxes, false}}},
        {3, {{U::T2Cars, false}}},
        {4, {{U::T2Buildings, true}}},
        {5, {{U::T3Cars, false}}},
        {6, {{U::T3Buildings, true}}},
        {7, {{U::T4Cars, false}, {U::FuelStations, false}}},
        {8, {{U::T4Buildings, true}}},
        {9, {{U::T5Cars, false}}},
        {10, {{U::RegionGlobalExtractor, true}}},
        {11, {{U::T5Buildings, true}}},
        {12, {{U::T6Cars, false}}},
        {13, {{U::Wholesaler, false}}},
        {14, {{U::T1Planes, false}}},
        {15, {{U::T6Buildings, true}}},
        {16, {{U::T2Planes, false}}},
        {17, {{U::TradeCenter, false}}},
        {18, {{U::T7Cars, false}}},
        {19, {{U::SecondaryRegionAccessBuildings, false}}},
        {20, {{U::T3Planes, false}}},
        {21, {{U::T8Cars, false}}},
        {22, {{U::T4Planes, false}}},
        {23, {{U::T9Cars, false}}},
        {24, {{U::T5Planes, false}}},
    };
    return table;
}

// Without a localization the key itself becomes the text and the arguments are dropped.
std::string Translate(const engine::Localization* localization, std::string_view key, const std::string& arg0 = {},
                      const std::string& arg1 = {})
{
    if (!localization) return std::string(key);
    return localization->Format("QMXLang", key, arg0, arg1);
}

} // namespace

StrategicRegionLevelProgressionSystem::StrategicRegionLevelProgressionSystem(LevelProgressionServices services,
                                                                             IEffectScalingApplicator& applicator)
    : services_(services), applicator_(applicator)
{
    // Assignment replaces what the map holds for a level, so all unlocks of one level have to
    // stand in a single row.
    for (const TableRow& row : UnlockTable())
        unlocksList_[row.Level] = row.Unlocks;
}

void StrategicRegionLevelProgressionSystem::Start()
{
    onProgress_ = services_.Bus.Subscribe<ProgressChangedEvent>(
        [this](const ProgressChangedEvent& change) { OnProgressChanged(change); });
    onGameReady_ =
        services_.Bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) { OnGameReady(); });
}

std::vector<Unlock> StrategicRegionLevelProgressionSystem::GetUnlocksForLevel(int32_t level) const
{
    auto it = unlocksList_.find(level);
    return it == unlocksList_.end() ? std::vector<Unlock>{} : it->second;
}

// Gives -1 for a type the table never grants, such as BuildingUpgrades. Callers must test for it
// first, because a check like "level >= required" would pass with -1.
int32_t StrategicRegionLevelProgressionSystem::GetRequiredLevelForUnlock(ProgressUnlockType unlockType) const
{
    for (const auto& [level, unlocks] : unlocksList_)
        for (const Unlock& unlock : unlocks)
            if (unlock.UnlockType == unlockType) return level;
    return -1;
}

// A clamped part plus a part that keeps growing with the level. Level 4 gives 1000 + 900 = 1900
// and level 5 gives 2500 + 2000 = 4500. The clamped part stops growing at 1500 from level 6 on
// ordinary levels and at 3000 from level 10 on every fifth level, where level 10 gives 3000 + 4000
// = 7000.
float StrategicRegionLevelProgressionSystem::LevelUpMoney(int32_t level)
{
    if (level % 5 == 0) return static_cast<float>(std::min(std::max(500 * level, 1000), 3000) + 400 * level);
    return static_cast<float>(std::min(std::max(250 * level, 500), 1500) + 225 * level);
}

void StrategicRegionLevelProgressionSystem::OnStrategicRegionLevelUp(int32_t reachedLevel, int32_t regionId)
{
    GrantLevelUpBox(reachedLevel, regionId);
    // Effect levels count from the threshold: the first level above it is effect level 1, the
    // lowest at which the factory yields effects.
    if (reachedLevel > EffectModelApplicationThresholdLevel)
        ApplyRegionEffects(reachedLevel - EffectModelApplicationThresholdLevel, regionId);
    SetUnlocks(reachedLevel, regionId);
}

// Builds the box in one pass: money, rolled utility currencies, then diamonds. The finished box is
// granted to the stash system and shown in the unlock window as the same shared object.
void StrategicRegionLevelProgressionSystem::GrantLevelUpBox(int32_t level, int32_t regionId)
{
    const bool tierBox = level % 5 == 0;
    CurrencyDrops drops{{Core::CurrencyType::Money, LevelUpMoney(level)}};
    // Ordinary boxes hold utility currencies only once building upgrades exist; tier boxes always do.
    const int32_t rolls = tierBox                                                                  ? 2 * level
                          : services_.Progress.IsUnlocked(ProgressUnlockType::BuildingUpgrades, 0) ? level
                                                                                                   : 0;
    // Level 10 rolls 20 times; level 7 rolls seven times or, before building upgrades, not at all,
    // which leaves only money and diamonds in the box.
    if (rolls > 0)
        for (const auto& drop : services_.UtilityCurrencies.RollNext(rolls))
            drops.push_back(drop);

    std::vector<RewardPtr> rewards;
    for (const auto& [type, amount] : drops) {
        RewardPtr reward =
            services_.Rewards.CreateCurrencyReward(type, amount, Core::CurrencyDepositReason::RegionLevelUp, false);
        reward->SetRarity(type == Core::CurrencyType::Money ? Core::Rarity::Common : Core::Rarity::Rare);
        rewards.push_back(std::move(reward));
    }
    // Diamonds are created apart from the other currencies because they carry a claim. It joins
    // region and level, "3/10" for region 3 at level 10, and the slash keeps region 1 level 12
    // distinct from region 11 level 2.
    auto diamonds = services_.Rewards.CreatePremiumCurrencyReward(tierBox ? 15 : 5,
                                                                  tierBox ? Core::DiamondGrantReason::RegionTierUpBox
                                                                          : Core::DiamondGrantReason::RegionLevelUpBox);
    // The backend pays a region's level once.
    diamonds->SetClaim(std::to_string(regionId) + "/" + std::to_string(level));
    diamonds->SetRarity(Core::Rarity::Epic);
    rewards.push_back(std::move(diamonds));

    const StashParams stars{services_.Stars.GetInlineColoredStarsForRegionLevel(level)};
    auto data = std::make_shared<HardcodedDropStashData>(
        tierBox ? Core::DropStashType::TierUpStash : Core::DropStashType::LevelUpStash, stars, services_.Localization);
    // The rewards are moved into the box and must not be used afterwards, while data is passed as
    // a copy of the shared pointer because its icon is still needed below.
    auto box = services_.Stashes.CreateCustomStash(data, std::move(rewards), stars);
    services_.StashSystem.GrantDropStash(box, false);

    UnlockTooltip tooltip;
    tooltip.TooltipKind = UnlockTooltip::Kind::GameReward;
    tooltip.Reward = box;
    services_.UnlockWindow.SpawnUnlock(data->StashIconClosed(),
                                       Translate(services_.Localization, "LevelUpBoxGenericName"), std::move(tooltip));
    services_.Audio.PlayLevelUpSfx();
}

// The result points into the vector passed in, or is null for an unknown id. Callers keep the
// region list in a local for as long as they use the pointer; a temporary list would leave it
// dangling.
const StrategicRegionInfo*
StrategicRegionLevelProgressionSystem::FindRegion(const std::vector<StrategicRegionInfo>& regions,
                                                  int32_t regionId) const
{
    auto it = std::find_if(regions.begin(), regions.end(),
                           [regionId](const StrategicRegionInfo& r) { return r.RegionId == regionId; });
    return it == regions.end() ? nullptr : &*it;
}

void StrategicRegionLevelProgressionSystem::ApplyRegionEffects(int32_t effectLevel, int32_t regionId)
{
    const std::vector<StrategicRegionInfo> regions = services_.World.StrategicRegions();
    // The region is looked up only to reject an unknown id before effects are registered under it;
    // nothing else of it is needed.
    if (!FindRegion(regions, regionId))
        throw Core::InvalidOperationError("No strategic region with id " + std::to_string(regionId) +
                                          " to apply its level effects to.");
    // The region is both owner and receiver: its id finds the effects again at the next level, and
    // object-targeted effects aim at it.
    const std::string id = Core::IdGenerator::GenerateRegionId(regionId);
    applicator_.ApplyEffects(effectLevel, id, id);
}

// Region 0 stands for the global scope. Reaching level 1 in region 3 sets T1Buildings for region 3
// and AdStackingNotification for 0. Levels without a row set nothing.
void StrategicRegionLevelProgressionSystem::SetUnlocks(int32_t level, int32_t regionId)
{
    auto it = unlocksList_.find(level);
    if (it == unlocksList_.end()) return;
    for (const Unlock& unlock : it->second)
        services_.Progress.SetUnlocked(unlock.UnlockType, unlock.IsRegional ? regionId : 0, true);
}

// Brings loaded regions up to date with their level. Repeating this is harmless to the effects as
// long as the applicator matches existing ones instead of adding more, as
// RegionLevelEffectsApplicator does.
void StrategicRegionLevelProgressionSystem::OnGameReady()
{
    for (const StrategicRegionInfo& region : services_.World.StrategicRegions()) {
        if (region.RegionState == Core::RegionState::Inactive) continue;
        if (region.Level > EffectModelApplicationThresholdLevel)
            ApplyRegionEffects(region.Level - EffectModelApplicationThresholdLevel, region.RegionId);
        // Held flags change nothing: this only fills in what a save lacks.
        // Only the levels that unlock something: a region's level may be far higher than the table.
        for (const auto& [level, unlocks] : unlocksList_) {
            // Leaving the loop here relies on the map yielding levels in ascending order. A region
            // at level 7 gets rows 1 to 7.
            if (level > region.Level) break;
            if (level >= 1) SetUnlocks(level, region.RegionId);
        }
    }
}

void StrategicRegionLevelProgressionSystem::OnProgressChanged(const ProgressChangedEvent& change)
{
    // Only flags being switched on are announced, and the one for the start of the game is not.
    if (!change.UnlockState || change.UnlockType == ProgressUnlockType::GameStarted) return;
    const std::vector<StrategicRegionInfo> regions = services_.World.StrategicRegions();
    // A global change has no region and hence no chain, so the building search below is not
    // narrowed. The chain pointer is read from the region entry, which the local list keeps alive.
    const StrategicRegionInfo* region = change.RegionId == 0 ? nullptr : FindRegion(regions, change.RegionId);
    const IProductionChainDefinition* chain = region ? region->ProductionChain : nullptr;

    // This entry needs a region and the final product of its chain to fill its texts. It does not
    // replace the loop below, which still adds any buildings tied to the same unlock type.
    if (region && change.UnlockType == ProgressUnlockType::RegionGlobalExtractor && chain && chain->FinalProduct()) {
        const IProductDefinition& product = *chain->FinalProduct();
        UnlockTooltip tooltip;
        tooltip.TooltipKind = UnlockTooltip::Kind::Custom;
        tooltip.Icon = product.Icon();
        tooltip.Header =
            Translate(services_.Localization, "GlobalProductionUnlockTooltipHeader", product.ProductName());
        tooltip.Text = Translate(services_.Localization, "GlobalProductionUnlockTooltipText", region->RegionName,
                                 product.ProductName());
        services_.UnlockWindow.SpawnUnlock(
            product.Icon(), Translate(services_.Localization, "RegionExtractorUnlockName", region->RegionName),
            std::move(tooltip));
    }
    for (const UnlockableBuilding& building : GetBuildingDefinitionsForUnlockType(change.UnlockType, chain)) {
        UnlockTooltip tooltip;
        tooltip.TooltipKind = UnlockTooltip::Kind::Building;
        tooltip.BuildingTypeId = building.BuildingTypeId;
        services_.UnlockWindow.SpawnUnlock(building.Icon, building.Name, std::move(tooltip));
    }
}

// Picks the buildings unlocked with the type, in catalogue order. Given a chain, extractors and
// processors must also have a product in it, while buildings of kind Other pass regardless.
// Without a chain, the type alone decides.
std::vector<UnlockableBuilding> StrategicRegionLevelProgressionSystem::GetBuildingDefinitionsForUnlockType(
    ProgressUnlockType unlockType, const IProductionChainDefinition* productionChain) const
{
    std::vector<const IProductDefinition*> chainProducts;
    if (productionChain) chainProducts = productionChain->ProductsInChain();
    // Products are compared by address, so catalogue and chain must refer to the same definition
    // objects. A building without a product never counts as in the chain.
    auto inChain = [&](const IProductDefinition* product) {
        return product && std::find(chainProducts.begin(), chainProducts.end(), product) != chainProducts.end();
    };
    std::vector<UnlockableBuilding> result;
    for (const UnlockableBuilding& building : services_.Buildings.AllBuildings()) {
        if (building.UnlockedWith != unlockType) continue;
        if (productionChain && building.BuildingKind != UnlockableBuilding::Kind::Other && !inChain(building.Product))
            continue;
        result.push_back(building);
    }
    return result;
}

} // namespace QMX::Economy
