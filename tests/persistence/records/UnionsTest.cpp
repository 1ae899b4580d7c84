/*
 * Checks the byte form of unions, the fields that hold one of several record types. A set union is
 * written as a two-element array, an int32 key and then the record, and an unset one as nil.
 * Header and WriteAsUnion build the expected and the actual bytes, and ExpectCase compares them
 * and reads them back for one base and record pair. The remaining tests feed hand-made bytes to
 * Read to pin down unknown keys, nil records, wrong array sizes and surplus map keys. Keys belong
 * to the save format, so a changed number here means saves already written would read as another
 * type.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

// A record no union lists cannot be put into one.
static_assert(!std::is_constructible_v<Union<IBuildingSaveModel>, Box<BuildingSaveModel>>);
// The plain building is a case of the map object union, with key 10 below, but not of the building
// union, so the same box is accepted here and rejected above at compile time.
static_assert(std::is_constructible_v<Union<IMapObjectSaveModel>, Box<BuildingSaveModel>>);
static_assert(!std::is_constructible_v<Union<RewardSaveBase>, Box<EffectSaveModel>>);
static_assert(!std::is_constructible_v<Union<MovableComponentSaveModel>, Box<VehicleSaveModel>>);

// Base has to be named by the caller while T is deduced from the box. The box is moved into the
// union, so the caller no longer has the record afterwards.
template <class Base, class T> Bytes WriteAsUnion(Box<T> record)
{
    Union<Base> value(std::move(record));
    return Write(value);
}

// 0x92 opens an array of two and 0xd2 announces a big-endian int32, so key 10 gives 92 d2 00 00 00
// 0a. The key takes five bytes even where MessagePack could store a small number in one, and a
// shorter form would break the byte comparison.
Bytes Header(std::int32_t key)
{
    return {0x92,
            0xd2,
            static_cast<std::uint8_t>(key >> 24),
            static_cast<std::uint8_t>(key >> 16),
            static_cast<std::uint8_t>(key >> 8),
            static_cast<std::uint8_t>(key)};
}

// Works on a default-made record, so it proves the key and the framing rather than the values of
// the fields.
template <class Base, class T> void ExpectCase(std::int32_t key)
{
    auto record = Box<T>::Make();
    // The bare record has to be written before the next line moves the box away.
    const Bytes recordBytes = Write(*record);
    const Bytes bytes = WriteAsUnion<Base>(std::move(record));
    EXPECT_EQ(bytes, Cat(Header(key), recordBytes)) << typeid(T).name();
    const auto back = Read<Union<Base>>(bytes);
    EXPECT_TRUE(back.template As<T>()) << typeid(T).name();
    // Writing the value read back must give the same bytes, which also catches a case that is read
    // properly but written with another key.
    EXPECT_EQ(Write(back), bytes);
}

TEST(SaveUnions, EveryCaseIsWrittenWithItsFiveByteKeyThenItsRecord)
{
    ExpectCase<ISaveModel, SaveModel>(2);

    // Keys are counted separately in each union, so a record type may appear under several bases
    // with different numbers: the extractor building is 7 here and 0 among the buildings.
    ExpectCase<IMapObjectSaveModel, MapObjectSaveModel>(0);
    ExpectCase<IMapObjectSaveModel, RegionalMapObjectSaveModel>(1);
    ExpectCase<IMapObjectSaveModel, FuelStationBuildingSaveModel>(2);
    ExpectCase<IMapObjectSaveModel, ProcessorBuildingSaveModel>(3);
    ExpectCase<IMapObjectSaveModel, RegionAccessBuildingSaveModel>(4);
    ExpectCase<IMapObjectSaveModel, WholesalerBuildingSaveModel>(5);
    ExpectCase<IMapObjectSaveModel, CitySaveModel>(6);
    ExpectCase<IMapObjectSaveModel, ExtractorBuildingSaveModel>(7);
    ExpectCase<IMapObjectSaveModel, TransporterVehicleSaveModel>(8);
    ExpectCase<IMapObjectSaveModel, VehicleSaveModel>(9);
    ExpectCase<IMapObjectSaveModel, BuildingSaveModel>(10);

    ExpectCase<IBuildingSaveModel, ExtractorBuildingSaveModel>(0);
    ExpectCase<IBuildingSaveModel, FuelStationBuildingSaveModel>(1);
    ExpectCase<IBuildingSaveModel, ProcessorBuildingSaveModel>(2);
    ExpectCase<IBuildingSaveModel, RegionAccessBuildingSaveModel>(3);
    ExpectCase<IBuildingSaveModel, WholesalerBuildingSaveModel>(4);

    ExpectCase<RewardSaveBase, DropStashSaveModel>(0);
    ExpectCase<RewardSaveBase, CurrencyRewardSaveModel>(1);
    ExpectCase<RewardSaveBase, EffectRewardSaveModel>(2);
    ExpectCase<RewardSaveBase, ExperienceRewardSaveModel>(3);
    ExpectCase<RewardSaveBase, PremiumCurrencyRewardSaveModel>(4);
    ExpectCase<RewardSaveBase, PremiumItemRewardSaveModel>(5);
    ExpectCase<RewardSaveBase, DropStashPackageSaveModel>(6);
    ExpectCase<RewardSaveBase, VehicleRewardSaveModel>(7);

    ExpectCase<DropStashDataSaveModel, HardcodedDropStashDataSaveModel>(0);
    ExpectCase<DropStashDataSaveModel, PremiumDropStashDataSaveModel>(1);

    ExpectCase<MovableComponentSaveModel, RoadNetworkMovableSaveModel>(0);
    ExpectCase<MovableComponentSaveModel, ParabolicAirborneMovableSaveModel>(1);

    ExpectCase<BaseMinigameStatsSaveModel, FortuneTellerStatsSaveModel>(0);
    ExpectCase<BaseMinigameStatsSaveModel, ResourceCollectionGameStatsSaveModel>(1);
    ExpectCase<BaseMinigameStatsSaveModel, WarehouseGameStatsSaveModel>(2);
}

// Unknown keys must not fail the whole save. The element becomes an unset union, and its record is
// skipped so that whatever follows it is still read from the right position.
TEST(SaveUnions, UnsetIsNilAndAKeyTheUnionDoesNotListReadsAsUnset)
{
    Union<DropStashDataSaveModel> unset;
    EXPECT_EQ(Write(unset), Bytes{0xc0});
    EXPECT_FALSE(Read<Union<DropStashDataSaveModel>>(Bytes{0xc0}));

    // A reward list whose middle element has key 8: the list keeps its length, that element unset.
    RegionalRewardWaitingRoomSaveModel room;
    // The list is optional and is created here before anything is pushed into it.
    room.Rewards.emplace();
    room.Rewards->push_back(Union<RewardSaveBase>::Make<VehicleRewardSaveModel>());
    const Bytes one = Write(room);
    // Takes the record without its union header, because the list below puts its own headers in
    // front of it.
    const Bytes vehicleReward = Write(*room.Rewards->front().As<VehicleRewardSaveModel>());
    // 0x93 opens a list of three with keys 7, 8 and 7. The middle record is a one-entry map, X to
    // 1; if it were not skipped whole, the third element would start at the wrong byte.
    const Bytes list =
        Cat(Bytes{0x93}, Header(7), vehicleReward, Header(8), Bytes{0x81, 0xa1, 'X', 0x01}, Header(7), vehicleReward);
    const auto read = Read<RegionalRewardWaitingRoomSaveModel>(Cat(Bytes{0x81}, K("Rwds"), list));
    ASSERT_EQ(read.Rewards->size(), 3u);
    EXPECT_TRUE((*read.Rewards)[0].As<VehicleRewardSaveModel>());
    EXPECT_FALSE((*read.Rewards)[1]);
    EXPECT_TRUE((*read.Rewards)[2].As<VehicleRewardSaveModel>());

    // Key 11 is one past the highest map object key, 10, and its record is an empty map. The list
    // still has one element, which is unset.
    const auto tag11 =
        Read<VehicleSystemSaveModel>(Cat(Bytes{0x81}, K("Vehicles"), Bytes{0x91}, Header(11), Bytes{0x80}));
    ASSERT_EQ(tag11.Vehicles->size(), 1u);
    EXPECT_FALSE(tag11.Vehicles->front());
    // A case whose record is nil is unset too.
    EXPECT_FALSE(Read<Union<IMapObjectSaveModel>>(Cat(Header(9), Bytes{0xc0})));
}

// The error text carries the full type name, so each union's name is checked exactly along with
// the exception type.
TEST(SaveUnions, AnArrayOfOtherThanTwoElementsFailsWithTheUnionsName)
{
    // Lambdas without captures convert to plain function pointers, which lets one table hold reads
    // of different union types.
    struct Case
    {
        void (*read)(const Bytes&);
        const char* name;
    } const cases[] = {
        {[](const Bytes& b) { Read<Union<ISaveModel>>(b); }, "QMX.Common.Persistence.ISaveModel"},
        {[](const Bytes& b) { Read<Union<MovableComponentSaveModel>>(b); },
         "QMX.Common.Persistence.v2.Components.Functional.Movable.MovableComponentSaveModel"},
        {[](const Bytes& b) { Read<Union<DropStashDataSaveModel>>(b); },
         "QMX.Common.Persistence.v2.Systems.DropStashSystem.DropStashDatas.DropStashDataSaveModel"},
        {[](const Bytes& b) { Read<Union<RewardSaveBase>>(b); },
         "QMX.Common.Persistence.v2.Systems.Rewards.RewardSaveBase"},
        {[](const Bytes& b) { Read<Union<BaseMinigameStatsSaveModel>>(b); },
         "QMX.Common.Persistence.v2.Systems.Statistics.Parts.Regional.Minigames.BaseMinigameStatsSaveModel"},
        {[](const Bytes& b) { Read<Union<IBuildingSaveModel>>(b); },
         "QMX.Common.Persistence.v2.Unions.IBuildingSaveModel"},
        {[](const Bytes& b) { Read<Union<IMapObjectSaveModel>>(b); },
         "QMX.Common.Persistence.v2.Unions.IMapObjectSaveModel"},
    };
    for (const auto& c : cases) {
        try {
            // A three-element array of 0, an empty map and nil. The first two would pass for a key
            // and a record, so the array's size is what must be refused.
            c.read(Bytes{0x93, 0x00, 0x80, 0xc0});
            ADD_FAILURE() << c.name;
        } catch (const SaveFormatException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid Union data was detected. Type:global::") + c.name);
        }
    }
    // A map in place of the array is refused, and so is an array of the right size whose key is
    // the text x instead of an integer.
    EXPECT_THROW(Read<Union<RewardSaveBase>>(Bytes{0x80}), SaveFormatException);
    EXPECT_THROW(Read<Union<RewardSaveBase>>(Bytes{0x92, 0xa1, 'x', 0x80}), SaveFormatException);
}

// Two unions are nested here: the vehicle's key selects its record, and inside that record a
// second key selects the kind of movement.
TEST(SaveUnions, VehiclesAndTheirMovementCarryTheirOwnKeys)
{
    VehicleSystemSaveModel vehicles;
    auto car = Box<TransporterVehicleSaveModel>::Make();
    car->MovableSaveModel = Union<MovableComponentSaveModel>::Make<RoadNetworkMovableSaveModel>();
    auto plane = Box<TransporterVehicleSaveModel>::Make();
    plane->MovableSaveModel = Union<MovableComponentSaveModel>::Make<ParabolicAirborneMovableSaveModel>();
    // Pushes without creating the list first, so the test relies on a new VehicleSystemSaveModel
    // already having one.
    vehicles.Vehicles->push_back(Union<IMapObjectSaveModel>(std::move(car)));
    vehicles.Vehicles->push_back(Union<IMapObjectSaveModel>(std::move(plane)));
    vehicles.Vehicles->push_back(Union<IMapObjectSaveModel>::Make<VehicleSaveModel>());
    const auto back = Read<VehicleSystemSaveModel>(Write(vehicles));
    ASSERT_EQ(back.Vehicles->size(), 3u);
    const auto* carBack = (*back.Vehicles)[0].As<TransporterVehicleSaveModel>();
    ASSERT_TRUE(carBack);
    EXPECT_TRUE(carBack->MovableSaveModel.As<RoadNetworkMovableSaveModel>());
    EXPECT_TRUE((*back.Vehicles)[1]
                    .As<TransporterVehicleSaveModel>()
                    ->MovableSaveModel.As<ParabolicAirborneMovableSaveModel>());
    EXPECT_TRUE((*back.Vehicles)[2].As<VehicleSaveModel>());
    // Keys 8 and 9 stay distinct after a round trip: As gives nothing when asked for the other
    // vehicle type.
    EXPECT_FALSE((*back.Vehicles)[2].As<TransporterVehicleSaveModel>());

    // A plane's movement has no "RegId"; a car's starts with it.
    ParabolicAirborneMovableSaveModel air;
    RoadNetworkMovableSaveModel road;
    EXPECT_EQ(KeysOf(Write(air)), (std::vector<std::string>{"Pos", "State", "VehicleTypeId", "Route"}));
    EXPECT_EQ(KeysOf(Write(road)).front(), "RegId");

    // Key 9 with a transporter-only key reads as a plain vehicle; the key is dropped.
    VehicleSaveModel plain;
    Bytes plainBytes = Write(plain);
    // 0x8a is a map header for ten entries. It replaces the record's own header so that the State
    // pair appended below counts as the tenth, which holds only while a plain vehicle writes nine
    // entries. Adding or removing a field of that record means changing this byte.
    plainBytes[0] = 0x8a;
    const Bytes extra = Cat(Header(9), plainBytes, K("State"), Bytes{0x03});
    const auto vehicle = Read<Union<IMapObjectSaveModel>>(extra);
    EXPECT_TRUE(vehicle.As<VehicleSaveModel>());
}

TEST(SaveUnions, TheSameBuildingHasDifferentKeysInTheTwoUnions)
{
    // Byte 5 is the lowest byte of the key, after 0x92, 0xd2 and the three higher bytes, so it
    // equals the key for values this small.
    EXPECT_EQ(WriteAsUnion<IBuildingSaveModel>(Box<FuelStationBuildingSaveModel>::Make())[5], 1);
    EXPECT_EQ(WriteAsUnion<IMapObjectSaveModel>(Box<FuelStationBuildingSaveModel>::Make())[5], 2);
}

TEST(SaveUnions, CopiesKeepTheCaseType)
{
    Union<RewardSaveBase> original = Union<RewardSaveBase>::Make<PremiumItemRewardSaveModel>();
    original.As<PremiumItemRewardSaveModel>()->Duration = 60;
    Union<RewardSaveBase> copy = original;
    ASSERT_TRUE(copy.As<PremiumItemRewardSaveModel>());
    EXPECT_EQ(copy.As<PremiumItemRewardSaveModel>()->Duration, 60);
    // The copy owns a record of its own at another address, so a later change to one union does
    // not show in the other.
    EXPECT_NE(copy.Get(), original.Get());
}

} // namespace
} // namespace QMX::Persistence
