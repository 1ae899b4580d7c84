/*
 * Defines the counters kept for a whole game and for each region, together with the key lists that
 * tie short texts to their fields. GameStatsSaveModel is the root: it owns one global record and a
 * table of regional ones, which in turn own smaller records for currencies, orders, buildings,
 * minigames, products and vehicles. Most nested records are made along with their owner, so a
 * fresh tree can be counted into at once. Global and regional records share no data, even where
 * they use the same type, so an amount logged in one does not appear in the other.
 */
#pragma once

#include <cstdint>
#include <string>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of the game statistics, world-wide and per region.

namespace QMX::Persistence {

// Currency totals, used both for the whole game and for one region. Receipts and spending are
// never netted: receiving 10 and spending 4 leaves 10 in one table and 4 in the other.
struct CurrencySystemStatsSaveModel
{
    // std::in_place makes the table exist from the start, only empty. It can still be absent
    // later, which is why the logging methods create it on demand.
    Dictionary<CurrencyType, double> CurrencyReceived{std::in_place};
    Dictionary<CurrencyType, double> CurrencySpent{std::in_place};
    // Kept apart from the table above: LogReceive does not touch this field, so income that
    // belongs in both has to be recorded twice.
    double WholesalerIncome = 0;
    std::int32_t TraceCenterPurchases = 0;

    // Adds to the total already stored for the type, or starts one with this amount.
    void LogReceive(CurrencyType type, double amountReceived);
    void LogSpend(CurrencyType type, double amountSpent);
};
// The key texts differ from the member names, so a member can be renamed without changing its key.
template <>
inline constexpr auto RecordKeys<CurrencySystemStatsSaveModel> =
    Keys(Key("In", &CurrencySystemStatsSaveModel::CurrencyReceived),
         Key("Out", &CurrencySystemStatsSaveModel::CurrencySpent),
         Key("InSeller", &CurrencySystemStatsSaveModel::WholesalerIncome),
         Key("Centers", &CurrencySystemStatsSaveModel::TraceCenterPurchases));

// Plain counters that start at 0. No field is derived from another, so the code that records a
// purchase updates each one that applies.
struct PremiumStatsSaveModel
{
    std::int32_t DiamondsReceived = 0;
    std::int32_t DiamondsSpent = 0;
    std::int32_t VirtualPurchaseCount = 0;
    std::int32_t RealMoneyPurchaseCount = 0;
    std::int32_t VehiclePurchaseCount = 0;
    std::int32_t BoostsPurchased = 0;
    std::int32_t DrawsPurchased = 0;
};
template <>
inline constexpr auto RecordKeys<PremiumStatsSaveModel> =
    Keys(Key("DIn", &PremiumStatsSaveModel::DiamondsReceived), Key("DOut", &PremiumStatsSaveModel::DiamondsSpent),
         Key("VirtBuys", &PremiumStatsSaveModel::VirtualPurchaseCount),
         Key("RealBuys", &PremiumStatsSaveModel::RealMoneyPurchaseCount),
         Key("Vehicles", &PremiumStatsSaveModel::VehiclePurchaseCount),
         Key("Boosts", &PremiumStatsSaveModel::BoostsPurchased), Key("Draws", &PremiumStatsSaveModel::DrawsPurchased));

// Received and opened boxes are counted separately, so 5 received and 3 opened are stored as 5 and
// 3, not as a remainder of 2.
struct DropStashStatsSaveModel
{
    std::int32_t BoxesReceived = 0;
    std::int32_t BoxesOpened = 0;
};
template <>
inline constexpr auto RecordKeys<DropStashStatsSaveModel> = Keys(Key("Got", &DropStashStatsSaveModel::BoxesReceived),
                                                                 Key("Opn", &DropStashStatsSaveModel::BoxesOpened));

struct WorldMapStatsSaveModel
{
    std::int32_t RegionsActivated = 0;
    std::int32_t RegionsOpened = 0;
};
// DropStashStatsSaveModel also uses "Opn". The two do not clash, because each record has its own
// list and GlobalStatsSaveModel holds them under "Map" and "Stashes".
template <>
inline constexpr auto RecordKeys<WorldMapStatsSaveModel> = Keys(Key("Act", &WorldMapStatsSaveModel::RegionsActivated),
                                                                Key("Opn", &WorldMapStatsSaveModel::RegionsOpened));

// Game-wide counters. The four nested records are made with this one, so a new object needs no
// setup before counting. A Box can be empty in general, so this holds for new objects and not for
// every object met later.
struct GlobalStatsSaveModel
{
    Box<CurrencySystemStatsSaveModel> Currencies = Box<CurrencySystemStatsSaveModel>::Make();
    Box<PremiumStatsSaveModel> Premium = Box<PremiumStatsSaveModel>::Make();
    Box<DropStashStatsSaveModel> DropStashes = Box<DropStashStatsSaveModel>::Make();
    Box<WorldMapStatsSaveModel> Map = Box<WorldMapStatsSaveModel>::Make();
    std::int32_t Launches = 0;
};
template <>
inline constexpr auto RecordKeys<GlobalStatsSaveModel> = Keys(Key("Currencies", &GlobalStatsSaveModel::Currencies),
                                                              Key("Premium", &GlobalStatsSaveModel::Premium),
                                                              Key("Stashes", &GlobalStatsSaveModel::DropStashes),
                                                              Key("Map", &GlobalStatsSaveModel::Map),
                                                              Key("Launches", &GlobalStatsSaveModel::Launches));

// Counts of product orders. The total and the table by category are stored independently and
// nothing here compares them: two claims in one category and one in another need entries of 2 and
// 1 as well as a total of 3.
struct ProductOrderSystemStatsSaveModel
{
    std::int32_t ClaimedOrdersCountTotal = 0;
    std::int32_t RerolledOrdersCount = 0;
    Dictionary<ProductOrderCategory, std::int32_t> ClaimedOrderByCategory{std::in_place};
};
template <>
inline constexpr auto RecordKeys<ProductOrderSystemStatsSaveModel> =
    Keys(Key("Claims", &ProductOrderSystemStatsSaveModel::ClaimedOrdersCountTotal),
         Key("Rerolls", &ProductOrderSystemStatsSaveModel::RerolledOrdersCount),
         Key("ByCat", &ProductOrderSystemStatsSaveModel::ClaimedOrderByCategory));

// The total is a double, so fractions of a point are kept.
struct LevelingStatsSaveModel
{
    double TotalXP = 0;
};
template <>
inline constexpr auto RecordKeys<LevelingStatsSaveModel> = Keys(Key("XP", &LevelingStatsSaveModel::TotalXP));

// Placing and selling have their own counters; a sale does not lower the placed count.
struct BuildStatsSaveModel
{
    std::int32_t BuildingsPlacedCount = 0;
    std::int32_t BuildingsSoldCount = 0;
};
template <>
inline constexpr auto RecordKeys<BuildStatsSaveModel> = Keys(Key("Placed", &BuildStatsSaveModel::BuildingsPlacedCount),
                                                             Key("Sold", &BuildStatsSaveModel::BuildingsSoldCount));

/// Union base of the minigame counters.
struct BaseMinigameStatsSaveModel
{
    std::int32_t GamesPlayed = 0;

    // Virtual, so that an object owned through a base pointer is destroyed as its real type.
    virtual ~BaseMinigameStatsSaveModel() = default;

protected:
    // Protected, so only derived records can create or copy this part and nobody can slice a
    // minigame record down to its base. The default constructor must be spelled out because
    // declaring the copy constructor suppresses the implicit one.
    BaseMinigameStatsSaveModel() = default;
    BaseMinigameStatsSaveModel(const BaseMinigameStatsSaveModel&) = default;
    BaseMinigameStatsSaveModel& operator=(const BaseMinigameStatsSaveModel&) = default;
};

struct FortuneTellerStatsSaveModel : BaseMinigameStatsSaveModel
{
    std::int32_t CardFlips = 0;
};
// The base has no key list of its own, so each derived list repeats GamesPlayed under "GP". A
// field added to the base has to be added to all three lists.
template <>
inline constexpr auto RecordKeys<FortuneTellerStatsSaveModel> =
    Keys(Key("CF", &FortuneTellerStatsSaveModel::CardFlips), Key("GP", &FortuneTellerStatsSaveModel::GamesPlayed));

// Collected resources are a float and may hold fractions, while the warehouse counter is a whole
// number. Skipped games have their own count beside GamesPlayed.
struct ResourceCollectionGameStatsSaveModel : BaseMinigameStatsSaveModel
{
    float ResourcesCollected = 0;
    std::int32_t GamesSkipped = 0;
};
template <>
inline constexpr auto RecordKeys<ResourceCollectionGameStatsSaveModel> =
    Keys(Key("RC", &ResourceCollectionGameStatsSaveModel::ResourcesCollected),
         Key("GS", &ResourceCollectionGameStatsSaveModel::GamesSkipped),
         Key("GP", &ResourceCollectionGameStatsSaveModel::GamesPlayed));

struct WarehouseGameStatsSaveModel : BaseMinigameStatsSaveModel
{
    std::int64_t ResourcesMoved = 0;
};
template <>
inline constexpr auto RecordKeys<WarehouseGameStatsSaveModel> =
    Keys(Key("RM", &WarehouseGameStatsSaveModel::ResourcesMoved), Key("GP", &WarehouseGameStatsSaveModel::GamesPlayed));

// Ties each minigame record to its union key. The number tells which type a value holds, so a new
// minigame should take an unused number and leave these three in place.
template <> struct UnionTraits<BaseMinigameStatsSaveModel>
{
    static constexpr std::string_view Name =
        "QMX.Common.Persistence.v2.Systems.Statistics.Parts.Regional.Minigames.BaseMinigameStatsSaveModel";
    using Cases =
        UnionCaseList<UnionCase<0, FortuneTellerStatsSaveModel>, UnionCase<1, ResourceCollectionGameStatsSaveModel>,
                      UnionCase<2, WarehouseGameStatsSaveModel>>;
};

// Holds one record of each minigame by its concrete type, not through the union, so callers reach
// the specific counters without a cast.
struct MinigameStatsSaveModel
{
    Box<FortuneTellerStatsSaveModel> FortuneTeller = Box<FortuneTellerStatsSaveModel>::Make();
    Box<ResourceCollectionGameStatsSaveModel> Resources = Box<ResourceCollectionGameStatsSaveModel>::Make();
    Box<WarehouseGameStatsSaveModel> Warehouse = Box<WarehouseGameStatsSaveModel>::Make();
};
template <>
inline constexpr auto RecordKeys<MinigameStatsSaveModel> = Keys(Key("FT", &MinigameStatsSaveModel::FortuneTeller),
                                                                Key("RC", &MinigameStatsSaveModel::Resources),
                                                                Key("WH", &MinigameStatsSaveModel::Warehouse));

/// Counter records keyed by a name; reading a missing name creates its record.
template <class T> struct GroupedSaveModel
{
    Dictionary<std::string, Box<T>> Data{std::in_place};

    // Use this to count in place, as the reference leads to the stored record. Even a plain read
    // changes the table: asking an empty one for "a" leaves an entry "a" with default counters.
    T& operator[](const std::string& name)
    {
        if (!Data) Data.emplace();
        Box<T>& entry = (*Data)[name];
        // Covers both a name that was just added and one whose box was stored empty.
        if (!entry) entry.Emplace();
        return *entry;
    }
    // Replaces the whole record under the name and does not add to it: with 5 stored, setting 3
    // leaves 3.
    void Set(const std::string& name, T value)
    {
        if (!Data) Data.emplace();
        Data->Set(name, Box<T>(std::move(value)));
    }
};

// Consumption is split by who consumed the product and no sum is stored, so a total means adding
// the four consumed fields.
struct ProductStatsSaveModel
{
    std::int64_t AutoUnloadedAmount = 0;
    std::int64_t ProducedAmount = 0;
    std::int64_t ProductionConsumedAmount = 0;
    std::int64_t WholesalerConsumedAmount = 0;
    std::int64_t CityConsumedAmount = 0;
    std::int64_t RegionConsumedAmount = 0;
};
template <>
inline constexpr auto RecordKeys<ProductStatsSaveModel> = Keys(
    Key("Auto", &ProductStatsSaveModel::AutoUnloadedAmount), Key("In", &ProductStatsSaveModel::ProducedAmount),
    Key("OutP", &ProductStatsSaveModel::ProductionConsumedAmount),
    Key("OutW", &ProductStatsSaveModel::WholesalerConsumedAmount),
    Key("OutC", &ProductStatsSaveModel::CityConsumedAmount), Key("OutR", &ProductStatsSaveModel::RegionConsumedAmount));

struct VehicleStatsSaveModel
{
    std::int64_t Purchased = 0;
    std::int64_t PlayerTaps = 0;
};
template <>
inline constexpr auto RecordKeys<VehicleStatsSaveModel> = Keys(Key("Buys", &VehicleStatsSaveModel::Purchased),
                                                               Key("Taps", &VehicleStatsSaveModel::PlayerTaps));

// A named type is needed because key lists are chosen by type and the template has none. The table
// and its access methods are inherited unchanged.
struct ProductStatsGroupedSaveModel : GroupedSaveModel<ProductStatsSaveModel>
{};
template <>
inline constexpr auto RecordKeys<ProductStatsGroupedSaveModel> = Keys(Key("Data", &ProductStatsGroupedSaveModel::Data));

struct VehicleStatsGroupedSaveModel : GroupedSaveModel<VehicleStatsSaveModel>
{};
template <>
inline constexpr auto RecordKeys<VehicleStatsGroupedSaveModel> = Keys(Key("Data", &VehicleStatsGroupedSaveModel::Data));

// All counters of one region. Its seven parts are made with it, and the minigame part makes its
// own three in turn, so a new region starts complete with zeros.
struct RegionalStatsSaveModel
{
    Box<CurrencySystemStatsSaveModel> Currencies = Box<CurrencySystemStatsSaveModel>::Make();
    Box<ProductOrderSystemStatsSaveModel> Orders = Box<ProductOrderSystemStatsSaveModel>::Make();
    Box<LevelingStatsSaveModel> Leveling = Box<LevelingStatsSaveModel>::Make();
    Box<BuildStatsSaveModel> Building = Box<BuildStatsSaveModel>::Make();
    Box<MinigameStatsSaveModel> Minigame = Box<MinigameStatsSaveModel>::Make();
    Box<ProductStatsGroupedSaveModel> Products = Box<ProductStatsGroupedSaveModel>::Make();
    Box<VehicleStatsGroupedSaveModel> Vehicles = Box<VehicleStatsGroupedSaveModel>::Make();
};
template <>
inline constexpr auto RecordKeys<RegionalStatsSaveModel> = Keys(Key("Currency", &RegionalStatsSaveModel::Currencies),
                                                                Key("Order", &RegionalStatsSaveModel::Orders),
                                                                Key("Level", &RegionalStatsSaveModel::Leveling),
                                                                Key("Build", &RegionalStatsSaveModel::Building),
                                                                Key("Minis", &RegionalStatsSaveModel::Minigame),
                                                                Key("Product", &RegionalStatsSaveModel::Products),
                                                                Key("Vehicle", &RegionalStatsSaveModel::Vehicles));

// The root of the statistics. SaveModel::Stats starts without one, so code has to create it before
// counting in a new game.
struct GameStatsSaveModel
{
    Box<GlobalStatsSaveModel> Global = Box<GlobalStatsSaveModel>::Make();
    // Starts empty. Unlike GroupedSaveModel, nothing here makes a region's record on first access,
    // and a stored box may be empty, so test it before use.
    Dictionary<std::int32_t, Box<RegionalStatsSaveModel>> Regional{std::in_place};
};
template <>
inline constexpr auto RecordKeys<GameStatsSaveModel> = Keys(Key("Global", &GameStatsSaveModel::Global),
                                                            Key("Regional", &GameStatsSaveModel::Regional));

} // namespace QMX::Persistence
