#pragma once

#include <cstdint>
#include <string>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "persistence/records/PremiumRecords.hpp"
#include "persistence/records/ProgressRecords.hpp"
#include "persistence/records/RewardRecords.hpp"
#include "persistence/records/StatsRecords.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "persistence/records/WorldRecords.hpp"

/// The top of the save: the wrapper, its metadata and the root record with one branch per system.

namespace QMX::Persistence {

/// The game data as the rest of the game sees it; its one case is SaveModel (union key 2).
struct ISaveModel
{
    virtual ~ISaveModel() = default;
};

/// The root of the game state: one branch per system, written in this order.
struct SaveModel : ISaveModel
{
    Box<ExperienceLevelSaveModel> PlayerExperience;
    Box<TutorialSystemSaveModel> TutorialSystem = Box<TutorialSystemSaveModel>::Make();
    Box<VehicleSystemSaveModel> VehicleSystem = Box<VehicleSystemSaveModel>::Make();
    Box<ProgressSystemModel> ProgressSystem = Box<ProgressSystemModel>::Make();
    Box<CurrencySystemSaveModel> CurrencySystem = Box<CurrencySystemSaveModel>::Make();
    Box<TimeModel> Time;
    Box<WorldModel> World;
    Box<CameraStateSaveModel> CameraState = Box<CameraStateSaveModel>::Make();
    Box<ResourceSystemSaveModel> ResourceSystem;
    Box<Persistence::RegionUnlockProgressSaveModel> RegionUnlockProgressSaveModel;
    Box<Persistence::ProductOrderRerollSystemSaveModel> ProductOrderRerollSystemSaveModel;
    Box<Persistence::EffectSystemSaveModel> EffectSystemSaveModel = Box<Persistence::EffectSystemSaveModel>::Make();
    Box<Persistence::DropStashSystemSaveModel> DropStashSystemSaveModel;
    Box<UtilityCurrencyDropProgressSaveModel> UtilityCurrencyDropProgressSystem;
    Box<UtilityCurrencyDropRandomizerSaveModel> UtilityCurrencyDropRandomizerSystem;
    Box<GameStatsSaveModel> Stats;
    Box<Persistence::PremiumTimingsSaveModel> PremiumTimingsSaveModel;
    Box<PurchaseHistorySaveModel> PurchaseHistory;
    Box<PremiumSpecialOfferHistorySaveModel> PremiumSpecialOfferHistory;
    Box<TransportManagerSaveModel> TransportManager;
    Box<DailyBoxesSystemSaveModel> DailyBoxes;
    Box<Persistence::RegionalRewardWaitingRoomSaveModel> RegionalRewardWaitingRoomSaveModel;
    // The notification storage fills this branch in place, so a new game has one.
    Box<NotificationSystemSaveModel> NotificationSystem = Box<NotificationSystemSaveModel>::Make();
    Box<Persistence::PlayerGuidanceSystemSaveModel> PlayerGuidanceSystemSaveModel;
    NullableString TestField;
};
template <>
inline constexpr auto RecordKeys<SaveModel> =
    Keys(Key("Experience", &SaveModel::PlayerExperience), Key("Tutorial", &SaveModel::TutorialSystem),
         Key("Vehicles", &SaveModel::VehicleSystem), Key("Progress", &SaveModel::ProgressSystem),
         Key("Currencies", &SaveModel::CurrencySystem), Key("Time", &SaveModel::Time), Key("World", &SaveModel::World),
         Key("Camera", &SaveModel::CameraState), Key("Resources", &SaveModel::ResourceSystem),
         Key("RegProgress", &SaveModel::RegionUnlockProgressSaveModel),
         Key("Rerolls", &SaveModel::ProductOrderRerollSystemSaveModel),
         Key("Effects", &SaveModel::EffectSystemSaveModel), Key("Stashes", &SaveModel::DropStashSystemSaveModel),
         Key("UtilityProgress", &SaveModel::UtilityCurrencyDropProgressSystem),
         Key("UtilityRng", &SaveModel::UtilityCurrencyDropRandomizerSystem), Key("Stats", &SaveModel::Stats),
         Key("PremiumTimings", &SaveModel::PremiumTimingsSaveModel), Key("Purchases", &SaveModel::PurchaseHistory),
         Key("PastOffers", &SaveModel::PremiumSpecialOfferHistory),
         Key("TransportManager", &SaveModel::TransportManager), Key("DailyBoxes", &SaveModel::DailyBoxes),
         Key("RRWR", &SaveModel::RegionalRewardWaitingRoomSaveModel), Key("Ntf", &SaveModel::NotificationSystem),
         Key("PG", &SaveModel::PlayerGuidanceSystemSaveModel), Key("TF", &SaveModel::TestField));

template <> struct UnionTraits<ISaveModel>
{
    static constexpr std::string_view Name = "QMX.Common.Persistence.ISaveModel";
    using Cases = UnionCaseList<UnionCase<2, SaveModel>>;
};

/// What can be known of a save without unpacking its game data.
struct SaveMetaData
{
    static constexpr std::int32_t ThisMetaDataVersion = 2;
    static constexpr std::int32_t CurrentGameDataVersion = 34;

    std::int32_t GameDataVersion = 0;
    std::int64_t Revision = 0;
    NullableString GameId;
    NullableString OwnerId;
    NullableString AppVersionCode;
    NullableString AppVersionName;
    DateTimeOffset LastPlayedServerUtc;

    /// Version 34, a new GUID, revision 0, other texts unset, the earliest time.
    static SaveMetaData NewGameMetaData();
};
template <>
inline constexpr auto RecordKeys<SaveMetaData> = Keys(Key("Version", &SaveMetaData::GameDataVersion),
                                                      Key("Revision", &SaveMetaData::Revision),
                                                      Key("GameId", &SaveMetaData::GameId),
                                                      Key("OwnerId", &SaveMetaData::OwnerId),
                                                      Key("AppVersionCode", &SaveMetaData::AppVersionCode),
                                                      Key("AppVersionName", &SaveMetaData::AppVersionName),
                                                      Key("Time", &SaveMetaData::LastPlayedServerUtc));

/// The unpacked save: metadata, the game data and a readable description computed when written.
struct SaveWrapper
{
    static constexpr std::int32_t CurrentVersion = 34;

    Box<SaveMetaData> MetaData;
    Union<ISaveModel> GameData;

    static SaveWrapper CreateNewGame();
    SaveModel* Model() const { return GameData.As<SaveModel>(); }
    /// "Empty save" without time or world data, else the main region, the highest level and the last play.
    std::string MetaDescription() const;
};
std::string ComputeMetaDescription(const SaveWrapper& save);
/// The same instant at the device's own offset from UTC, as save descriptions show it.
DateTimeOffset ToDeviceLocalTime(const DateTimeOffset& value);
template <>
inline constexpr auto
    RecordKeys<SaveWrapper> = Keys(Key("MetaData", &SaveWrapper::MetaData), Key("GameData", &SaveWrapper::GameData),
                                   WriteOnlyKey<SaveWrapper>("MetaDescription", &ComputeMetaDescription));

} // namespace QMX::Persistence
