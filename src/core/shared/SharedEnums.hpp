/*
 * Gives states, reasons, categories and tunable properties their numbers, and adds small
 * compile-time helpers that turn a value into its number or answer one policy question about it.
 * Each enumeration numbers its values on its own, so a stored number means something only together
 * with its type. Several lists are ordered by subject and not by number, so neither the position
 * in the list nor a comparison of numbers can stand in for naming the value.
 */
#pragma once

/// Enumerations shared across the game. Saves, settings and the network store them as their int32 numbers,
/// so a number here is fixed for good: never renumber, never reuse a gap.

#include <cstdint>

namespace QMX::Core {

// Listed by subject, so the numbers jump: the last entry is 46, while the highest in use is 51. A
// new property needs a number above 51, wherever it is placed in the list. Zero names no property.
enum class ApplicableGameProperty : int32_t
{
    ExperienceRewardIncrease = 7,
    CurrencyRewardIncrease = 8,
    VehiclesSpeedIncrease = 12,
    CarVehiclesSpeedIncrease = 13,
    PlaneVehiclesSpeedIncrease = 14,
    VehicleTapBoostStrengthIncrease = 20,
    VehicleSpeedBoostIncrease = 10,
    FuelStationRandomTapBoostChance = 33,
    FuelStationTapBoostDurationIncrease = 34,
    StorageBufferSize = 15,
    BoxBonusCertificateChance = 25,
    BoxBonusLandChance = 30,
    BoxBonusBusinessPointsChance = 31,
    ExtractionSpeedIncrease = 2,
    ExtractionAmountIncrease = 3,
    CollectionBasicBoxChance = 21,
    LuckyCollectionChance = 22,
    BufferAutoTransferChance = 23,
    CollectionRareBoxChance = 24,
    CollectionMinigameSkipChance = 26,
    BoxBonusExtractionSpeedIncrease = 50,
    ProductionSpeedIncrease = 6,
    JobQueueSizeIncrease = 16,
    ProcessingCommonBoxChance = 27,
    ProcessingRareBoxChance = 28,
    ProcessorDoubleProductionChance = 29,
    BoxBonusProcessorSpeedIncrease = 51,
    ProcessorTripleProductionChance = 47,
    ProcessorInputRefundChance = 48,
    AutoUnloadTickAmount = 17,
    AutoUnloadSpeedIncrease = 18,
    MaxCarsOnMissionIncrease = 39,
    MaxPlanesOnMissionIncrease = 35,
    MaxBasicOrdersIncrease = 36,
    MaxStandardOrdersIncrease = 37,
    MaxGreaterOrdersIncrease = 38,
    MaxOwnedMinivanCountIncrease = 40,
    MaxOwnedVanCountIncrease = 41,
    MaxOwnedTruckCountIncrease = 42,
    MaxOwnedSemiTruckCountIncrease = 43,
    MaxOwnedPlanesCountIncrease = 45,
    FortuneTellerSpawnRateIncrease = 19,
    MaxFortuneTellersIncrease = 46,
};

enum class BuildingState : int32_t
{
    Init = 0,
    InConstruction = 1,
    Operating = 2,
    InDeconstruction = 3,
};

// Numbered separately from the spending reasons, even where names match: TradeCenterPurchase is 17
// here and 8 there, Debug 20 here and 10 there. Casting one enumeration to the other would
// silently change the reason.
enum class CurrencyDepositReason : int32_t
{
    Undefined = 0,
    MoneyGeneratorIncome = 1,
    PurchasableCancel = 2,
    PurchasableSold = 3,
    GameEvent = 4,
    RegionLevelUp = 5,
    RegionReset = 6,
    UpgradeDowngrade = 7,
    UpgradeCancelled = 8,
    UpgradableDestroyed = 9,
    ProductOrderClaimed = 10,
    ProductOrderUtilityLuckyChance = 11,
    ProductOrderRankedRewardClaimed = 12,
    ProgressPushSystem = 13,
    FortuneTellerClaimed = 14,
    WholesalerProductSold = 15,
    PremiumPurchase = 16,
    TradeCenterPurchase = 17,
    ResourceCollectionCommonBox = 18,
    ResourceCollectionRareBox = 19,
    Debug = 20,
    PremiumStash = 21,
    TutorialGrant = 22,
    DailyBoxCommon = 23,
    DailyBoxRare = 24,
    DailyBoxEpic = 25,
    StandardOrderBox = 26,
    GreaterOrderBox = 27,
    GuidanceTaskCompleted = 28,
    MinorTaskRewardBox = 29,
    NormalTaskRewardBox = 30,
    MajorTaskRewardBox = 31,
};

// Zero is Undefined, so a value-initialized reason reads as not given and not as a real expense.
enum class CurrencySpendingReason : int32_t
{
    Undefined = 0,
    Purchase = 1,
    Research = 2,
    Upgrade = 3,
    Reset = 4,
    ProductOrderReroll = 5,
    ManagerRecruitment = 6,
    AdRequest = 7,
    TradeCenterPurchase = 8,
    VehiclePurchase = 9,
    Debug = 10,
};

// Numbers go in steps of 100, from 0 to 600, so they cannot index an array of seven currencies
// directly. A value-initialized currency is Money.
enum class CurrencyType : int32_t
{
    Money = 0,
    Medals = 100, // never sold in the premium shop
    BusinessPoints = 200,
    Lands = 300,
    Certificates = 400,
    Premium = 500,
    AdTickets = 600,
};

// Zero is a real reason here, with no Undefined entry: a field left value-initialized would read
// as PurchasedDiamondPack, so the reason has to be set explicitly.
enum class DiamondGrantReason : int32_t
{
    PurchasedDiamondPack = 0,
    RefundPurchasable = 1,
    StashContent = 2,
    DevCheat = 3,
    FortuneTeller = 4,
    RareBox = 5,
    TutorialOrder = 6,
    RegionLevelUpBox = 7,
    RegionTierUpBox = 8,
    MinigameTest = 9,
    GreaterOrderBox = 10,
    DailyBox = 11,
    StandardOrderBox = 12,
    PremiumBox = 13,
    PlayerGuidanceTask = 14,
};

// As with the grants, zero is a real reason. DevCheat is 9 here but 3 among the grants, so the two
// lists cannot share a number.
enum class DiamondSpendReason : int32_t
{
    SaleSlotUnlock = 0,
    DrawExtraCard = 1,
    BoostProductExtractor = 2,
    BoostProductProcessor = 3,
    BoostPurchase = 4,
    Purchasable = 5,
    Upgradeable = 6,
    RerollOrder = 7,
    BoostWholesalerSale = 8,
    DevCheat = 9,
    PremiumVehiclePurchase = 10,
    ProcessorQueueSlotUnlock = 11,
};

// The three task boxes are 8 to 10 here, but 29 to 31 as deposit reasons; going from one to the
// other takes a mapping by name, not a cast.
enum class DropStashType : int32_t
{
    LevelUpStash = 0,
    TierUpStash = 1,
    StandardProductOrderStash = 2,
    GreaterProductOrderStash = 3,
    TutorialStash = 4,
    ResourceCollectionCommonStash = 5,
    ResourceCollectionRareStash = 6,
    DailyStash = 7,
    MinorTaskRewardBox = 8,
    NormalTaskRewardBox = 9,
    MajorTaskRewardBox = 10,
};

// Number 1 is a gap, so a loop from the first to the last number would meet a value with no name.
enum class EffectTargetType : int32_t
{
    Global = 0,
    SpecificObjectId = 2,
};

enum class EffectValueType : int32_t
{
    Percentage = 0,
    Flat = 1,
};

// Unknown is 9, not 0: a value-initialized job type reads as Fog.
enum class LoadingJobType : int32_t
{
    Fog = 0,
    Roads = 1,
    SavePrepare = 2,
    RegionSwitch = 3,
    InitialPlaceholder = 4,
    StrategicMap = 5,
    PremiumInit = 6,
    Login = 7,
    RoadDecor = 8,
    Unknown = 9,
    Test = 10,
};

enum class MapViewState : int32_t
{
    Local = 0,
    Global = 1,
};

// Cancelling has the highest number although Ended precedes it, so test for a status by name and
// not with a greater-than comparison.
enum class MissionStatus : int32_t
{
    Ongoing = 0,
    Ended = 1,
    Cancelling = 2,
};

enum class MovableState : int32_t
{
    Stopped = 0,
    Moving = 1,
};

namespace PremiumIds {
// The enclosing namespace keeps the very general name Item from clashing with others in QMX::Core.
enum class Item : int32_t
{
    VehicleBoostButton = 0,
    VehicleBoostPower = 1,
    FortuneTellerRate = 2,
    CarsSpeed = 3,
    PlanesSpeed = 4,
    ExtractorsSpeed = 5,
    ProcessorsSpeed = 6,
    MaxFortuneTellers = 7,
};
} // namespace PremiumIds

enum class ProductExtractorState : int32_t
{
    NotInitialized = 0,
    TurnedOff = 1,
    TurnedOn = 2,
};

// Sorting by number gives Standard, Greater, Filler, Custom, which is not the order listed. Zero
// is no category, so a value-initialized field holds none of them.
enum class ProductOrderCategory : int32_t
{
    Filler = 300,
    Standard = 100,
    Greater = 200,
    Custom = 400,
};

enum class ProductOrderState : int32_t
{
    CannotBeFilled = 0,
    CanBeFilled = 1,
    ReadyToClaim = 2,
};

enum class ProductProcessorState : int32_t
{
    Waiting = 0,
    Producing = 1,
};

enum class ProductSaleSlotState : int32_t
{
    Locked = 0,
    Unlocked = 1,
    Selling = 2,
};

// Cancelled (3) lies between ReadyToClaim (2) and Claimed (4), so a check such as "at least
// ReadyToClaim" would take in cancelled sales too.
enum class ProductSaleState : int32_t
{
    Init = 0,
    InProgress = 1,
    ReadyToClaim = 2,
    Cancelled = 3,
    Claimed = 4,
};

enum class ProgressionStatus : int32_t
{
    Progressing = 0,
    Paused = 1,
    Completed = 2,
};

// Tiers cannot be computed by adding to the first one throughout. T1Cars + 8 gives 30, which is
// T9Cars, but T1Planes + 3 gives 35, which has no name, because T4Planes is 45. The highest number
// in use is 60, and zero names no unlock.
enum class ProgressUnlockType : int32_t
{
    GameStarted = 1, // not reported to analytics when unlocked for a region
    T1Buildings = 2,
    T2Buildings = 3,
    T3Buildings = 4,
    T4Buildings = 5,
    T5Buildings = 6,
    T6Buildings = 7,
    FuelStations = 16,
    SecondaryRegionAccessBuildings = 17,
    Wholesaler = 18,
    OrdersListing = 8,
    Managers = 9,
    ViewChange = 11,
    CameraDrag = 12,
    CameraZoom = 13,
    ConstructionButton = 15,
    RegionGlobalExtractor = 19,
    TradeCenter = 20,
    T1Cars = 22,
    T2Cars = 23,
    T3Cars = 24,
    T4Cars = 25,
    T5Cars = 26,
    T6Cars = 27,
    T7Cars = 28,
    T8Cars = 29,
    T9Cars = 30,
    T1Planes = 32,
    T2Planes = 33,
    T3Planes = 34,
    T4Planes = 45,
    T5Planes = 46,
    DebugGodUnlock = 47, // never reported to analytics
    RegionNameplates = 48,
    SmartNotifications = 49,
    MenuButtons = 50,
    CurrencyCounters = 51,
    TimedStatusesDisplay = 52,
    FocusHeadquartersButton = 53,
    BuildingUpgrades = 54,
    PremiumShop = 55,
    VehicleCardSelectorIndicator = 56,
    CustomOrderMapView = 57,
    AdStackingNotification = 58,
    DailyBoxes = 59,
    PlayerGuidanceSystem = 60,
};

// PurchaseClaim is 5 but is listed between PurchaseInProgress (1) and Purchased (2). Code that
// compares numbers would place it after Sold (4).
enum class PurchasableState : int32_t
{
    ReadyForPurchase = 0,
    PurchaseInProgress = 1,
    PurchaseClaim = 5,
    Purchased = 2,
    SellInProgress = 3,
    Sold = 4,
};

enum class QmxVideoQuality : int32_t
{
    VeryLow = 0,
    Low = 1,
    Medium = 2,
    High = 3,
    VeryHigh = 4,
};

// The wide spacing still sorts Common, Rare, Epic, Bonus by number. Zero is no rarity, so a field
// needs an explicit starting value.
enum class Rarity : int32_t
{
    Common = 10,
    Rare = 20,
    Epic = 30,
    Bonus = 1000,
};

enum class RegionState : int32_t
{
    Inactive = 0,
    InOpeningProcess = 1,
    Playable = 2,
    Frozen = 3,
};

// None must stay the no-error value: OperationResult starts its error with it and keeps it when
// built from a result.
enum class SpatialError : int32_t
{
    None = 0,
    DistanceThresholdReached = 1,
    Collision = 2,
    Disjoint = 3,
};

// Zero means no group; the actual groups start at 10.
enum class SpecialOfferGroup : int32_t
{
    Ungrouped = 0,
    PlayerPoke = 10,
    VehiclePacks = 11,
    UtilBuffs = 12,
};

enum class TransporterState : int32_t
{
    Ready = 0,
    WaitingForMissionTime = 1,
    MovingToPickup = 2,
    PickingGoods = 3,
    MovingToDropoff = 4,
    DroppingGoods = 5,
    MovingToGarage = 6,
};

enum class UpgradableState : int32_t
{
    Normal = 0,
    Upgrading = 1,
    ReadyToClaimUpgrade = 2,
};

enum class VehicleType : int32_t
{
    Car = 0,
    Plane = 1,
};

enum class WorldPresenceState : int32_t
{
    OutOfWorld = 0,
    InTheGameWorld = 1,
};

/// The number a save stores for an enumeration value.
template <class E> constexpr int32_t ToSaved(E value) noexcept
{
    // The cast gives the declared number and not the position: Rarity::Epic, third in its list,
    // becomes 30. Reading back needs the opposite cast, which accepts numbers that have no name,
    // so a reader has to check the range itself.
    return static_cast<int32_t>(value);
}

/// Marks currencies that must never be sold in the premium shop.
constexpr bool IsNeverInPremiumShop(CurrencyType type) noexcept
{
    // A currency added later counts as sellable until it is named here.
    return type == CurrencyType::Medals;
}

/// Unlock types never reported to analytics.
constexpr bool IsAnalyticsIgnoredAlways(ProgressUnlockType type) noexcept
{
    // This and the regional check are independent: GameStarted gives false here and DebugGodUnlock
    // gives false there, so reporting a region's unlock has to ask both.
    return type == ProgressUnlockType::DebugGodUnlock;
}

/// Unlock types not reported when unlocked for a region.
constexpr bool IsAnalyticsIgnoredRegional(ProgressUnlockType type) noexcept
{
    return type == ProgressUnlockType::GameStarted;
}

} // namespace QMX::Core
