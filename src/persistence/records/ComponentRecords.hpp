/*
 * Pairs each component record with a RecordKeys table that ties short key strings to its members.
 * The strings belong to the save format, so a member can be renamed freely but a changed string no
 * longer matches existing saves. Larger records hold smaller ones through Box, which may be empty,
 * and work progress is shared this way by several components. The two versioned records stamp
 * their schema before writing and convert schema-0 data after reading.
 */
#pragma once

#include <cstdint>
#include <string>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of the functional components on map objects and strategic regions.

namespace QMX::Persistence {

/// One product stack; from schema 1 on a storage's amount excludes the reserved units.
struct ProductSaveModel
{
    // Raising this needs a matching step in OnAfterDeserialize, which tells old data from new by
    // SchemaVersion alone.
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    // The default 0 counts as the oldest schema, so a new record must pass through
    // OnBeforeSerialize before it is written, or its amount would be reduced when it is read back.
    std::int32_t SchemaVersion = 0;
    NullableString ProductId;
    // With schema 0, an amount of 10 with 3 reserved becomes 7 after the fix-up; with schema 1 the
    // stored 7 is kept.
    std::int64_t ProductAmount = 0;
    std::int64_t LockedReservationAmount = 0;
    // The schema fix-up leaves this amount alone; only the reserved units are taken out of
    // ProductAmount.
    std::int64_t LockedDeliveryAmount = 0;

    // The fix-up does not raise SchemaVersion, so this is the only place that marks the amounts as
    // current. Running the fix-up twice on a schema-0 record would subtract the reservation twice.
    void OnBeforeSerialize() { SchemaVersion = CurrentSchemaVersion; }
    void OnAfterDeserialize();
};
// "V" has to be stored with the amounts, since the meaning of "Amount" depends on it.
template <>
inline constexpr auto RecordKeys<ProductSaveModel> = Keys(Key("V", &ProductSaveModel::SchemaVersion),
                                                          Key("Id", &ProductSaveModel::ProductId),
                                                          Key("Amount", &ProductSaveModel::ProductAmount),
                                                          Key("ResAmount", &ProductSaveModel::LockedReservationAmount),
                                                          Key("DelAmount", &ProductSaveModel::LockedDeliveryAmount));

using ProductStacks = Dictionary<std::string, Box<ProductSaveModel>>;

struct StorageComponentSaveModel
{
    NullableString Id;
    NullableString AttachedObjectId;
    // Starts as an empty dictionary rather than an unset one, so stacks can be added to a new
    // record at once.
    ProductStacks ProductsStorage{std::in_place};
};
template <>
inline constexpr auto
    RecordKeys<StorageComponentSaveModel> = Keys(Key("Id", &StorageComponentSaveModel::Id),
                                                 Key("ObjId", &StorageComponentSaveModel::AttachedObjectId),
                                                 Key("Products", &StorageComponentSaveModel::ProductsStorage));

// Unlike a storage component, a buffer has no id of its own and is identified only by the object
// it is attached to.
struct StorageBufferSaveModel
{
    NullableString AttachedToObjectId;
    ProductStacks BufferedProducts{std::in_place};
};
template <>
inline constexpr auto
    RecordKeys<StorageBufferSaveModel> = Keys(Key("ObjId", &StorageBufferSaveModel::AttachedToObjectId),
                                              Key("Products", &StorageBufferSaveModel::BufferedProducts));

struct StorageBufferUnloaderSaveModel
{
    NullableString AttachedToObjectId;
    float UnloadAccumulator = 0;
};
template <>
inline constexpr auto
    RecordKeys<StorageBufferUnloaderSaveModel> = Keys(Key("ObjId", &StorageBufferUnloaderSaveModel::AttachedToObjectId),
                                                      Key("Acc", &StorageBufferUnloaderSaveModel::UnloadAccumulator));

struct WorkUnitSaveModel
{
    float WorkDone = 0;
    // Value-initialised, so a new work unit starts with the enumerator whose value is 0.
    ProgressionStatus ProgressStatus{};
    double LastWorkTickTime = 0;
};
template <>
inline constexpr auto RecordKeys<WorkUnitSaveModel> = Keys(Key("WorkDone", &WorkUnitSaveModel::WorkDone),
                                                           Key("Status", &WorkUnitSaveModel::ProgressStatus),
                                                           Key("LWTT", &WorkUnitSaveModel::LastWorkTickTime));

struct PurchasableComponentSaveModel
{
    // The type is qualified because the member has the same name as the enum; unqualified, the
    // name would change its meaning inside the struct.
    Persistence::PurchasableState PurchasableState{};
    bool SkipCost = false;
    bool SkipClaim = false;
    // Empty when there is no work unit to save, which differs from a work unit with zero work
    // done.
    Box<WorkUnitSaveModel> WorkUnit;
};
template <>
inline constexpr auto
    RecordKeys<PurchasableComponentSaveModel> = Keys(Key("State", &PurchasableComponentSaveModel::PurchasableState),
                                                     Key("SkipCost", &PurchasableComponentSaveModel::SkipCost),
                                                     Key("SkipClaim", &PurchasableComponentSaveModel::SkipClaim),
                                                     Key("WU", &PurchasableComponentSaveModel::WorkUnit));

// The destructor is not virtual, so a derived level must not be deleted through a pointer to this
// type.
struct LevelSaveModel
{
    std::int32_t Level = 0;
};
template <> inline constexpr auto RecordKeys<LevelSaveModel> = Keys(Key("Level", &LevelSaveModel::Level));

struct ExperienceLevelSaveModel : LevelSaveModel
{
    std::int64_t CurrentExperience = 0;
};
// A key table is looked up for the exact record type and is not inherited, so the inherited level
// is listed again here. A member added to a base needs a key in each derived table as well.
template <>
inline constexpr auto RecordKeys<ExperienceLevelSaveModel> = Keys(Key("CurrentExp",
                                                                      &ExperienceLevelSaveModel::CurrentExperience),
                                                                  Key("Level", &ExperienceLevelSaveModel::Level));

struct TieredExperienceLevelSaveModel : ExperienceLevelSaveModel
{
    std::int32_t LevelTier = 0;
};
// Keys run from the most derived member to the base one: tier, experience, level.
template <>
inline constexpr auto RecordKeys<TieredExperienceLevelSaveModel> =
    Keys(Key("LevelTier", &TieredExperienceLevelSaveModel::LevelTier),
         Key("CurrentExp", &TieredExperienceLevelSaveModel::CurrentExperience),
         Key("Level", &TieredExperienceLevelSaveModel::Level));

struct UpgradableComponentSaveModel
{
    NullableString Id;
    NullableString AttachedToObjectId;
    Box<WorkUnitSaveModel> WorkUnit;
    // Typed as the plain level, whose own table has just the "Level" key; experience and tier are
    // not part of what this component stores.
    Box<LevelSaveModel> UpgradeLevel;
    // Qualified for the same reason as PurchasableState above: member and enum share a name.
    Persistence::UpgradableState UpgradableState{};
};
template <>
inline constexpr auto RecordKeys<UpgradableComponentSaveModel> =
    Keys(Key("Id", &UpgradableComponentSaveModel::Id), Key("ObjId", &UpgradableComponentSaveModel::AttachedToObjectId),
         Key("WU", &UpgradableComponentSaveModel::WorkUnit), Key("Lvl", &UpgradableComponentSaveModel::UpgradeLevel),
         Key("State", &UpgradableComponentSaveModel::UpgradableState));

struct ProductExtractorComponentSaveModel
{
    NullableString Id;
    NullableString AttachedToObjectId;
    bool TurnOnSwitch = false;
    ProductExtractorState ExtractorState{};
    float ProductionLeftOver = 0;
    // The key "WU" also appears in other records; keys need to be unique only within one table.
    Box<WorkUnitSaveModel> WorkUnit;
};
template <>
inline constexpr auto RecordKeys<ProductExtractorComponentSaveModel> =
    Keys(Key("Id", &ProductExtractorComponentSaveModel::Id),
         Key("ObjId", &ProductExtractorComponentSaveModel::AttachedToObjectId),
         Key("IsOn", &ProductExtractorComponentSaveModel::TurnOnSwitch),
         Key("State", &ProductExtractorComponentSaveModel::ExtractorState),
         Key("Leftover", &ProductExtractorComponentSaveModel::ProductionLeftOver),
         Key("WU", &ProductExtractorComponentSaveModel::WorkUnit));

struct ProductProcessorProductionQueueSaveModel
{
    // Takes over the processor's own job count when schema-0 data is read.
    std::int32_t QueuedJobCount = 0;
    std::int32_t AdditionalSlots = 0;
};
template <>
inline constexpr auto RecordKeys<ProductProcessorProductionQueueSaveModel> =
    Keys(Key("JobCnt", &ProductProcessorProductionQueueSaveModel::QueuedJobCount),
         Key("AddSlt", &ProductProcessorProductionQueueSaveModel::AdditionalSlots));

/// A processor; schema-0 data kept only a job count, which the fix-up turns into a queue.
struct ProductProcessorComponentSaveModel
{
    // Schema 1 is the first in which QueueSaveModel is taken as stored.
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    std::int32_t SchemaVersion = 0;
    NullableString Id;
    NullableString AttachedToObjectId;
    // The fix-up reads this only for schema 0: a count of 3 yields a queue with 3 jobs and 0
    // additional slots. The count itself is left as it was.
    std::int32_t QueuedJobCount = 0;
    // For schema 0 the fix-up replaces whatever is here with a new queue. From schema 1 on it is
    // not filled in, so it can be empty and has to be tested before use.
    Box<ProductProcessorProductionQueueSaveModel> QueueSaveModel;
    Box<WorkUnitSaveModel> WorkUnit;
    ProductProcessorState CurrentProcessorState{};

    // Stamps the version only and does not build a queue from QueuedJobCount, so the queue must be
    // set before writing.
    void OnBeforeSerialize() { SchemaVersion = CurrentSchemaVersion; }
    void OnAfterDeserialize();
};
template <>
inline constexpr auto RecordKeys<ProductProcessorComponentSaveModel> = Keys(
    Key("V", &ProductProcessorComponentSaveModel::SchemaVersion), Key("Id", &ProductProcessorComponentSaveModel::Id),
    Key("ObjId", &ProductProcessorComponentSaveModel::AttachedToObjectId),
    Key("JobCnt", &ProductProcessorComponentSaveModel::QueuedJobCount),
    Key("Queue", &ProductProcessorComponentSaveModel::QueueSaveModel),
    Key("WU", &ProductProcessorComponentSaveModel::WorkUnit),
    Key("State", &ProductProcessorComponentSaveModel::CurrentProcessorState));

struct ProductSaleSaveModel
{
    // This is a full product record with its own schema version, so the reservation fix-up applies
    // to it separately from the stacks in a storage.
    Box<ProductSaveModel> Product;
    double SaleProgressedTime = 0;
    double LastUpdateTickTime = 0;
    ProductSaleState State{};
};
template <>
inline constexpr auto RecordKeys<ProductSaleSaveModel> = Keys(Key("Product", &ProductSaleSaveModel::Product),
                                                              Key("SPT", &ProductSaleSaveModel::SaleProgressedTime),
                                                              Key("LUTT", &ProductSaleSaveModel::LastUpdateTickTime),
                                                              Key("State", &ProductSaleSaveModel::State));

struct ProductSaleSlotSaveModel
{
    ProductSaleSlotState SlotState{};
    // Separate from SlotState, so a slot can be saved without a sale; test the box before reading
    // it.
    Box<ProductSaleSaveModel> ProductSale;
};
template <>
inline constexpr auto RecordKeys<ProductSaleSlotSaveModel> = Keys(Key("State", &ProductSaleSlotSaveModel::SlotState),
                                                                  Key("Sale", &ProductSaleSlotSaveModel::ProductSale));

struct ProductSellerComponentSaveModel
{
    // Unlike the product dictionaries, this list starts unset, so it must be given a value before
    // slots are added. The boxes in it can be empty too.
    List<Box<ProductSaleSlotSaveModel>> SaleSlots;
};
template <>
inline constexpr auto
    RecordKeys<ProductSellerComponentSaveModel> = Keys(Key("Slots", &ProductSellerComponentSaveModel::SaleSlots));

struct RadialSpeedBoosterSaveModel
{
    NullableString Id;
    NullableString AttachedToObjectId;
};
template <>
inline constexpr auto RecordKeys<RadialSpeedBoosterSaveModel> =
    Keys(Key("Id", &RadialSpeedBoosterSaveModel::Id), Key("ObjId", &RadialSpeedBoosterSaveModel::AttachedToObjectId));

// The entrance is stored as three named floats, not as the three-element array that
// Vector3SaveModel uses, so the two forms are not interchangeable in a save.
struct TargetableComponentSaveModel
{
    NullableString RelatedObjectId;
    float EntrancePosX = 0;
    float EntrancePosY = 0;
    float EntrancePosZ = 0;
};
template <>
inline constexpr auto RecordKeys<TargetableComponentSaveModel> =
    Keys(Key("RelatedObjectId", &TargetableComponentSaveModel::RelatedObjectId),
         Key("X", &TargetableComponentSaveModel::EntrancePosX), Key("Y", &TargetableComponentSaveModel::EntrancePosY),
         Key("Z", &TargetableComponentSaveModel::EntrancePosZ));

/// The product-needer component's record; no record of the tree holds it.
struct ProductNeederComponentSaveModel
{
    std::int32_t NeedsLevel = 0;
    float GracePeriodThisLevel = 0;
    // The value is nullable, so a tier can be present without a product; finding the tier does not
    // prove that a product is set.
    Dictionary<std::int32_t, NullableString> NeededProductByTier{std::in_place};
};
template <>
inline constexpr auto RecordKeys<ProductNeederComponentSaveModel> =
    Keys(Key("Lvl", &ProductNeederComponentSaveModel::NeedsLevel),
         Key("Grace", &ProductNeederComponentSaveModel::GracePeriodThisLevel),
         Key("Products", &ProductNeederComponentSaveModel::NeededProductByTier));

} // namespace QMX::Persistence
