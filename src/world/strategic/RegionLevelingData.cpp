/*
 * Keeps a region's experience and derives its level and tier from it. Experience arrives through a
 * bus signal or a direct call to AddExperience, which stores it, announces it and looks up the
 * level it earns; a higher level goes through SetLevel, which updates the tier and tells the
 * listeners. The progress methods compute fractions from the same level formula and change
 * nothing. Loading sets the fields directly, bounds them against each other and raises no events.
 * Initialize has to run before the region reacts to signals.
 */
#include "world/strategic/RegionLevelingData.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/progress/ProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t out = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end of the range to hold.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax : std::numeric_limits<int64_t>::min();
    return out;
}

} // namespace

namespace {

/// 10 L² + 10 without overflow: it passes the 64-bit range after level 960,383,883.
__int128 Required(int64_t level)
{
    // Level 0 costs nothing, so the formula starts at level 1: 20 for level 1, 50 for level 2, 100
    // for level 3.
    if (level < 1) return 0;
    return __int128{10} * level * level + 10;
}

} // namespace

int64_t RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(int64_t level)
{
    const __int128 r = Required(level);
    return r > kMax ? kMax : static_cast<int64_t>(r);
}

int32_t RegionLevelingData::LevelForExperience(int64_t experience)
{
    // Level 1 starts at 20. Returning here also keeps the square root below away from a negative
    // operand.
    if (experience < 20) return 0;
    // Inverse of 10 L² + 10: for 95 experience, the root of 8.5 is about 2.9, so level 2, which
    // needs 50 while level 3 needs 100.
    int64_t level = static_cast<int64_t>(std::sqrt(static_cast<long double>(experience - 10) / 10));
    // The square root in floating point may land one off either way.
    while (level > 0 && Required(level) > experience)
        --level;
    while (level < MaxLevel && Required(level + 1) <= experience)
        ++level;
    return static_cast<int32_t>(std::min<int64_t>(level, MaxLevel));
}

std::tuple<int32_t, int32_t, int32_t> RegionLevelingData::DeconstructLevel(int32_t level)
{
    // Fixed tiers of 5, whatever LevelsInTier is set to: level 13 gives (13, 2, 3).
    return {level, level / 5, level % 5};
}

void RegionLevelingData::Initialize(IStrategicRegion& region, const StrategicServices& services)
{
    // Kept before the early return below, because the other methods use the region and the
    // services even when nothing is subscribed.
    region_ = &region;
    services_ = services;
    // A map built without the economy grants no experience and unlocks no extractor: nothing to listen to.
    if (!services_.Bus || !services_.Products) return;
    engine::SignalBus& bus = *services_.Bus;
    onExperience_ = bus.Subscribe<ExperienceGrantedSignal>([this](const ExperienceGrantedSignal& s) {
        // The bus carries grants for other entities too; only those addressed to this region's id
        // count.
        if (s.GrantedToEntityId == region_->Id()) AddExperience(s.GrantedExperience);
    });
    onProgress_ = bus.Subscribe<Economy::ProgressChangedEvent>([this](const Economy::ProgressChangedEvent& e) {
        if (e.UnlockType == Core::ProgressUnlockType::RegionGlobalExtractor && e.UnlockState &&
            e.RegionId == region_->Info().RegionId())
            if (MapObjects::ProductExtractor* extractor = region_->Components().RegionExtractor())
                extractor->TurnOnOff(true);
    });
}

int64_t RegionLevelingData::RequiredExperienceForCurrentLevel() const
{
    return GetRequiredAccumulatedExperienceForLevel(level_);
}

int64_t RegionLevelingData::RequiredExperienceForNextLevel() const
{
    return GetRequiredAccumulatedExperienceForLevel(int64_t{level_} + 1);
}

int64_t RegionLevelingData::RequiredExperienceForNextTier() const
{
    // The first level of the next tier: in tier 2 with 5 levels a tier that is level 15, which
    // needs 2260.
    return GetRequiredAccumulatedExperienceForLevel(int64_t{LevelsInTier} * (tier_ + 1));
}

float RegionLevelingData::GetLevelProgressFromExperience(int64_t experience, int32_t level) const
{
    const int64_t at = GetRequiredAccumulatedExperienceForLevel(level);
    const int64_t next = GetRequiredAccumulatedExperienceForLevel(int64_t{level} + 1);
    // Very high levels both sit at the 64-bit maximum, which would make the division below one by
    // zero.
    if (next == at) return 0;
    return static_cast<float>(static_cast<double>(experience - at) / static_cast<double>(next - at));
}

float RegionLevelingData::CalculateTierProgress(int64_t experience, int32_t level) const
{
    const float n = static_cast<float>(LevelsInTier);
    // Full levels in the tier plus the started one: level 7 with 575 experience lies halfway
    // between 500 and 650, so the result is 2/5 + 0.5/5 = 0.5.
    return static_cast<float>(level % LevelsInTier) / n + GetLevelProgressFromExperience(experience, level) / n;
}

std::pair<int32_t, float> RegionLevelingData::GetTierProgressFromLevel(int32_t level) const
{
    return {level / LevelsInTier, static_cast<float>(level % LevelsInTier) / static_cast<float>(LevelsInTier)};
}

std::pair<int32_t, float> RegionLevelingData::GetTierProgressFromExperienceShift(int64_t shift) const
{
    const int64_t experience = SaturatingAdd(currentExperience_, shift);
    // The highest level up to the current one that the shifted experience still holds, found without a walk.
    const int32_t level = std::min(level_, LevelForExperience(experience));
    return {level / LevelsInTier, CalculateTierProgress(experience, level)};
}

void RegionLevelingData::AddExperience(int64_t experienceToAdd)
{
    int64_t next = SaturatingAdd(currentExperience_, experienceToAdd);
    if (next < 0) {
        kLog.Warning("Tried to change the StrategicRegion: {RegionName} experience below 0. Setting the "
                     "CurrentExperience value to 0.",
                     region_ ? region_->ObjectName() : std::string{});
        next = 0;
    }
    // Booked before the early return, so a grant that leaves the experience unchanged still counts
    // in the statistics.
    if (services_.Stats && region_)
        services_.Stats->Regional(region_->Info().RegionId()).Leveling->TotalXP += static_cast<double>(experienceToAdd);
    if (next == currentExperience_) return;
    const int64_t previous = currentExperience_;
    currentExperience_ = next;
    // Both events go out before the level is worked out, so a listener reading Level() here still
    // gets the old one.
    OnExperienceChanged.Invoke({previous, next});
    OnTierProgressChanged.Invoke();

    // The maximum keeps a level once reached: losing experience lowers the progress but not the
    // level.
    const int32_t reached = std::max(level_, LevelForExperience(currentExperience_));
    if (reached == level_) return;
    const int32_t old = level_;
    SetLevel(reached);
    if (services_.Analytics) services_.Analytics->RegionLevelUp(old, level_, tier_, currentExperience_);
    // One call for each level gained, in rising order: a jump from 0 to 3 reports 1, 2 and 3. The
    // 64-bit counter can step past the highest 32-bit level without overflowing.
    if (services_.LevelProgression && region_)
        for (int64_t l = int64_t{old} + 1; l <= level_; ++l)
            services_.LevelProgression->OnStrategicRegionLevelUp(static_cast<int32_t>(l), region_->Info().RegionId());
}

void RegionLevelingData::SetLevel(int32_t level)
{
    if (level == level_) return;
    const int32_t previous = level_;
    level_ = level;
    const int32_t tier = level / LevelsInTier;
    // Level and tier are both stored before the first event, so no listener sees a new level with
    // an old tier.
    if (tier != tier_) {
        tier_ = tier;
        OnTierChanged.Invoke();
    }
    // Told ahead of the level events, so their listeners run after the unlock progress has been
    // notified.
    if (services_.UnlockProgress) services_.UnlockProgress->RegionsChanged();
    OnLevelChanged.Invoke({previous, level});
    if (services_.Bus) services_.Bus->Fire(OnRegionLevelChanged{region_});
}

Persistence::Box<Persistence::TieredExperienceLevelSaveModel> RegionLevelingData::GetSaveSnapshot() const
{
    Persistence::TieredExperienceLevelSaveModel m;
    m.Level = level_;
    m.LevelTier = tier_;
    m.CurrentExperience = currentExperience_;
    return Persistence::Box<Persistence::TieredExperienceLevelSaveModel>::Make(std::move(m));
}

void RegionLevelingData::OnLoadSignal(const Persistence::TieredExperienceLevelSaveModel* save)
{
    if (!save) return;
    const std::string name = region_ ? region_->ObjectName() : std::string{};
    currentExperience_ = save->CurrentExperience;
    if (currentExperience_ < 0) {
        Persistence::LoadRepairs::Note("region " + name + " had negative experience " +
                                       std::to_string(currentExperience_) + "; set to 0");
        currentExperience_ = 0;
    }
    // What the experience gives bounds the level: every level up to it is walked when effects are summed.
    const int32_t earned = LevelForExperience(currentExperience_);
    // A saved level below the earned one is kept, and the next change in experience raises it.
    // With 100 experience, a saved level 2 stays 2, while 9 or -1 becomes 3.
    level_ = save->Level;
    if (level_ < 0 || level_ > earned) {
        Persistence::LoadRepairs::Note("region " + name + " had level " + std::to_string(level_) + " for " +
                                       std::to_string(currentExperience_) + " experience; set to " +
                                       std::to_string(earned));
        level_ = earned;
    }
    // Worked out anew instead of read from the save, so it fits a corrected level and the current
    // LevelsInTier.
    tier_ = level_ / LevelsInTier;
    if (services_.UnlockProgress) services_.UnlockProgress->RegionsChanged();
}

} // namespace QMX::World
