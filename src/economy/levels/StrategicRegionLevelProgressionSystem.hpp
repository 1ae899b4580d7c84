#pragma once

/// What a region level brings: the fixed table of unlock flags for levels 1 to 24, a reward box for every level
/// gained (a bigger one every fifth level) and, above level 10, a growing group of effects on the region. It
/// also announces new unlocks in the unlock window.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/RegionLevelEffectsApplicator.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {

class DropStashFactory;
class DropStashSystem;
class IProductionChainDefinition;
class IUtilityCurrencyDropRandomizer;
class IWorldRegions;
class RewardFactory;
struct StrategicRegionInfo;

class IStrategicRegionLevelProgressionSystem
{
public:
    virtual ~IStrategicRegionLevelProgressionSystem() = default;
    virtual IEffectScalingApplicator& EffectScalingModelApplicator() = 0;
    virtual int32_t EffectModelApplicationThreshold() const = 0;
    /// A copy of the level's unlocks; empty for a level without any.
    virtual std::vector<Unlock> GetUnlocksForLevel(int32_t level) const = 0;
    /// Called once per level gained, in ascending order.
    virtual void OnStrategicRegionLevelUp(int32_t reachedLevel, int32_t regionId) = 0;
    /// The lowest level whose unlocks hold the flag, or -1.
    virtual int32_t GetRequiredLevelForUnlock(Core::ProgressUnlockType unlockType) const = 0;
    /// The buildings the flag unlocks, filtered by a production chain when one is given.
    virtual std::vector<UnlockableBuilding>
    GetBuildingDefinitionsForUnlockType(Core::ProgressUnlockType unlockType,
                                        const IProductionChainDefinition* productionChain) const = 0;
};

struct LevelProgressionServices
{
    engine::SignalBus& Bus;
    IUnlockDisplayWindow& UnlockWindow;
    const IUnlockableBuildings& Buildings;
    IProgressSystem& Progress;
    const IWorldRegions& World;
    IUtilityCurrencyDropRandomizer& UtilityCurrencies;
    ILevelUpSound& Audio;
    const ILevelStarText& Stars;
    RewardFactory& Rewards;
    DropStashFactory& Stashes;
    DropStashSystem& StashSystem;
    const engine::Localization* Localization = nullptr;
};

class StrategicRegionLevelProgressionSystem final : public IStrategicRegionLevelProgressionSystem
{
public:
    static constexpr int32_t ExtractorActivationLevel = 10;
    static constexpr int32_t EffectModelApplicationThresholdLevel = 10;

    /// `applicator` holds the post-extractor-activation scaling group.
    StrategicRegionLevelProgressionSystem(LevelProgressionServices services, IEffectScalingApplicator& applicator);

    /// Follows flag changes (for the unlock window) and the game-ready signal.
    void Start();

    IEffectScalingApplicator& EffectScalingModelApplicator() override { return applicator_; }
    int32_t EffectModelApplicationThreshold() const override { return EffectModelApplicationThresholdLevel; }
    std::vector<Unlock> GetUnlocksForLevel(int32_t level) const override;
    /// Grants the box, applies the effects above level 10, then sets the level's flags; a region id not on the
    /// strategic map throws InvalidOperationError when effects are due.
    void OnStrategicRegionLevelUp(int32_t reachedLevel, int32_t regionId) override;
    int32_t GetRequiredLevelForUnlock(Core::ProgressUnlockType unlockType) const override;
    std::vector<UnlockableBuilding>
    GetBuildingDefinitionsForUnlockType(Core::ProgressUnlockType unlockType,
                                        const IProductionChainDefinition* productionChain) const override;

    /// The table, in ascending level order.
    const std::map<int32_t, std::vector<Unlock>>& UnlocksList() const { return unlocksList_; }

    /// Money of the box of a level: the ordinary formula, or the tier formula every fifth level.
    static float LevelUpMoney(int32_t level);

private:
    void GrantLevelUpBox(int32_t level, int32_t regionId);
    void ApplyRegionEffects(int32_t level, int32_t regionId);
    void SetUnlocks(int32_t level, int32_t regionId);
    void OnGameReady();
    void OnProgressChanged(const ProgressChangedEvent& change);
    const StrategicRegionInfo* FindRegion(const std::vector<StrategicRegionInfo>& regions, int32_t regionId) const;

    LevelProgressionServices services_;
    IEffectScalingApplicator& applicator_;
    std::map<int32_t, std::vector<Unlock>> unlocksList_;
    engine::Subscription onProgress_;
    engine::Subscription onGameReady_;
};

} // namespace QMX::Economy
