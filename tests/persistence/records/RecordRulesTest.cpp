/*
 * Checks the byte form of single save records and how they read back, one rule per test. Most
 * tests set a few members, encode with Write and compare with MessagePack bytes spelled out
 * through K and Cat, or hand such bytes to Read and look at the members. KeysOf is used where only
 * key names and their order matter. Each test builds its own records, so none depends on another
 * having run. The literals pin key spelling, order and number width, so a change to any of these
 * in a record shows up here as a failure.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

// Builds a five-entry product map by hand, so that reading is tested without relying on the
// writer. Version, amount and reserved are each cast to one byte and stand as their own
// MessagePack form, which holds only for 0 to 127; 200 would need the 0xcc prefix.
Bytes ProductMap(std::int64_t amount, std::int64_t reserved, std::int32_t version = 1)
{
    return Cat(Bytes{0x85}, K("V"), Bytes{static_cast<std::uint8_t>(version)}, K("Id"), K("salt"), K("Amount"),
               Bytes{static_cast<std::uint8_t>(amount)}, K("ResAmount"), Bytes{static_cast<std::uint8_t>(reserved)},
               K("DelAmount"), Bytes{0x00});
}

// The three numbers cover three integer widths: 5 fits in a single byte, 200 takes 0xcc plus 0xc8,
// and -100 takes 0xd0 plus 0x9c, since 256 - 100 = 156.
TEST(SaveRecordRules, RecordIsAMapOfEveryKeyInTableOrder)
{
    ProductSaveModel product;
    product.ProductId = "salt";
    product.ProductAmount = 200;
    product.LockedReservationAmount = -100;
    product.LockedDeliveryAmount = 5;
    const Bytes expected = Cat(Bytes{0x85}, K("V"), Bytes{0x01}, K("Id"), K("salt"), K("Amount"), Bytes{0xcc, 0xc8},
                               K("ResAmount"), Bytes{0xd0, 0x9c}, K("DelAmount"), Bytes{0x05});
    EXPECT_EQ(Write(product), expected);
    // The write-time hook leaves the live record at the current schema.
    EXPECT_EQ(product.SchemaVersion, 1);
}

TEST(SaveRecordRules, UnsetMembersAreStillWrittenAsNil)
{
    MapObjectSaveModel object;
    // 0x84 announces four entries and each value is 0xc0, nil. An unset member therefore still
    // takes up its key, and the entry count does not depend on what is set.
    EXPECT_EQ(Write(object), Cat(Bytes{0x84}, K("Id"), Bytes{0xc0}, K("Name"), Bytes{0xc0}, K("Pos"), Bytes{0xc0},
                                 K("Rotation"), Bytes{0xc0}));
    TransporterVehicleSaveModel transporter;
    EXPECT_EQ(Write(transporter)[0], 0xde); // 16 entries need a map16 header
    // Counting the keys as well proves that the header and the entries agree, which the first byte
    // alone would not show.
    EXPECT_EQ(KeysOf(Write(transporter)).size(), 16u);
}

// Each row is a valid map that must read without an exception; amount and id are what the record
// holds afterwards. Where a row carries no usable Amount the expected value is 0, and where it
// carries no usable Id the member is unset. The nested value under "Extra" is an array holding a
// map and a nil, so skipping must go through the whole structure to land on the next key.
TEST(SaveRecordRules, ReadingToleratesOrderUnknownKeysAndRepeats)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::int64_t amount;
        NullableString id;
    } const cases[] = {
        {"in order", ProductMap(10, 4), 10, "salt"},
        {"reversed",
         Cat(Bytes{0x85}, K("DelAmount"), Bytes{0}, K("ResAmount"), Bytes{4}, K("Amount"), Bytes{10}, K("Id"),
             K("salt"), K("V"), Bytes{1}),
         10, "salt"},
        {"unknown key with nested value skipped",
         Cat(Bytes{0x83}, K("V"), Bytes{1}, K("Extra"), Bytes{0x92, 0x81, 0xa1, 'a', 0x90, 0xc0}, K("Amount"),
             Bytes{7}),
         7, std::nullopt},
        {"a key differing in case is unknown", Cat(Bytes{0x82}, K("V"), Bytes{1}, K("amount"), Bytes{7}), 0,
         std::nullopt},
        {"repeated key: the later wins",
         Cat(Bytes{0x83}, K("V"), Bytes{1}, K("Amount"), Bytes{1}, K("Amount"), Bytes{2}), 2, std::nullopt},
        {"nil key matches nothing", Cat(Bytes{0x82}, K("V"), Bytes{1}, Bytes{0xc0}, Bytes{9}), 0, std::nullopt},
        {"a key in the longer string form",
         Cat(Bytes{0x82}, K("V"), Bytes{1}, Bytes{0xd9, 6, 'A', 'm', 'o', 'u', 'n', 't'}, Bytes{7}), 7, std::nullopt},
        {"in order past a missing key, then an earlier one",
         Cat(Bytes{0x84}, K("V"), Bytes{1}, K("ResAmount"), Bytes{4}, K("Id"), K("salt"), K("Amount"), Bytes{10}), 10,
         "salt"},
        {"a key that begins another is unknown", Cat(Bytes{0x82}, K("V"), Bytes{1}, K("Amoun"), Bytes{7}), 0,
         std::nullopt},
        {"nil string member is unset", Cat(Bytes{0x82}, K("V"), Bytes{1}, K("Id"), Bytes{0xc0}), 0, std::nullopt},
    };
    // The rows carry V 1, so the schema 0 correction stays out of the way: the first row has
    // Amount 10 and ResAmount 4 and must give 10, not 6.
    for (const auto& c : cases) {
        const auto product = Read<Box<ProductSaveModel>>(c.bytes);
        // ASSERT rather than EXPECT, because the next lines dereference the box.
        ASSERT_TRUE(product) << c.name;
        EXPECT_EQ(product->ProductAmount, c.amount) << c.name;
        EXPECT_EQ(product->ProductId, c.id) << c.name;
    }
}

// None of these inputs may yield a partly filled record; the read has to end in
// SaveFormatException. The truncated rows promise more than they hold: 0x82 announces two entries
// and one follows, 0xcd announces two bytes and one follows, and 0xa6 announces six characters and
// three follow.
TEST(SaveRecordRules, WrongFormsFailTheWholeRead)
{
    const Bytes cases[] = {
        Bytes{0x92, 0x01, 0x02},                          // a record that is no map
        Cat(Bytes{0x81}, K("Amount"), Bytes{0xc0}),       // nil for an integer
        Cat(Bytes{0x81}, K("Amount"), K("ten")),          // a string for an integer
        Cat(Bytes{0x81}, Bytes{0x01}, Bytes{0x01}),       // an integer key
        Cat(Bytes{0x82}, K("Amount"), Bytes{0x01}),       // truncated map
        Cat(Bytes{0x81}, K("Amount"), Bytes{0xcd, 0x01}), // truncated value
        Cat(Bytes{0x81}, Bytes{0xa6, 'A', 'm', 'o'}),     // data ending inside a key
    };
    for (const auto& bytes : cases)
        EXPECT_THROW(Read<Box<ProductSaveModel>>(bytes), SaveFormatException);
}

TEST(SaveRecordRules, MissingKeysKeepTheConstructorValueAndNilUnsetsIt)
{
    // 0x80 is a map with no entries, so what is seen here comes from the constructor alone: both
    // members are set and the region list is empty.
    const auto camera = Read<CameraStateSaveModel>(Bytes{0x80});
    ASSERT_TRUE(camera.GlobalCameraSnapshotSaveModel);
    ASSERT_TRUE(camera.RegionCameraSnapshotsSaveModel);
    EXPECT_TRUE(camera.RegionCameraSnapshotsSaveModel->empty());
    // With the same two keys present but nil, the members end up unset, so an absent key and a nil
    // value must not be treated alike.
    const auto nilled =
        Read<CameraStateSaveModel>(Cat(Bytes{0x82}, K("Global"), Bytes{0xc0}, K("Region"), Bytes{0xc0}));
    EXPECT_FALSE(nilled.GlobalCameraSnapshotSaveModel);
    EXPECT_FALSE(nilled.RegionCameraSnapshotsSaveModel);

    // One row per list member. missingIsEmpty tells whether the list exists after reading a map
    // without its key: true where the constructor creates it, false where it starts unset. The
    // lambdas capture nothing, so they convert to the plain function pointer and records of
    // different types share one table.
    struct ListCase
    {
        const char* name;
        bool missingIsEmpty;
        bool (*read)(const Bytes&);
    } const lists[] = {
        {"resources", true, [](const Bytes& b) { return Read<ResourceSystemSaveModel>(b).Resources.has_value(); }},
        {"unlocks", true, [](const Bytes& b) { return Read<UnlockCollection>(b).Unlocks.has_value(); }},
        {"currency sets", true,
         [](const Bytes& b) { return Read<CurrencySystemSaveModel>(b).CurrencySets.has_value(); }},
        {"vehicles", true, [](const Bytes& b) { return Read<VehicleSystemSaveModel>(b).Vehicles.has_value(); }},
        {"cities", true, [](const Bytes& b) { return Read<CitySystemSaveModel>(b).Cities.has_value(); }},
        {"tellers", true,
         [](const Bytes& b) { return Read<FortuneTellerSystemSaveModel>(b).SpawnedFortuneTellers.has_value(); }},
        {"missions", false,
         [](const Bytes& b) { return Read<TransportManagerSaveModel>(b).TransportMissions.has_value(); }},
        {"purchases", false, [](const Bytes& b) { return Read<PurchaseHistorySaveModel>(b).Records.has_value(); }},
        {"notifications", false,
         [](const Bytes& b) { return Read<NotificationSystemSaveModel>(b).StoredNotifications.has_value(); }},
        {"effects", false, [](const Bytes& b) { return Read<EffectSystemSaveModel>(b).Effects.has_value(); }},
        {"active tasks", false,
         [](const Bytes& b) { return Read<PlayerGuidanceSystemSaveModel>(b).ActiveTasks.has_value(); }},
    };
    // Only the presence of the list is compared; its length is not looked at in this loop.
    for (const auto& c : lists)
        EXPECT_EQ(c.read(Bytes{0x80}), c.missingIsEmpty) << c.name;
}

// 0x86 is the header for six entries, and each value is 0x90, an empty array. Lists that hold
// nothing are thus written as empty and not as nil.
TEST(SaveRecordRules, BuildingSystemWritesSixEmptyListsAndReadsNilAsUnset)
{
    BuildingSystemSaveModel empty;
    EXPECT_EQ(Write(empty),
              Cat(Bytes{0x86}, K("Stations"), Bytes{0x90}, K("Processors"), Bytes{0x90}, K("Extractors"), Bytes{0x90},
                  K("HQs"), Bytes{0x90}, K("Wholesalers"), Bytes{0x90}, K("TradeCenters"), Bytes{0x90}));
    const auto read = Read<BuildingSystemSaveModel>(Cat(Bytes{0x81}, K("HQs"), Bytes{0xc0}));
    // The key "HQs" belongs to the member RegionAccessBuildings. Its nil unsets that list only,
    // while the station list, whose key is absent, keeps the empty list from construction.
    EXPECT_FALSE(read.RegionAccessBuildings);
    EXPECT_TRUE(read.FuelStationBuildings && read.FuelStationBuildings->empty());
}

// Compares key names in written order and ignores values. For the extractor, the three keys
// Storage, StorageBuffer and Extractor come after the first five keys and before Purchasable.
TEST(SaveRecordRules, BuildingKindsPlaceTheirOwnKeysBetweenRotationAndPurchasable)
{
    ExtractorBuildingSaveModel extractor;
    EXPECT_EQ(KeysOf(Write(extractor)),
              (std::vector<std::string>{"RegId", "Id", "Name", "Pos", "Rotation", "Storage", "StorageBuffer",
                                        "Extractor", "Purchasable", "Upgradable", "Targetable", "TypeId", "State"}));
    RegionAccessBuildingSaveModel hq;
    BuildingSaveModel plain;
    // A region access building adds no keys of its own, so a new one must match a plain building
    // byte for byte.
    EXPECT_EQ(Write(hq), Write(plain));
    TransporterVehicleSaveModel transporter;
    EXPECT_EQ(KeysOf(Write(transporter)),
              (std::vector<std::string>{"Id", "Name", "Pos", "Rotation", "State", "Purchasable", "Storage", "Delay",
                                        "Acc", "CurrentMissionId", "ResPickupAmt", "TypeId", "Type", "WorldState",
                                        "Movable", "LastTick"}));
    CurrencyRewardSaveModel currency;
    // The schema key need not come first: here Currency precedes V, and in the offer history below
    // V comes last.
    EXPECT_EQ(KeysOf(Write(currency)), (std::vector<std::string>{"Currency", "V", "Id", "Amount", "Rarity", "Reason"}));
    PremiumSpecialOfferHistorySaveModel offers;
    EXPECT_EQ(KeysOf(Write(offers)), (std::vector<std::string>{"Reveals", "V"}));
}

TEST(SaveRecordRules, RecordsWithConstructorArgumentsReadAbsentKeysAsZero)
{
    // The map holds "Id" alone, as text. RegionId is a separate number, so it reads as 0 and takes
    // nothing from "0007"; the optional members stay unset.
    const auto region = Read<StrategicRegionSaveModel>(Cat(Bytes{0x81}, K("Id"), K("0007")));
    EXPECT_EQ(region.RegionId, 0);
    EXPECT_FALSE(region.ProductionChainTier);
    EXPECT_FALSE(region.RegionActivationOrderIndex);
    EXPECT_FALSE(region.FrozenRegionSaveModel);
    // A nil region with no freeze time must still read, giving the default DateTimeOffset.
    const auto frozen = Read<FrozenRegionSaveModel>(Cat(Bytes{0x81}, K("Region"), Bytes{0xc0}));
    EXPECT_EQ(frozen.FreezeTimeServerUtc, DateTimeOffset{});

    // A record built with its constructor arguments must survive a round trip, and writing the
    // copy must give the same bytes again.
    StrategicRegionSaveModel withOptionals(7, std::nullopt);
    const Bytes bytes = Write(withOptionals);
    const auto back = Read<StrategicRegionSaveModel>(bytes);
    EXPECT_EQ(back.RegionId, 7);
    EXPECT_FALSE(back.ProductionChainTier);
    EXPECT_EQ(Write(back), bytes);
}

// X is given as float64, where 0x4029 followed by zeros is 12.5. Zoom arrives as the integer 2,
// reads as 2.0 and is written back in the nine-byte float64 form, so the output differs from the
// input there. The nil Y must stay nil and not turn into 0.
TEST(SaveRecordRules, CameraSnapshotKeepsEmptyPositionsAndWidensToFloat64)
{
    const auto snap = Read<CameraSnapshotSaveModel>(Cat(Bytes{0x83}, K("X"), Bytes{0xcb, 0x40, 0x29, 0, 0, 0, 0, 0, 0},
                                                        K("Y"), Bytes{0xc0}, K("Zoom"), Bytes{0x02}));
    EXPECT_EQ(snap.PositionX, 12.5);
    EXPECT_FALSE(snap.PositionY);
    EXPECT_EQ(snap.ZoomFactor, 2.0);
    auto copy = snap;
    EXPECT_EQ(Write(copy), Cat(Bytes{0x83}, K("X"), Bytes{0xcb, 0x40, 0x29, 0, 0, 0, 0, 0, 0}, K("Y"), Bytes{0xc0},
                               K("Zoom"), Bytes{0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0}));
}

// 0xcd 0x03 0xe7 is 3 * 256 + 231 = 999, a number that no member has. It must be kept and written
// back unchanged, not rejected or replaced by a default.
TEST(SaveRecordRules, EnumerationNumbersWithoutAMemberSurvive)
{
    const auto order = Read<ProductOrderSaveModel>(Cat(Bytes{0x81}, K("Category"), Bytes{0xcd, 0x03, 0xe7}));
    EXPECT_EQ(static_cast<int>(order.ProductOrderCategory), 999);
    auto copy = order;
    const Bytes written = Write(copy);
    const Bytes number = {0xcd, 0x03, 0xe7};
    EXPECT_NE(std::search(written.begin(), written.end(), number.begin(), number.end()), written.end());
    // With the key absent the category is 0.
    EXPECT_EQ(static_cast<int>(Read<ProductOrderSaveModel>(Bytes{0x80}).ProductOrderCategory), 0);
}

TEST(SaveRecordRules, OrderSpawnTimesAndCurrencyKeysAreEnumerationNumbers)
{
    ProductOrderSystemSaveModel orders;
    orders.LastOrderSpawnTime->Set(ProductOrderCategory::Filler, 120.5);
    const Bytes bytes = Write(orders);
    // Filler is written as its number: 0x01 0x2c is 256 + 44 = 300. The value 120.5 follows as
    // float64, 0x405e2 and then zeros.
    const Bytes spawn = Cat(K("LastSpawn"), Bytes{0x81, 0xcd, 0x01, 0x2c, 0xcb, 0x40, 0x5e, 0x20, 0, 0, 0, 0, 0});
    // The comparison runs against the tail of the output, so it also requires LastSpawn to be the
    // last key of the record.
    EXPECT_TRUE(std::equal(spawn.begin(), spawn.end(), bytes.end() - static_cast<std::ptrdiff_t>(spawn.size())));

    // Both keys are plain int32 numbers, Money 0 and Medals 0x64, which is 100. The amounts 1 and
    // 2 take nine bytes each because balances are doubles.
    OrderedMap<std::int32_t, double> balances;
    balances.Set(static_cast<std::int32_t>(CurrencyType::Money), 1);
    balances.Set(static_cast<std::int32_t>(CurrencyType::Medals), 2);
    CurrencyCollection collection(0, balances);
    EXPECT_EQ(Write(collection),
              Cat(Bytes{0x82}, K("RegId"), Bytes{0x00}, K("Currencies"),
                  Bytes{0x82, 0x00, 0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0, 0x64, 0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0}));
}

// Follows unlocks from enumeration members to stored numbers and back: the constructor turns the
// members into int32 values, T1Cars becoming 22, and GetUnlocks turns them into members again.
TEST(SaveRecordRules, UnlockAndTaskListsAreInt32Numbers)
{
    UnlockCollection regional(3, {ProgressUnlockType::T1Cars});
    UnlockCollection global(0, {ProgressUnlockType::GameStarted, ProgressUnlockType::T1Buildings});
    EXPECT_EQ(*global.Unlocks, (std::vector<std::int32_t>{1, 2}));
    ProgressSystemModel progress;
    progress.UnlockSets->push_back(Box<UnlockCollection>(regional));
    progress.UnlockSets->push_back(Box<UnlockCollection>(global));
    const auto back = Read<ProgressSystemModel>(Write(progress));
    // The size is asserted first because the next lines index the list. The sets must come back in
    // the order in which they were pushed, regional before global.
    ASSERT_EQ(back.UnlockSets->size(), 2u);
    EXPECT_EQ(*(*back.UnlockSets)[0]->Unlocks, (std::vector<std::int32_t>{22}));
    EXPECT_EQ((*back.UnlockSets)[1]->GetUnlocks(),
              (std::vector<ProgressUnlockType>{ProgressUnlockType::GameStarted, ProgressUnlockType::T1Buildings}));

    PlayerGuidanceSystemSaveModel guidance;
    guidance.CompletedTasks = std::vector<TaskId>{TaskId::ProduceSalt, TaskId::RepeatableProduceEdibleCapsules};
    // The unset active list is written as nil. The completed tasks are numbers, 0x3a for 58 and
    // 0xcc 0xd1 for 209, the second needing a prefix since it is above 127.
    EXPECT_EQ(Write(guidance), Cat(Bytes{0x82}, K("AT"), Bytes{0xc0}, K("CT"), Bytes{0x92, 0x3a, 0xcc, 0xd1}));
}

TEST(SaveRecordRules, ValuesWithTheirOwnForms)
{
    TransportMissionSaveModel mission;
    mission.InTransportProductsAmount = 2.5f;
    mission.ReservedProductsAmount = 3;
    const Bytes bytes = Write(mission);
    // The two neighbouring amounts have different types: 3 is an integer in one byte, while 2.5f
    // keeps its float32 form, 0xca and four bytes, and is not widened to float64.
    const Bytes reserved = Cat(K("ReservedAmt"), Bytes{0x03}, K("InTransportAmt"), Bytes{0xca, 0x40, 0x20, 0, 0});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), reserved.begin(), reserved.end()), bytes.end());

    StoredNotification notification;
    notification.PerUniquePriority = 70000;
    notification.ScheduleTimeLocal = DateTimeOffset::FromCivil(2024, 5, 1, 9, 0, 0, 0, 120);
    const Bytes n = Write(notification);
    // 70000 is above 65535, so it needs the four-byte form 0xce: 0x00011170 is 65536 + 4464.
    const Bytes pup = Cat(K("PUP"), Bytes{0xce, 0x00, 0x01, 0x11, 0x70});
    EXPECT_NE(std::search(n.begin(), n.end(), pup.begin(), pup.end()), n.end());
    EXPECT_EQ(Read<StoredNotification>(n).ScheduleTimeLocal, notification.ScheduleTimeLocal);

    CitySaveModel city;
    // Three billion is above the int32 maximum of 2,147,483,647, so the round trip fails if the id
    // is narrowed anywhere on the way.
    city.CityPropId = 3'000'000'000LL;
    EXPECT_EQ(Read<CitySaveModel>(Write(city)).CityPropId, 3'000'000'000LL);

    EffectSaveModel effect;
    // Infinity is a legal end time and must survive the round trip, whereas a nil start time makes
    // the read fail.
    effect.EndTime = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(Read<EffectSaveModel>(Write(effect)).EndTime.Value));
    EXPECT_THROW(Read<EffectSaveModel>(Cat(Bytes{0x81}, K("StartTime"), Bytes{0xc0})), SaveFormatException);
}

// Receiving adds up, 5 + 7 = 12, and the later spend of 1 must leave that sum alone. Indexing the
// product group with a name it lacks inserts an entry, which Contains then confirms.
TEST(SaveRecordRules, StatisticsCopiesShareNothingAndGroupsCreateEntriesOnRead)
{
    GameStatsSaveModel stats;
    auto regional = Box<RegionalStatsSaveModel>::Make();
    regional->Currencies->LogReceive(CurrencyType::Money, 5);
    regional->Currencies->LogReceive(CurrencyType::Money, 7);
    regional->Currencies->LogSpend(CurrencyType::Money, 1);
    EXPECT_EQ(*regional->Currencies->CurrencyReceived->Find(CurrencyType::Money), 12);
    (*regional->Products)["salt"];
    EXPECT_TRUE(regional->Products->Data->Contains("salt"));
    stats.Regional->Set(7, std::move(regional));

    // The copy is made by a full round trip with the serializer's default options, unlike Write
    // and Read, which turn compression off. Setting 99 in the copy must leave the original at 0.
    auto copy = SaveSerializer::Deserialize<GameStatsSaveModel>(SaveSerializer::Serialize(stats));
    (*(*copy.Regional->Find(7))->Products)["salt"].ProducedAmount = 99;
    EXPECT_EQ((*(*stats.Regional->Find(7))->Products)["salt"].ProducedAmount, 0);

    RegionalStatsSaveModel fresh;
    const Bytes bytes = Write(fresh);
    EXPECT_EQ(KeysOf(bytes),
              (std::vector<std::string>{"Currency", "Order", "Level", "Build", "Minis", "Product", "Vehicle"}));
    const Bytes currencyPart = Cat(K("Currency"), Bytes{0x84}, K("In"), Bytes{0x80}, K("Out"), Bytes{0x80});
    // The + 1 steps over the map header, which is one byte because seven keys fit the short form.
    // The bytes after it show that a new record writes its empty In and Out groups as empty maps.
    EXPECT_TRUE(std::equal(currencyPart.begin(), currencyPart.end(), bytes.begin() + 1));
}

TEST(SaveRecordRules, WorldNamesTheFirstCityOfTheLastBuiltRegion)
{
    // Builds a region whose frozen snapshot holds the named cities in the given order. The
    // snapshot is filled before it is moved into the region; an empty name list still gives a
    // snapshot with a city system, which differs from a region with no snapshot at all.
    auto regionWith = [](std::int32_t id, std::vector<const char*> cityNames) {
        auto region = Box<StrategicRegionSaveModel>::Make(id, std::nullopt);
        auto snapshot = Box<RegionSaveModel>::Make(id);
        auto& cities = snapshot->RegionalSystemsSaveModel.Emplace().Cities.Emplace();
        for (const char* name : cityNames) {
            cities.Cities->push_back(Box<CitySaveModel>::Make());
            cities.Cities->back()->Name = name;
        }
        region->FrozenRegionSaveModel = Box<FrozenRegionSaveModel>::Make(DateTimeOffset{}, std::move(snapshot));
        return region;
    };
    WorldModel world;
    // A new world has no region map yet, and asking for the name must give nothing instead of
    // failing.
    EXPECT_FALSE(world.FindMainRegionName());
    world.StrategicRegions.emplace();
    world.StrategicRegions->Set(1, regionWith(1, {"Lyon", "Nice"}));
    world.StrategicRegions->Set(2, regionWith(2, {"Bern"}));
    world.StrategicRegions->Set(3, Box<StrategicRegionSaveModel>::Make(3, std::nullopt));
    // Region 3 has no snapshot and is passed over, so region 2 decides and its first city is
    // returned.
    EXPECT_EQ(world.FindMainRegionName(), "Bern");
    world.StrategicRegions->Set(4, regionWith(4, {}));
    // Region 4 has a snapshot but no cities. It now decides, and the search does not fall back to
    // "Bern".
    EXPECT_FALSE(world.FindMainRegionName());
}

} // namespace
} // namespace QMX::Persistence
