/*
 * Checks the room where rewards wait until the player picks a region for them. Rewards get in by
 * being applied while two regions are playable, and get out through UseItem, which applies them to
 * the region current at that moment. The fixture logs the room's two events, stock and read, so
 * each test can check what is announced and in which order. The last two tests cover saving and
 * loading, including entries that the room does not accept or cannot rebuild.
 */
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"

#include <gtest/gtest.h>

#include "economy/rewardfakes/RewardFakes.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace rewardtest;
namespace P = QMX::Persistence;

class WaitingRoom : public ::testing::Test
{
protected:
    WaitingRoom()
    {
        kit.Start();
        // Two playable regions make cars and experience without a region wait; with one they would
        // be applied directly and the room would stay empty.
        kit.Regions.Active(2);
        stock = kit.Room().OnInventoryStockChanged.Subscribe([this](auto&) { events.push_back("stock"); });
        read = kit.Room().OnReadListChanged.Subscribe([this](auto&) { events.push_back("read"); });
    }
    RewardKit kit;
    std::vector<std::string> events;
    // Declared after kit and events, so the subscriptions are destroyed before the room they
    // listen to and the list they write to.
    engine::Subscription stock, read;
};

TEST_F(WaitingRoom, ACarWaitsUnreadUntilUsedInTheRegionCurrentThen)
{
    kit.Factory().CreateVehicleReward("Van")->ApplyReward();
    auto& room = kit.Room();
    ASSERT_EQ(room.RewardInventory().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"stock", "read"}));
    EXPECT_TRUE(room.HasUnreadItems());
    EXPECT_FALSE(room.IsRewardRead(*room.RewardInventory()[0]));
    room.MarkAllAsRead();
    EXPECT_FALSE(room.HasUnreadItems());
    EXPECT_TRUE(room.IsRewardRead(*room.RewardInventory()[0]));

    // Region 1 was current when the car was won. Moving on to region 2 before using it shows that
    // the region is chosen on use and not on arrival.
    kit.Regions.Current = 2;
    // Drops the entries logged so far, so that the last check sees only what UseItem announces.
    // The car was already read, so using it changes the stock alone.
    events.clear();
    room.UseItem(*room.RewardInventory()[0]);
    ASSERT_EQ(kit.Vehicles.Cars.size(), 1u);
    EXPECT_EQ(kit.Vehicles.Cars[0].first, 2);
    EXPECT_TRUE(room.RewardInventory().empty());
    EXPECT_FALSE(room.HasUnreadItems());
    EXPECT_EQ(events, std::vector<std::string>{"stock"});
}

TEST_F(WaitingRoom, UsingARewardThatIsNotWaitingChangesNothing)
{
    // Created but never applied, so it is not in the room. UseItem then logs an error and neither
    // grants the car nor raises an event.
    auto stray = kit.Factory().CreateVehicleReward("Van");
    engine::ScopedMemorySink log;
    kit.Room().UseItem(*stray);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Tried to use regional reward item that was not present"));
    EXPECT_TRUE(kit.Vehicles.Cars.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(WaitingRoom, MarkingAnEmptyRoomStillTellsTheViews)
{
    kit.Room().MarkAllAsRead();
    // The read event is raised even though there was nothing to mark.
    EXPECT_EQ(events, std::vector<std::string>{"read"});
}

TEST_F(WaitingRoom, TheSameRewardCannotWaitTwice)
{
    auto car = kit.Factory().CreateVehicleReward("Van");
    car->ApplyReward();
    // The second apply throws and leaves the first entry in place, so one reward can never be used
    // twice from the room.
    EXPECT_THROW(car->ApplyReward(), QMX::Core::ArgumentError);
    EXPECT_EQ(kit.Room().RewardInventory().size(), 1u);
}

TEST_F(WaitingRoom, SaveAndLoadKeepOrderIdsAndReadFlags)
{
    kit.Factory().CreateVehicleReward("Van")->ApplyReward();
    // Marked between the two rewards on purpose: the car is saved as read and the experience as
    // unread, so a flag attached to the wrong entry would show.
    kit.Room().MarkAllAsRead();
    kit.Factory().CreateExperienceReward(40, std::nullopt)->ApplyReward();
    std::vector<std::string> ids;
    for (const auto& r : kit.Room().RewardInventory())
        ids.push_back(r->Id());

    P::SaveModel save;
    kit.Bus.Fire(P::SaveSignal{&save});
    auto disk = econtest::RoundTrip(save);

    RewardKit other;
    other.Start();
    std::vector<std::string> otherEvents;
    // Subscribed before the load is fired, so an event raised during it would be caught.
    auto sub = other.Room().OnInventoryStockChanged.Subscribe([&](auto&) { otherEvents.push_back("stock"); });
    other.Bus.Fire(P::LoadSignal{disk.get()});
    const auto& loaded = other.Room().RewardInventory();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->Id(), ids[0]);
    EXPECT_EQ(loaded[1]->Id(), ids[1]);
    EXPECT_NE(dynamic_cast<VehicleReward*>(loaded[0].get()), nullptr);
    EXPECT_EQ(loaded[1]->Amount(), 40);
    EXPECT_TRUE(other.Room().IsRewardRead(*loaded[0]));
    EXPECT_FALSE(other.Room().IsRewardRead(*loaded[1]));
    EXPECT_TRUE(otherEvents.empty()); // nothing is announced while loading
}

TEST_F(WaitingRoom, ALoadSkipsWhatCannotWaitAndKeepsWhatCannotBeRestoredYet)
{
    P::SaveModel save;
    auto& branch = save.RegionalRewardWaitingRoomSaveModel.Emplace();
    // The reward list in the save is optional and must exist before entries are added.
    branch.Rewards.emplace();
    P::CurrencyRewardSaveModel money; // not a regional reward: it has no business here
    money.SchemaVersion = 1;
    money.Id = "MoneyMoneyMoney1";
    money.Amount = 10;
    branch.Rewards->push_back(P::Union<P::RewardSaveBase>(P::Box<P::CurrencyRewardSaveModel>(money)));
    P::VehicleRewardSaveModel car;
    car.SchemaVersion = 1;
    car.Id = "CarCarCarCarCar1";
    car.Amount = 1;
    car.VehicleId = "Van";
    branch.Rewards->push_back(P::Union<P::RewardSaveBase>(P::Box<P::VehicleRewardSaveModel>(car)));

    {
        // The log is captured for this load only; messages from the second composition below fall
        // outside the block.
        engine::ScopedMemorySink log;
        kit.Bus.Fire(P::LoadSignal{&save});
        ASSERT_EQ(kit.Room().RewardInventory().size(), 1u);
        EXPECT_EQ(kit.Room().RewardInventory()[0]->Id(), "CarCarCarCarCar1");
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "not a regional reward"));
    }

    // A composition without currencies and vehicles cannot rebuild either: both stay in the save as they were.
    econtest::Bus<> bare;
    engine::Container scene;
    scene.BindInstance<engine::SignalBus>(bare);
    RewardInstaller::Install(scene);
    scene.Initialize();
    // Loads the same two entries again. The first load skipped the money only in its own room and
    // left the save model untouched.
    bare.Fire(P::LoadSignal{&save});
    EXPECT_TRUE(scene.Get<RegionalRewardWaitingRoom>().RewardInventory().empty());

    P::SaveModel again;
    bare.Fire(P::SaveSignal{&again});
    ASSERT_TRUE(again.RegionalRewardWaitingRoomSaveModel);
    ASSERT_EQ(again.RegionalRewardWaitingRoomSaveModel->Rewards->size(), 2u);
    // Index 1 is the car, so the entries that were kept are written back in their old order.
    auto* kept = (*again.RegionalRewardWaitingRoomSaveModel->Rewards)[1].As<P::VehicleRewardSaveModel>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Id, "CarCarCarCarCar1");
}

} // namespace
