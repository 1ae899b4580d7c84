/*
 * Decides when the player may own another region, which chain that region gets and which products
 * open it. The allowance follows from two numbers taken over the regions, how many are owned and
 * the highest level; they are cached until RegionsChanged is called. Initialize must run first,
 * since it derives the region limit from the available chains and hooks the last unlocked index
 * into loading and saving.
 */
#include "world/strategic/RegionUnlockProgressSystem.hpp"

#include <algorithm>

#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World {

RegionUnlockProgressSystem::RegionUnlockProgressSystem(const Economy::IProductionChainLibrary* chains,
                                                       engine::SignalBus* bus,
                                                       std::function<std::vector<const IStrategicRegion*>()> regions)
    : chains_(chains), bus_(bus), regions_(std::move(regions))
{}

void RegionUnlockProgressSystem::Initialize()
{
    // Starting at -1 makes the limit 0 when there are no chains; tiers 0 to 4 give a limit of 5.
    int32_t highest = -1;
    if (chains_)
        for (const Economy::IProductionChainDefinition* chain : chains_->AvailableProductionChains())
            highest = std::max(highest, chain->ChainTier());
    maxLoadedRegions_ = highest + 1;
    if (!bus_) return;
    onLoad_ = bus_->Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) {
        // A save without this record leaves the index as it is.
        if (const Persistence::SaveModel* m = s.Model(); m && m->RegionUnlockProgressSaveModel)
            lastUnlockedRegionIndex_ = m->RegionUnlockProgressSaveModel->LastUnlockedRegionIndex;
    });
    onSave_ = bus_->Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) {
        if (Persistence::SaveModel* m = s.Model())
            m->RegionUnlockProgressSaveModel = Persistence::Box<Persistence::RegionUnlockProgressSaveModel>::Make(
                Persistence::RegionUnlockProgressSaveModel{lastUnlockedRegionIndex_});
    });
}

// Walks the regions only when the cache is stale. A change of state or level that isn't followed
// by RegionsChanged stays unseen here.
const RegionUnlockProgressSystem::Counts& RegionUnlockProgressSystem::Counted() const
{
    if (counted_) return counts_;
    counts_ = {};
    if (regions_)
        for (const IStrategicRegion* r : regions_()) {
            counts_.Owned += r->State() != RegionState::Inactive;
            // Inactive regions count towards the highest level too, though not towards the owned
            // ones.
            counts_.Highest = std::max(counts_.Highest, r->LevelInformation().Level());
        }
    counted_ = true;
    return counts_;
}

int32_t RegionUnlockProgressSystem::PlayerRegionCount() const
{
    return Counted().Owned;
}

// Integer division makes the steps: level 9 allows 1 region, 10 to 14 allow 2, 15 allows 3 and 20
// allows 4.
int32_t RegionUnlockProgressSystem::UnlockedRegionCountForLevel(int32_t highestLevel)
{
    if (highestLevel < LevelToUnlockFirstAdditionalRegion) return 1;
    return (highestLevel - LevelToUnlockFirstAdditionalRegion) / LevelsToUnlockNextAdditionalRegion + 2;
}

int32_t RegionUnlockProgressSystem::UnlockedRegionCount() const
{
    return UnlockedRegionCountForLevel(Counted().Highest);
}

// The inverse of UnlockedRegionCountForLevel, so the two must change together: 2 regions need
// level 10, 3 need 15 and 4 need 20. Counts below 2 need level 0, negative ones included.
int32_t RegionUnlockProgressSystem::RequiredLevelForOwning(int32_t regionCount)
{
    static constexpr int32_t kFirst[] = {0, 0, LevelToUnlockFirstAdditionalRegion};
    if (regionCount < 3) return kFirst[std::max(regionCount, 0)];
    return LevelsToUnlockNextAdditionalRegion * regionCount;
}

bool RegionUnlockProgressSystem::IsAllowedToUnlockRegion() const
{
    const Counts& c = Counted();
    // The first region is free of both the level rule and the limit. After it, a highest level of
    // 12 allows 2 regions: owning 1 gives true, owning 2 gives false.
    if (c.Owned == 0) return true;
    if (c.Owned == maxLoadedRegions_) return false;
    return UnlockedRegionCountForLevel(c.Highest) > c.Owned;
}

const Economy::IProductionChainDefinition*
RegionUnlockProgressSystem::GetRegionProductionChain(int32_t activationIndex) const
{
    if (!chains_) return nullptr;
    return chains_->GetProductionChainByTier(DebugRegionExplorerEnabled ? 0 : activationIndex);
}

// The index starts at -1, so the first call returns 0. It advances even when no chain is found for
// it.
std::pair<int32_t, const Economy::IProductionChainDefinition*> RegionUnlockProgressSystem::ProcessNextRegion()
{
    ++lastUnlockedRegionIndex_;
    return {lastUnlockedRegionIndex_, GetRegionProductionChain(lastUnlockedRegionIndex_)};
}

// Asks for the final products of up to three preceding tiers, more of the older ones: index 5
// needs 20 from tier 4, 40 from tier 3 and 60 from tier 2. Index 1 needs only 20 from tier 0, and
// index 0 needs nothing.
std::vector<StoredProduct> RegionUnlockProgressSystem::GetRegionOpenNeeds(int32_t activationIndex) const
{
    std::vector<StoredProduct> needs;
    for (int32_t k = 1; k <= 3 && activationIndex - k >= 0; ++k) {
        const Economy::IProductionChainDefinition* chain = GetRegionProductionChain(activationIndex - k);
        // A skipped tier doesn't shift the others, as the amount depends on the distance k and not
        // on the position in the list.
        if (!chain || !chain->FinalProduct()) continue;
        needs.push_back({chain->FinalProduct()->ProductId(), 20 * k, 0});
    }
    return needs;
}

int32_t RegionUnlockProgressSystem::RequiredLevelForNextRegionUnlock() const
{
    return RequiredLevelForOwning(PlayerRegionCount() + 1);
}

bool RegionUnlockProgressSystem::IsMaxRegionLimitReached() const
{
    // The limit is 0 until Initialize has run, so this is true before then.
    return PlayerRegionCount() >= maxLoadedRegions_;
}

} // namespace QMX::World
