/*
 * Checks the save format on a large synthetic late-game save instead of on single values. The
 * fixture builds the save, and the tests write it, read it back and compare bytes, hand it to an
 * independent MessagePack parser, and look inside the model. The content test supports the others:
 * a round trip proves little about record kinds that the sample does not contain.
 */
#include <set>

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"
#include "support/SyntheticSave.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

class LateGameSave : public ::testing::Test
{
protected:
    // GoogleTest constructs a new fixture for each test, so the test that changes a value does not
    // affect the rest.
    SaveWrapper save = BuildSyntheticLateGameSave();
};

TEST_F(LateGameSave, RoundTripsToIdenticalBytes)
{
    const Bytes first = Write(save);
    const auto back = Read<SaveWrapper>(first);
    // Comparing the bytes of a second write covers the whole save without needing an equality
    // operator on the records.
    EXPECT_EQ(Write(back), first);

    const Bytes packed = SaveSerializer::Serialize(save);
    EXPECT_EQ(packed[0], 0xc9); // ext32: the compressed document is larger than 64 KiB
    // An ext32 header is the marker, four length bytes and then the type, which puts the type at
    // index 5.
    EXPECT_EQ(packed[5], 99);
    EXPECT_LT(packed.size(), first.size());
    auto unpacked = SaveSerializer::Deserialize<SaveWrapper>(packed);
    EXPECT_EQ(Write(unpacked), first);
}

TEST_F(LateGameSave, IsOneWellFormedMessagePackDocument)
{
    const Bytes bytes = Write(save);
    // An independent reader agrees on where the document ends and what its top holds.
    std::size_t offset = 0;
    const msgpack::object_handle handle =
        msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset);
    // unpack sets the offset to the end of the first object, so equality means there are no
    // trailing bytes.
    EXPECT_EQ(offset, bytes.size());
    ASSERT_EQ(handle.get().type, msgpack::type::MAP);
    EXPECT_EQ(handle.get().via.map.size, 3u);
}

TEST_F(LateGameSave, HoldsEveryKindTheGameWrites)
{
    const SaveModel& model = *save.Model();
    ASSERT_TRUE(model.World && model.World->StrategicRegions);
    int built = 0;
    for (const auto& [id, region] : *model.World->StrategicRegions) {
        // Regions without a frozen model are passed over; the count afterwards makes sure the
        // checks below ran for at least three.
        if (!region->FrozenRegionSaveModel) continue;
        ++built;
        const auto& systems = *region->FrozenRegionSaveModel->RegionSaveModel->RegionalSystemsSaveModel;
        EXPECT_EQ(systems.Buildings->AllBuildings().size(), 6u * 4u);
        EXPECT_FALSE(systems.Cities->Cities->empty());
        EXPECT_FALSE(systems.ProductOrders->ProductOrders->empty());
        EXPECT_FALSE(systems.VehicleSystem->Vehicles->empty());
        EXPECT_FALSE(systems.FortuneTellerSystem->SpawnedFortuneTellers->empty());
    }
    EXPECT_GE(built, 3);
    std::set<std::int32_t> rewardKinds;
    // The set keeps distinct union keys, so repeated rewards of one kind count once and eight
    // different kinds must be present.
    for (const auto& reward : *model.RegionalRewardWaitingRoomSaveModel->Rewards)
        reward.Visit([&](std::int32_t key, auto&) { rewardKinds.insert(key); });
    EXPECT_EQ(rewardKinds.size(), 8u);
    EXPECT_FALSE(model.EffectSystemSaveModel->Effects->empty());
    EXPECT_FALSE(model.TransportManager->TransportMissions->empty());
    EXPECT_FALSE(model.PurchaseHistory->Records->empty());
    EXPECT_FALSE(model.NotificationSystem->StoredNotifications->empty());
    EXPECT_EQ(model.PremiumSpecialOfferHistory->Reveals->size(), 2u);
    EXPECT_EQ(save.MetaDescription().rfind("City 42-0, Level: ", 0), 0u);
}

TEST_F(LateGameSave, ChangingOneValueChangesOnlyItsBytes)
{
    const Bytes before = Write(save);
    save.Model()->Time->RealTime += 1;
    const Bytes after = Write(save);
    // Equal length is needed before comparing by index. The bound of eight bytes below is the
    // largest payload of a single MessagePack number.
    ASSERT_EQ(before.size(), after.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_GE(differing, 1u);
    EXPECT_LE(differing, 8u);
}

} // namespace
} // namespace QMX::Persistence
