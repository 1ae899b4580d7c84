#pragma once
/// The rules of expansion: how many regions the player may own, the next region's chain and what opens it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Economy {
class IProductionChainDefinition;
class IProductionChainLibrary;
} // namespace QMX::Economy

namespace QMX::World {

class IStrategicRegion;

class IRegionUnlockProgress
{
public:
    virtual ~IRegionUnlockProgress() = default;
    virtual bool IsAllowedToUnlockRegion() const = 0;
    virtual int32_t LastUnlockedRegionIndex() const = 0;
    virtual const Economy::IProductionChainDefinition* GetRegionProductionChain(int32_t activationIndex) const = 0;
    virtual std::pair<int32_t, const Economy::IProductionChainDefinition*> ProcessNextRegion() = 0;
    virtual std::vector<StoredProduct> GetRegionOpenNeeds(int32_t activationIndex) const = 0;
    virtual int32_t LevelToUnlockRegion(int32_t regionTier) const = 0;
    virtual int32_t RequiredLevelForNextRegionUnlock() const = 0;
    virtual bool IsMaxRegionLimitReached() const = 0;
    /// A region was made, destroyed, loaded, or changed its state or level: the counts are taken again when
    /// next asked, so the HUD's every-frame questions walk no regions.
    virtual void RegionsChanged() = 0;
};

class RegionUnlockProgressSystem final : public IRegionUnlockProgress, public engine::IInitializable
{
public:
    static constexpr int32_t LevelToUnlockFirstAdditionalRegion = 10;
    static constexpr int32_t LevelsToUnlockNextAdditionalRegion = 5;

    /// `regions` gives the strategic regions in map order (the world's, once it exists).
    RegionUnlockProgressSystem(const Economy::IProductionChainLibrary* chains, engine::SignalBus* bus,
                               std::function<std::vector<const IStrategicRegion*>()> regions);

    void Initialize() override;

    bool IsAllowedToUnlockRegion() const override;
    int32_t LastUnlockedRegionIndex() const override { return lastUnlockedRegionIndex_; }
    const Economy::IProductionChainDefinition* GetRegionProductionChain(int32_t activationIndex) const override;
    std::pair<int32_t, const Economy::IProductionChainDefinition*> ProcessNextRegion() override;
    std::vector<StoredProduct> GetRegionOpenNeeds(int32_t activationIndex) const override;
    int32_t LevelToUnlockRegion(int32_t regionTier) const override { return RequiredLevelForOwning(regionTier + 1); }
    int32_t RequiredLevelForNextRegionUnlock() const override;
    bool IsMaxRegionLimitReached() const override;
    void RegionsChanged() override { counted_ = false; }

    int32_t MaxLoadedRegions() const { return maxLoadedRegions_; }
    int32_t PlayerRegionCount() const;
    int32_t UnlockedRegionCount() const;
    static int32_t UnlockedRegionCountForLevel(int32_t highestLevel);
    static int32_t RequiredLevelForOwning(int32_t regionCount);

    void LoadSaveSnapshot(int32_t lastUnlockedRegionIndex) { lastUnlockedRegionIndex_ = lastUnlockedRegionIndex; }
    /// While set (the developer region explorer), every activation index gets the chain of tier 0.
    static inline bool DebugRegionExplorerEnabled = false;

private:
    struct Counts
    {
        int32_t Owned = 0;   // regions past Inactive
        int32_t Highest = 0; // the highest level of any region
    };
    const Counts& Counted() const;

    const Economy::IProductionChainLibrary* chains_;
    engine::SignalBus* bus_;
    std::function<std::vector<const IStrategicRegion*>()> regions_;
    int32_t lastUnlockedRegionIndex_ = -1;
    int32_t maxLoadedRegions_ = 0;
    engine::Subscription onLoad_, onSave_;
    mutable Counts counts_;
    mutable bool counted_ = false;
};

} // namespace QMX::World
