/*
 * Lays out rewards for saving as a family of structs under RewardSaveBase, and nests them: a box
 * holds rewards of differing types, a package holds boxes, and an order's reward package combines
 * currency, boxes and experience. Where the concrete type can vary, a Union carries it, and
 * UnionTraits gives each type its number. The base has no key list of its own, so each concrete
 * reward lists V, Id, Amount and Rarity beside its own fields; a new base field has to be added to
 * all of them. Saving stamps the version that the fix-up tests after reading.
 */
#pragma once

#include <cstdint>
#include <string>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "persistence/records/ProgressRecords.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of rewards, reward boxes (drop stashes), daily boxes and product orders.

namespace QMX::Persistence {

/// The base of every saved reward; schema-0 rewards get a fresh id and a real rarity when read.
struct RewardSaveBase
{
    // Raising this needs a matching step in OnAfterDeserialize, which tests for 0 only.
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    // A reward built in code also starts at 0 and gets 1 when it is saved. Until then it looks
    // like old data, so run the fix-up only on data just read: it would replace the id.
    std::int32_t SchemaVersion = 0;
    NullableString Id;
    // A float holds whole numbers exactly up to 16,777,216; 16,777,217 would be stored as
    // 16,777,216.
    float Amount = 0;
    // Starts at number 0, which the schema-0 fix-up turns into Common; in data of schema 1 a 0 is
    // left as it is.
    Persistence::Rarity Rarity{};

    // Concrete rewards are held through this base type in a Union, so the destructor has to be
    // virtual for them to be destroyed properly.
    virtual ~RewardSaveBase() = default;
    void OnBeforeSerialize() { SchemaVersion = CurrentSchemaVersion; }
    // Replaces the id even if one was present, so loading the same schema-0 data twice gives
    // different ids until it is saved. A reference to such a reward by its old id no longer
    // matches.
    void OnAfterDeserialize();

protected:
    // Protected construction and copying keep the base from being made on its own or sliced out of
    // a concrete reward; the concrete types can still be copied.
    RewardSaveBase() = default;
    RewardSaveBase(const RewardSaveBase&) = default;
    RewardSaveBase& operator=(const RewardSaveBase&) = default;
};

/// What kind of reward box a stash is.
struct DropStashDataSaveModel
{
    // Carries no data itself; it lets a stash hold either of the two kinds below through one
    // member.
    virtual ~DropStashDataSaveModel() = default;

protected:
    DropStashDataSaveModel() = default;
    DropStashDataSaveModel(const DropStashDataSaveModel&) = default;
    DropStashDataSaveModel& operator=(const DropStashDataSaveModel&) = default;
};

struct HardcodedDropStashDataSaveModel : DropStashDataSaveModel
{
    DropStashType StashType{};
};
template <>
inline constexpr auto
    RecordKeys<HardcodedDropStashDataSaveModel> = Keys(Key("Type", &HardcodedDropStashDataSaveModel::StashType));

struct PremiumDropStashDataSaveModel : DropStashDataSaveModel
{
    // Identifies the premium box by text, where the hardcoded kind uses an enum number.
    NullableString Id;
};
template <>
inline constexpr auto RecordKeys<PremiumDropStashDataSaveModel> = Keys(Key("Id", &PremiumDropStashDataSaveModel::Id));

// Case numbers select the concrete type in saved data: 0 is a hardcoded stash, 1 a premium one.
// Keep them fixed, and give a new kind a number not yet used.
template <> struct UnionTraits<DropStashDataSaveModel>
{
    static constexpr std::string_view Name =
        "QMX.Common.Persistence.v2.Systems.DropStashSystem.DropStashDatas.DropStashDataSaveModel";
    using Cases =
        UnionCaseList<UnionCase<0, HardcodedDropStashDataSaveModel>, UnionCase<1, PremiumDropStashDataSaveModel>>;
};

/// A reward box with the rewards inside it.
struct DropStashSaveModel : RewardSaveBase
{
    Union<DropStashDataSaveModel> StashDataSaveModel;
    // Still listed under the key RegId, so it remains part of the saved layout although its name
    // marks it as obsolete.
    std::int32_t RegionIdObsolete = 0;
    bool IsOpened = false;
    // An item can be another DropStashSaveModel, which is case 0 of the reward union, so code that
    // walks the contents has to allow for nesting.
    List<Union<RewardSaveBase>> Items;
    List<PlainValue> OptionalDescriptionParams;
};
template <>
inline constexpr auto RecordKeys<DropStashSaveModel> =
    Keys(Key("V", &DropStashSaveModel::SchemaVersion), Key("Id", &DropStashSaveModel::Id),
         Key("Amount", &DropStashSaveModel::Amount), Key("Rarity", &DropStashSaveModel::Rarity),
         Key("Data", &DropStashSaveModel::StashDataSaveModel), Key("RegId", &DropStashSaveModel::RegionIdObsolete),
         Key("IsOpened", &DropStashSaveModel::IsOpened), Key("Items", &DropStashSaveModel::Items),
         Key("OptParams", &DropStashSaveModel::OptionalDescriptionParams));

struct CurrencyRewardSaveModel : RewardSaveBase
{
    Persistence::CurrencyType CurrencyType{};
    CurrencyDepositReason DepositReason{};
};
template <>
inline constexpr auto RecordKeys<CurrencyRewardSaveModel> =
    Keys(Key("Currency", &CurrencyRewardSaveModel::CurrencyType), Key("V", &CurrencyRewardSaveModel::SchemaVersion),
         Key("Id", &CurrencyRewardSaveModel::Id), Key("Amount", &CurrencyRewardSaveModel::Amount),
         Key("Rarity", &CurrencyRewardSaveModel::Rarity), Key("Reason", &CurrencyRewardSaveModel::DepositReason));

struct EffectRewardSaveModel : RewardSaveBase
{
    // Starts empty, so check it before reading the effect.
    Box<EffectSaveModel> Effect;
};
template <>
inline constexpr auto RecordKeys<EffectRewardSaveModel> = Keys(Key("Effect", &EffectRewardSaveModel::Effect),
                                                               Key("V", &EffectRewardSaveModel::SchemaVersion),
                                                               Key("Id", &EffectRewardSaveModel::Id),
                                                               Key("Amount", &EffectRewardSaveModel::Amount),
                                                               Key("Rarity", &EffectRewardSaveModel::Rarity));

struct ExperienceRewardSaveModel : RewardSaveBase
{
    NullableString ReceiverId;
    std::optional<Vector3SaveModel> GivingEntityPosition; // no longer set: nil after the next save
};
template <>
inline constexpr auto RecordKeys<ExperienceRewardSaveModel> =
    Keys(Key("ReceiverId", &ExperienceRewardSaveModel::ReceiverId),
         Key("GiverPos", &ExperienceRewardSaveModel::GivingEntityPosition),
         Key("V", &ExperienceRewardSaveModel::SchemaVersion), Key("Id", &ExperienceRewardSaveModel::Id),
         Key("Amount", &ExperienceRewardSaveModel::Amount), Key("Rarity", &ExperienceRewardSaveModel::Rarity));

struct PremiumCurrencyRewardSaveModel : RewardSaveBase
{
    DiamondGrantReason GrantReason{};
    NullableString Claim; // the earning the backend pays the diamonds for; nil: the reward's own id
};
template <>
inline constexpr auto RecordKeys<PremiumCurrencyRewardSaveModel> =
    Keys(Key("GrantReason", &PremiumCurrencyRewardSaveModel::GrantReason),
         Key("V", &PremiumCurrencyRewardSaveModel::SchemaVersion), Key("Id", &PremiumCurrencyRewardSaveModel::Id),
         Key("Amount", &PremiumCurrencyRewardSaveModel::Amount), Key("Rarity", &PremiumCurrencyRewardSaveModel::Rarity),
         Key("Claim", &PremiumCurrencyRewardSaveModel::Claim));

struct PremiumItemRewardSaveModel : RewardSaveBase
{
    PremiumIds::Item Item{};
    double Duration = 0;
};
template <>
inline constexpr auto RecordKeys<PremiumItemRewardSaveModel> =
    Keys(Key("V", &PremiumItemRewardSaveModel::SchemaVersion), Key("Id", &PremiumItemRewardSaveModel::Id),
         Key("Amount", &PremiumItemRewardSaveModel::Amount), Key("Rarity", &PremiumItemRewardSaveModel::Rarity),
         Key("Item", &PremiumItemRewardSaveModel::Item), Key("Duration", &PremiumItemRewardSaveModel::Duration));

struct DropStashPackageSaveModel : RewardSaveBase
{
    // The entries are plain stash records, not unions, so a package holds no other reward type
    // directly; other rewards sit inside the stashes.
    List<Box<DropStashSaveModel>> DropStashes;
};
template <>
inline constexpr auto RecordKeys<DropStashPackageSaveModel> =
    Keys(Key("V", &DropStashPackageSaveModel::SchemaVersion), Key("Id", &DropStashPackageSaveModel::Id),
         Key("Amount", &DropStashPackageSaveModel::Amount), Key("Rarity", &DropStashPackageSaveModel::Rarity),
         Key("Stashes", &DropStashPackageSaveModel::DropStashes));

struct VehicleRewardSaveModel : RewardSaveBase
{
    NullableString VehicleId;
};
template <>
inline constexpr auto RecordKeys<VehicleRewardSaveModel> = Keys(Key("V", &VehicleRewardSaveModel::SchemaVersion),
                                                                Key("Id", &VehicleRewardSaveModel::Id),
                                                                Key("Amount", &VehicleRewardSaveModel::Amount),
                                                                Key("Rarity", &VehicleRewardSaveModel::Rarity),
                                                                Key("Vhl", &VehicleRewardSaveModel::VehicleId));

// These numbers are separate from those of the stash data union: 1 is a currency reward here and a
// premium stash there. The list names the concrete reward types, so it has to stand after their
// declarations, and a new type needs its own case here to be stored through a Union.
template <> struct UnionTraits<RewardSaveBase>
{
    static constexpr std::string_view Name = "QMX.Common.Persistence.v2.Systems.Rewards.RewardSaveBase";
    using Cases = UnionCaseList<UnionCase<0, DropStashSaveModel>, UnionCase<1, CurrencyRewardSaveModel>,
                                UnionCase<2, EffectRewardSaveModel>, UnionCase<3, ExperienceRewardSaveModel>,
                                UnionCase<4, PremiumCurrencyRewardSaveModel>, UnionCase<5, PremiumItemRewardSaveModel>,
                                UnionCase<6, DropStashPackageSaveModel>, UnionCase<7, VehicleRewardSaveModel>>;
};

struct DropStashSystemSaveModel
{
    List<Box<DropStashSaveModel>> DropStashes;
};
template <>
inline constexpr auto RecordKeys<DropStashSystemSaveModel> = Keys(Key("Stashes",
                                                                      &DropStashSystemSaveModel::DropStashes));

struct RegionalRewardWaitingRoomSaveModel
{
    List<Union<RewardSaveBase>> Rewards;
    // An absent entry and a stored false are different states, so look for the entry before
    // reading its flag.
    Dictionary<std::string, bool> VisitedItems;
};
template <>
inline constexpr auto
    RecordKeys<RegionalRewardWaitingRoomSaveModel> = Keys(Key("Rwds", &RegionalRewardWaitingRoomSaveModel::Rewards),
                                                          Key("VI", &RegionalRewardWaitingRoomSaveModel::VisitedItems));

struct DailyBoxesSystemSaveModel
{
    double LastTickTime = 0;
    double TimeToNextReset = 0;
    // Starts nil, so create the dictionary before recording a claim.
    Dictionary<std::string, bool> BoxClaims;
};
template <>
inline constexpr auto
    RecordKeys<DailyBoxesSystemSaveModel> = Keys(Key("LastTick", &DailyBoxesSystemSaveModel::LastTickTime),
                                                 Key("NextReset", &DailyBoxesSystemSaveModel::TimeToNextReset),
                                                 Key("Claim", &DailyBoxesSystemSaveModel::BoxClaims));

struct ProductOrderRerollSystemSaveModel
{
    double LastRerollTime = 0;
};
template <>
inline constexpr auto RecordKeys<ProductOrderRerollSystemSaveModel> =
    Keys(Key("LastRerollTime", &ProductOrderRerollSystemSaveModel::LastRerollTime));

/// What claiming an order pays. Older data kept a single stash under "Stash" (flag false).
struct ProductOrderRewardPackageSaveModel
{
    // The reward slots are typed boxes rather than unions: each accepts a single record type and
    // can be empty independently of the others.
    Box<CurrencyRewardSaveModel> StandardCurrencyReward;
    Box<DropStashSaveModel> DropStashReward;
    // Starts false, the value that marks the older layout, so code that builds a package with
    // DropStashRewardPackage has to set it.
    bool StashMigrationFlag = false;
    // Has room for several stashes, where the older DropStashReward holds one.
    Box<DropStashPackageSaveModel> DropStashRewardPackage;
    Box<ExperienceRewardSaveModel> ExperienceReward;
    std::optional<Vector3SaveModel> PackageWorldPosition;
};
template <>
inline constexpr auto RecordKeys<ProductOrderRewardPackageSaveModel> =
    Keys(Key("Standard", &ProductOrderRewardPackageSaveModel::StandardCurrencyReward),
         Key("Stash", &ProductOrderRewardPackageSaveModel::DropStashReward),
         Key("SthMig", &ProductOrderRewardPackageSaveModel::StashMigrationFlag),
         Key("StashPack", &ProductOrderRewardPackageSaveModel::DropStashRewardPackage),
         Key("Experience", &ProductOrderRewardPackageSaveModel::ExperienceReward),
         Key("PackagePos", &ProductOrderRewardPackageSaveModel::PackageWorldPosition));

struct ProductOrderSaveModel
{
    NullableString OrderId;
    NullableString RelatedMapObjectId;
    std::int32_t OrderPower = 0;
    Persistence::ProductOrderCategory ProductOrderCategory{};
    Box<ProductOrderRewardPackageSaveModel> RewardPackage;
    List<Box<ProductSaveModel>> NeededProducts{std::in_place};
    // A list of its own beside NeededProducts: filling one does not fill the other, so code that
    // creates an order has to set both.
    List<Box<ProductSaveModel>> OriginalNeeds{std::in_place};
};
template <>
inline constexpr auto RecordKeys<ProductOrderSaveModel> = Keys(
    Key("OrderId", &ProductOrderSaveModel::OrderId), Key("ObjId", &ProductOrderSaveModel::RelatedMapObjectId),
    Key("Power", &ProductOrderSaveModel::OrderPower), Key("Category", &ProductOrderSaveModel::ProductOrderCategory),
    Key("Reward", &ProductOrderSaveModel::RewardPackage), Key("Products", &ProductOrderSaveModel::NeededProducts),
    Key("OriginalNeeds", &ProductOrderSaveModel::OriginalNeeds));

struct ProductOrderSystemSaveModel
{
    List<Box<ProductOrderSaveModel>> ProductOrders{std::in_place};
    std::int32_t OrdersClaimed = 0;
    // Keyed by order category. A category without an entry has no recorded spawn time, which is
    // distinct from a stored 0.
    Dictionary<ProductOrderCategory, double> LastOrderSpawnTime{std::in_place};
};
template <>
inline constexpr auto
    RecordKeys<ProductOrderSystemSaveModel> = Keys(Key("Orders", &ProductOrderSystemSaveModel::ProductOrders),
                                                   Key("Claimed", &ProductOrderSystemSaveModel::OrdersClaimed),
                                                   Key("LastSpawn", &ProductOrderSystemSaveModel::LastOrderSpawnTime));

/// A new random id of 16 characters from A-Z, a-z and 0-9, as rewards and effects use.
std::string GenerateNewUniqueId();

} // namespace QMX::Persistence
