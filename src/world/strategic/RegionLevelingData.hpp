#pragma once
/// A strategic region's experience, its level (counted from 0) and its tier of `LevelsInTier` levels.

#include <cstdint>
#include <utility>

#include "core/shared/EventArgs.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace QMX::World {

class IStrategicRegion;

class RegionLevelingData final : public engine::Component
{
public:
    static constexpr int32_t MaxLevel = 2147483647;
    static constexpr int32_t MaxLevelTier = 2147483647;
    static constexpr int32_t StarsInTier = 5;
    static constexpr int32_t AlternatingColorStartTier = 11;

    /// Set on the template; 5 unless changed.
    int32_t LevelsInTier = 5;

    engine::Event<Core::ValueChangedArgs<int64_t>> OnExperienceChanged;
    engine::Event<Core::ValueChangedArgs<int32_t>> OnLevelChanged;
    engine::Event<> OnTierChanged;
    engine::Event<> OnTierProgressChanged;

    /// 0 below level 1, else 10 L² + 10, held at the 64-bit maximum.
    static int64_t GetRequiredAccumulatedExperienceForLevel(int64_t level);
    /// The highest level whose requirement the experience meets, by the closed-form inverse.
    static int32_t LevelForExperience(int64_t experience);
    /// (level, tier, position in the tier) by tiers of 5.
    static std::tuple<int32_t, int32_t, int32_t> DeconstructLevel(int32_t level);

    void Initialize(IStrategicRegion& region, const StrategicServices& services);

    int32_t Level() const { return level_; }
    int32_t DisplayLevel() const { return level_ + 1; }
    int32_t Tier() const { return tier_; }
    int64_t CurrentExperience() const { return currentExperience_; }
    int64_t RequiredExperienceForCurrentLevel() const;
    int64_t RequiredExperienceForNextLevel() const;
    int64_t RequiredExperienceForNextTier() const;
    float LevelProgress() const { return GetLevelProgressFromExperience(currentExperience_, level_); }
    float GetLevelProgressFromExperience(int64_t experience, int32_t level) const;
    int32_t LevelWithinTier() const { return level_ % LevelsInTier; }
    float TierProgress() const { return CalculateTierProgress(currentExperience_, level_); }
    float CalculateTierProgress(int64_t experience, int32_t level) const;
    std::pair<int32_t, float> GetTierProgressFromLevel(int32_t level) const;
    std::pair<int32_t, float> GetTierProgressFromExperienceShift(int64_t shift) const;

    /// Adds (or with a negative amount takes) experience; levels only ever rise.
    void AddExperience(int64_t experienceToAdd);
    Persistence::Box<Persistence::TieredExperienceLevelSaveModel> GetSaveSnapshot() const;
    /// Restores experience and level without events; the tier comes from the level.
    void OnLoadSignal(const Persistence::TieredExperienceLevelSaveModel* save);

private:
    void SetLevel(int32_t level);

    IStrategicRegion* region_ = nullptr;
    StrategicServices services_;
    int32_t level_ = 0;
    int32_t tier_ = 0;
    int64_t currentExperience_ = 0;
    engine::Subscription onExperience_, onProgress_;
};

} // namespace QMX::World
