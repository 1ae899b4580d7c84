/*
 * Holds progress data in its saved form: small structs, each with a RecordKeys list that fixes the
 * text key of its stored members. Unlocks and currencies are grouped into collections that carry a
 * region id, exposed through IRegionalRecord, and the system structs gather those collections into
 * lists. Tutorial data alone carries a version, which is stamped before saving and tested after
 * loading.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/IRegionalRecord.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of unlock flags, currencies, utility-currency drops, effects, tutorials and the task board.

namespace QMX::Persistence {

/// The unlocked flags of one scope (a region, or 0 for flags that count everywhere).
struct UnlockCollection : IRegionalRecord
{
    std::int32_t RegionId = 0;
    // Plain numbers rather than enum values; the constructor and GetUnlocks do the conversion,
    // keeping order and duplicates.
    List<std::int32_t> Unlocks{std::in_place};

    UnlockCollection() = default;
    UnlockCollection(std::int32_t regionId, const std::vector<ProgressUnlockType>& unlocks);

    /// The stored numbers as unlock flags, in list order.
    std::vector<ProgressUnlockType> GetUnlocks() const;
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
template <>
inline constexpr auto RecordKeys<UnlockCollection> = Keys(Key("RegId", &UnlockCollection::RegionId),
                                                          Key("Unlocks", &UnlockCollection::Unlocks));

struct ProgressSystemModel
{
    List<Box<UnlockCollection>> UnlockSets{std::in_place};
};
template <>
inline constexpr auto RecordKeys<ProgressSystemModel> = Keys(Key("UnlockSets", &ProgressSystemModel::UnlockSets));

/// Balances of one scope, keyed by currency number.
struct CurrencyCollection : IRegionalRecord
{
    std::int32_t RegionId = 0;
    // Nil in a default-built collection, unlike Unlocks above; the two-argument constructor fills
    // it. Amounts are doubles, so fractions are kept.
    Dictionary<std::int32_t, double> Currencies;

    CurrencyCollection() = default;
    // Takes the map by value and moves it in, so a caller that is done with its map can hand it
    // over with std::move and avoid a copy.
    CurrencyCollection(std::int32_t regionId, OrderedMap<std::int32_t, double> currencyIdToAmountDictionary)
        : RegionId(regionId), Currencies(std::move(currencyIdToAmountDictionary))
    {}
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
template <>
inline constexpr auto RecordKeys<CurrencyCollection> = Keys(Key("RegId", &CurrencyCollection::RegionId),
                                                            Key("Currencies", &CurrencyCollection::Currencies));

struct CurrencySystemSaveModel
{
    List<Box<CurrencyCollection>> CurrencySets{std::in_place};
};
// The key Currencies appears at two levels: here it holds the list of collections, and inside each
// collection the balances.
template <>
inline constexpr auto RecordKeys<CurrencySystemSaveModel> = Keys(Key("Currencies",
                                                                     &CurrencySystemSaveModel::CurrencySets));

struct UtilityCurrencyDropProgressSaveModel
{
    float UtilityCurrencyDropProgress = 0;
};
template <>
inline constexpr auto RecordKeys<UtilityCurrencyDropProgressSaveModel> =
    Keys(Key("Progress", &UtilityCurrencyDropProgressSaveModel::UtilityCurrencyDropProgress));

struct UtilityCurrencyDropRandomizerSaveModel
{
    std::int32_t UtilityCurrencyDropWeightsSeed = 0;
    double LastWeightsChangeTime = 0;
};
template <>
inline constexpr auto RecordKeys<UtilityCurrencyDropRandomizerSaveModel> =
    Keys(Key("Seed", &UtilityCurrencyDropRandomizerSaveModel::UtilityCurrencyDropWeightsSeed),
         Key("LastChange", &UtilityCurrencyDropRandomizerSaveModel::LastWeightsChangeTime));

/// One timed modifier of a game property.
struct EffectSaveModel
{
    NullableString Id;
    NullableString OwnerId;
    // The type is written with its namespace because the member has the same name and would
    // otherwise clash with it. The empty braces start it at number 0.
    Persistence::ApplicableGameProperty ApplicableGameProperty{};
    Persistence::EffectValueType EffectValueType{};
    Persistence::EffectTargetType EffectTargetType{};
    NullableString TargetId;
    float EffectValue = 0;
    // Start, end and duration are all stored and none is derived here from the others, so code
    // that changes one has to keep the three consistent.
    GameTimeSaveModel StartTime;
    GameTimeSaveModel EndTime;
    GameTimeSaveModel Duration;
    bool IsExpirable = false;
    // A stored flag, not worked out here from EndTime, so the code that ends an effect has to set
    // it.
    bool IsExpired = false;
};
template <>
inline constexpr auto RecordKeys<EffectSaveModel> =
    Keys(Key("Id", &EffectSaveModel::Id), Key("OwnerId", &EffectSaveModel::OwnerId),
         Key("AGP", &EffectSaveModel::ApplicableGameProperty), Key("ValueType", &EffectSaveModel::EffectValueType),
         Key("TargetType", &EffectSaveModel::EffectTargetType), Key("TargetId", &EffectSaveModel::TargetId),
         Key("EffectValue", &EffectSaveModel::EffectValue), Key("StartTime", &EffectSaveModel::StartTime),
         Key("EndTime", &EffectSaveModel::EndTime), Key("Duration", &EffectSaveModel::Duration),
         Key("IsExpirable", &EffectSaveModel::IsExpirable), Key("IsExpired", &EffectSaveModel::IsExpired));

struct EffectSystemSaveModel
{
    // Starts nil; create the list before adding an effect.
    List<Box<EffectSaveModel>> Effects;
};
template <>
inline constexpr auto RecordKeys<EffectSystemSaveModel> = Keys(Key("Effects", &EffectSystemSaveModel::Effects));

/// Tutorials done and running; schema 0 still names a tutorial that was retired.
struct TutorialSystemSaveModel
{
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    // Zero by default, so a tutorial state counts as schema 0 until its first save.
    std::int32_t SchemaVersion = 0;
    List<NullableString> FinishedTutorials{std::in_place};
    NullableString CurrentTutorial;

    // Without this stamp the fix-up would run again on later loads.
    void OnBeforeSerialize() { SchemaVersion = CurrentSchemaVersion; }
    // Removes the first BeetrootStockpilingMissionTutorial entry from the finished list and, if
    // that is the current tutorial, puts ProductOrdersTutorial in its place. Other names, and data
    // of schema 1, are left as they are.
    void OnAfterDeserialize();
};
template <>
inline constexpr auto
    RecordKeys<TutorialSystemSaveModel> = Keys(Key("V", &TutorialSystemSaveModel::SchemaVersion),
                                               Key("FinishedTutorials", &TutorialSystemSaveModel::FinishedTutorials),
                                               Key("CurrentTutorial", &TutorialSystemSaveModel::CurrentTutorial));

struct GuideTaskSaveModel
{
    Persistence::TaskId TaskId{};
    std::int32_t StepsComplete = 0;
};
template <>
inline constexpr auto RecordKeys<GuideTaskSaveModel> = Keys(Key("ID", &GuideTaskSaveModel::TaskId),
                                                            Key("SC", &GuideTaskSaveModel::StepsComplete));

struct PlayerGuidanceSystemSaveModel
{
    List<Box<GuideTaskSaveModel>> ActiveTasks;
    // Only ids are kept here; step counts are stored just for the active tasks.
    List<TaskId> CompletedTasks;
};
template <>
inline constexpr auto
    RecordKeys<PlayerGuidanceSystemSaveModel> = Keys(Key("AT", &PlayerGuidanceSystemSaveModel::ActiveTasks),
                                                     Key("CT", &PlayerGuidanceSystemSaveModel::CompletedTasks));

} // namespace QMX::Persistence
