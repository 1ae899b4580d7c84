/*
 * Follows transport missions from booking to delivery: goods leave the sender's stock for a
 * reservation, vehicles reserve, take and drop loads, and the mission ends when nothing remains.
 * The factory creates missions or restores them from a save, and the manager sends, ticks, saves
 * and removes them. Tests share the pick and drop storages of the fixture, so what one step books
 * is what the next step finds. Time estimates are checked against trips worked out by hand and
 * against a plain simulation, and the last test carries a running mission through a change of
 * region and a reload.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/shared/Errors.hpp"
#include "engine/text/NetFormat.hpp"
#include "mapobjects/cities/City.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "transport/TransportTestKit.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "transport/missions/TransportMissionConfig.hpp"

namespace QMX::Transport::Testing {
namespace {

using Core::TransporterState;

class MissionFixture : public TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }

    // Deposits the goods first, because CreateNew withdraws them from the pick place and books
    // only what it gets. The mission belongs to the caller and is not known to the manager until
    // it is sent.
    std::unique_ptr<TransportMission> Book(std::vector<ProductTransfer> products)
    {
        for (const auto& p : products)
            pick->AttachedStorage()->Deposit(p.ProductId, p.Amount);
        return missionFactory->CreateNew(7, "Owner", products, *pick, *drop);
    }
};

struct Notifications final : MapObjects::IProductionNotifications
{
    std::vector<std::string> Log;
    void Schedule(const std::string& templateId, double delay, const std::string& key, int64_t,
                  const MapObjects::NotificationArguments&) override
    {
        // The delay is rounded to whole seconds, so a log line can be compared as text, for
        // example "CompletedOrder +660 CompletedOrder".
        Log.push_back(templateId + " +" + std::to_string(static_cast<int64_t>(std::lround(delay))) + " " + key);
    }
    void CancelByUniqueId(const std::string& key) override { Log.push_back("cancel " + key); }
    void CancelByTemplateId(const std::string&) override {}
};

TEST_F(MissionFixture, LoadsTakeProductsInOrderAndSplitThem)
{
    auto mission = Book({{"A", 5}, {"B", 10}});
    ASSERT_NE(mission, nullptr);
    // Booking moves the goods out of the free stock: at the sender they count as reserved, and at
    // the receiver as on their way, before any vehicle has moved.
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("B"), 0);
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProduct("B").ReservedAmount(), 10);
    EXPECT_EQ(drop->AttachedStorage()->GetStoredProduct("B").DeliveredAmount(), 10);
    EXPECT_EQ(mission->ReserveTakeout(8), 8);
    // A load of 8 takes all 5 of A and then 3 of B, in booking order. A is used up and leaves the
    // list, and 7 of B remain.
    const auto load = mission->TakeProducts(8);
    EXPECT_EQ(load, (std::vector<ProductTransfer>{{"A", 5}, {"B", 3}}));
    EXPECT_EQ(mission->ProductsToTransport(), (std::vector<std::pair<std::string, int64_t>>{{"B", 7}}));
    EXPECT_FLOAT_EQ(mission->InTransportProductsAmount(), 8);
    // Taking nothing is allowed and gives an empty load, not an error.
    EXPECT_TRUE(mission->TakeProducts(0).empty());
    mission->DropProducts(load);
    // Drops of the same product add up: 3 of B from the load and 2 here make 5, both in the
    // mission's tally and in the receiver's stock.
    mission->DropProducts({{"B", 2}});
    EXPECT_EQ(mission->ProductsDelivered(), (std::vector<std::pair<std::string, int64_t>>{{"A", 5}, {"B", 5}}));
    EXPECT_EQ(drop->AttachedStorage()->GetStoredProductAmount("B"), 5);
}

TEST_F(MissionFixture, ReservationsNeverExceedWhatIsLeft)
{
    auto mission = Book({{"A", 30}});
    EXPECT_EQ(mission->ReserveTakeout(10), 10);
    struct Case
    {
        // With 10 of the 30 already reserved, a vehicle with room for 25 gets the remaining 20.
        // The next one gets 0, and the total stays at 30.
        int64_t Capacity, Result, ReservedAfter;
    } const cases[] = {{25, 20, 30}, {25, 0, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(mission->ReserveTakeout(c.Capacity), c.Result);
        EXPECT_EQ(mission->ReservedProductsAmount(), c.ReservedAfter);
    }
    mission->CancelMission();
    EXPECT_EQ(mission->ReservedProductsAmount(), 30) << "a cancel leaves the reservation";
    // The cancel leaves nothing to transport while 30 stay reserved, so the check accepts a result
    // below zero as well as 0. Callers must treat both as no load.
    EXPECT_LE(mission->ReserveTakeout(10), 0);
    EXPECT_THROW(mission->TakeProducts(10), Core::InvalidOperationError);
    // The cancel gives the whole booking back: all 30 are free stock again and none is reserved.
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("A"), 30);
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProduct("A").ReservedAmount(), 0);
}

TEST_F(MissionFixture, ANewMissionBooksWhatTheSenderGave)
{
    pick->AttachedStorage()->Deposit("A", 4);
    auto partial = missionFactory->CreateNew(7, "Owner", {{"A", 10}}, *pick, *drop);
    ASSERT_NE(partial, nullptr);
    // Ten were asked for but the sender held 4, so the mission shrinks to 4, the receiver expects
    // 4, and one log line tells of the difference. That empties the stock, which is why the next
    // request gets no mission at all.
    EXPECT_EQ(partial->LeftToTransport(), 4);
    EXPECT_EQ(drop->AttachedStorage()->GetStoredProduct("A").DeliveredAmount(), 4);
    EXPECT_EQ(Count("but the sender gave"), 1);
    EXPECT_EQ(missionFactory->CreateNew(7, "Other", {{"A", 10}}, *pick, *drop), nullptr) << "nothing withdrawn";
}

TEST_F(MissionFixture, ASavedMissionIsCheckedAgainstItsBookingWhenLoaded)
{
    auto booked = Book({{"A", 50}});
    ASSERT_NE(booked, nullptr);
    const std::string car = Grant().Id();
    Persistence::TransportMissionSaveModel saved = booked->GetSaveSnapshot();
    // The mission was never sent, so its snapshot needs a car added by hand; a mission that loads
    // without a known car ends at once.
    saved.VehiclesOnMission->push_back(car);
    // A car that is not built at the moment but whose region the world can still tell.
    world.FrozenCars["CarOfRegion8"] = 8;
    auto amountOfA = [](int64_t amount) {
        // The inner lambda runs long after amountOfA has returned, so it holds its own copy of the
        // amount.
        return [amount](Persistence::TransportMissionSaveModel& m) {
            (*m.ProductsToTransport)[0]->ProductAmount = amount;
        };
    };
    auto regionAndCars = [](int32_t region, std::vector<std::string> cars) {
        return [region, cars](Persistence::TransportMissionSaveModel& m) {
            m.RegionId = region;
            // Replaces the whole car list, unlike the cases that push one more car onto the saved
            // one.
            m.VehiclesOnMission.emplace(cars.begin(), cars.end());
        };
    };
    using Core::MissionStatus;
    struct Case
    {
        const char* what;
        std::function<void(Persistence::TransportMissionSaveModel&)> edit;
        int64_t left;
        std::size_t vehicles;
        // Status and left go together in the ended cases, but a negative amount leaves 0 to
        // transport while the mission stays Ongoing and its 50 stay reserved. An amount above the
        // booking is cut down to the 50 that were booked.
        MissionStatus status;
        // An unknown region is replaced by that of the mission's car, 7 for a built car and 8 for
        // the frozen one. Without a car to ask, the saved number stays, here -3.
        int32_t region;
        std::string repair; // a part of the repair's line; empty for none
    } const cases[] = {
        {"as saved", [](auto&) {}, 50, 1, MissionStatus::Ongoing, 7, ""},
        {"more than it booked", amountOfA(int64_t{1} << 62), 50, 1, MissionStatus::Ongoing, 7, "were booked"},
        {"a negative amount", amountOfA(-5), 0, 1, MissionStatus::Ongoing, 7, "negative amount -5"},
        {"an unknown car beside a known one", [](auto& m) { m.VehiclesOnMission->push_back(std::string("NoSuchCar")); },
         50, 1, MissionStatus::Ongoing, 7, "unknown car NoSuchCar"},
        {"only unknown cars", regionAndCars(7, {"NoSuchCar"}), 0, 0, MissionStatus::Ended, 7, "no car left"},
        {"an unknown end", [](auto& m) { m.DropPlaceId = std::string("Nowhere"); }, 0, 0, MissionStatus::Ended, 7,
         "unknown end (Nowhere)"},
        {"an unknown region, its car here", regionAndCars(999, {car}), 50, 1, MissionStatus::Ongoing, 7,
         "unknown region 999; its car " + car + " is of region 7"},
        {"an unknown region, its car in a region not built now", regionAndCars(999, {"CarOfRegion8"}), 50, 1,
         MissionStatus::Ongoing, 8, "is of region 8"},
        {"an unknown region and no car the game holds", regionAndCars(-3, {"NoSuchCar"}), 0, 0, MissionStatus::Ended,
         -3, "unknown region -3 and no car"},
    };
    MapObjects::Storage& sender = *pick->AttachedStorage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own copy, so that one case's damage does not reach the next.
        Persistence::TransportMissionSaveModel edited = saved;
        c.edit(edited);
        Persistence::LoadRepairs repairs;
        std::unique_ptr<TransportMission> loaded;
        {
            // Repairs are gathered while this scope lives. The inner block closes it as soon as
            // the mission is loaded, so notes from the checks below cannot mix in.
            Persistence::LoadRepairs::Scope collecting(repairs);
            loaded = missionFactory->CreateFromSave(edited);
        }
        EXPECT_EQ(loaded->LeftToTransport(), c.left);
        EXPECT_EQ(loaded->VehicleIds().size(), c.vehicles);
        EXPECT_EQ(loaded->Status(), c.status);
        EXPECT_EQ(loaded->RegionId(), c.region);
        std::string all;
        for (const auto& line : repairs.Notes())
            all += line + "\n";
        if (c.repair.empty())
            EXPECT_TRUE(all.empty()) << all;
        else
            EXPECT_NE(all.find(c.repair), std::string::npos) << all;
        // A mission that could never run gave its goods back to the sender; the next case books them again.
        const bool ended = c.status == MissionStatus::Ended;
        EXPECT_EQ(sender.GetStoredProductAmount("A"), ended ? 50 : 0);
        EXPECT_EQ(sender.GetStoredProduct("A").ReservedAmount(), ended ? 0 : 50);
        if (ended) {
            // The storages are shared by all cases, so the booking has to be rebuilt by hand.
            // Without it the case after "an unknown end" would find nothing booked and could not
            // load with 50 left.
            sender.Withdraw("A", 50);
            sender.LockProductReservation("A", 50);
            drop->AttachedStorage()->LockProductDelivery("A", 50);
        }
    }
}

TEST_F(MissionFixture, AMissionThatEndsAsItLoadsIsNotKept)
{
    auto booked = Book({{"A", 10}});
    Persistence::TransportManagerSaveModel saved;
    saved.TransportMissions.emplace();
    auto record = Persistence::Box<Persistence::TransportMissionSaveModel>::Make(booked->GetSaveSnapshot());
    // An unknown region and no car to tell the right one, so the mission ends while it loads. The
    // manager must then drop it, both from its list and from the next snapshot.
    record->RegionId = 999;
    saved.TransportMissions->push_back(std::move(record));
    manager->Load(&saved);
    EXPECT_TRUE(manager->Missions().empty());
    EXPECT_EQ(manager->GetSaveSnapshot().TransportMissions->size(), 0u) << "the next save does not repair it again";
}

TEST_F(MissionFixture, AMissionSavedTwiceLoadsOnce)
{
    auto booked = Book({{"A", 10}});
    Persistence::TransportMissionSaveModel once = booked->GetSaveSnapshot();
    // With a known car the mission stays Ongoing, so the single record left over is due to the
    // duplicate check and not to a mission that ended while loading.
    once.VehiclesOnMission->push_back(Grant().Id());
    Persistence::TransportManagerSaveModel saved;
    saved.TransportMissions.emplace();
    for (int i = 0; i < 2; ++i)
        saved.TransportMissions->push_back(Persistence::Box<Persistence::TransportMissionSaveModel>::Make(once));
    Persistence::LoadRepairs repairs;
    {
        Persistence::LoadRepairs::Scope collecting(repairs);
        manager->Load(&saved);
    }
    EXPECT_EQ(manager->GetSaveSnapshot().TransportMissions->size(), 1u);
    // The second record is dropped with a single note, and the first loads without any.
    ASSERT_EQ(repairs.Notes().size(), 1u);
    EXPECT_NE(repairs.Notes()[0].find("saved twice"), std::string::npos) << repairs.Notes()[0];
}

TEST_F(MissionFixture, RegistrationAndTheEndOfAMission)
{
    TransporterVehicle& car = Grant();
    auto mission = Book({{"A", 10}});
    mission->RegisterForMission(car);
    // Registering twice is an error, while unregistering twice is only logged: the first call
    // succeeds and the second writes the one line counted below.
    EXPECT_THROW(mission->RegisterForMission(car), Core::InvalidOperationError);
    mission->TryUnregisterFromMission(car);
    mission->TryUnregisterFromMission(car);
    EXPECT_EQ(Count("is not registered as mission doer"), 1);
    mission->CheckState();
    EXPECT_EQ(mission->Status(), Core::MissionStatus::Ongoing) << "products remain";
    mission->ReserveTakeout(10);
    // The inner call runs first, so the load is taken from the mission before it is dropped. The
    // mission ends at the next CheckState after that.
    mission->DropProducts(mission->TakeProducts(10));
    mission->CheckState();
    EXPECT_EQ(mission->Status(), Core::MissionStatus::Ended);
}

TEST_F(MissionFixture, EstimatesOfMissionsBeingPutTogether)
{
    // Main trip 100 s; the garage 20 km before the pick place.
    region.Spawns = {&MakePlace("Garage", {-20, 0, 0})};
    Build("LINESTRING (-20 0, 100 0)");
    routes.ClearSegmentCache();
    TransporterVehicle& car1 = Grant();
    TransporterVehicle& car2 = Grant();
    TransporterVehicle& plane = Grant("T0Plane");
    const std::vector<ProductTransfer> cargo{{"A", 25}};
    struct Case
    {
        std::vector<TransporterVehicle*> Vehicles;
        std::vector<ProductTransfer> Cargo;
        // A load of 25 needs three loads. One car drives 20 s from the garage, then three trips
        // out and two back: 20 + 5 * 100 = 520. With two cars one takes two loads, 20 + 3 * 100 =
        // 320, and the other is done at 120. Without vehicles or cargo the time is 0.
        double Expected;
    } const cases[] = {{{&car1}, cargo, 520}, {{&car1, &car2}, cargo, 320}, {{}, cargo, 0}, {{&car1}, {}, 0}};
    for (const Case& c : cases) {
        TransportMissionConfig config(routes, c.Vehicles, pick, drop, c.Cargo);
        EXPECT_NEAR(config.GetMissionTime(), c.Expected, 1e-3) << c.Vehicles.size();
    }
    std::vector<MissionTimeEstimator::Trip> trips{{&plane, 100, 100, true, 10}};
    // Cargo of 15 at 10 per load makes two loads. The plane starts at 100 and jumps back after
    // each drop, so only the trips out count: 100 + 2 * 100 = 300. The call updates the trips in
    // place, which is why LogTrip shows 300.00 afterwards.
    EXPECT_NEAR(MissionTimeEstimator::CalculateFullPickDropCycles(15, trips), 300, 1e-9);
    EXPECT_EQ(MissionTimeEstimator::LogTrip(trips), "1. T0Plane: 300.00 s.");
    EXPECT_THROW(TransportMissionConfig(routes, {}, pick, drop, cargo).GetMissionDistance(),
                 Core::InvalidOperationError);
    EXPECT_NEAR(TransportMissionConfig(routes, {&car1}, pick, drop, cargo).GetMissionDistance(), 100, 1e-3);
}

TEST(MissionTimeEstimator, FullCyclesEqualTheLoadByLoadLoop)
{
    // The loop as it stands: the first free vehicle takes the next load.
    auto loadByLoad = [](double cargo, std::vector<MissionTimeEstimator::Trip> trips) {
        auto sort = [&] {
            std::sort(trips.begin(), trips.end(),
                      [](const auto& a, const auto& b) { return a.LastActionTime < b.LastActionTime; });
        };
        sort();
        while (cargo > 0) {
            auto& first = trips.front();
            first.LastActionTime += first.MainTripTime;
            // A vehicle that does not teleport is free only after the way back, so its cycle is
            // two main trips.
            if (!first.TeleportsToPickAfterDrop) first.LastActionTime += first.MainTripTime;
            // Each pass takes off one full capacity, even if less is left. The loop ends because
            // the capacities drawn below are at least 1.
            cargo -= static_cast<double>(first.Capacity);
            sort();
        }
        return trips.back().LastActionTime;
    };
    // The fixed seed gives the same sequence on each run, and the round number in the message
    // tells which draw failed.
    std::mt19937 rng(112);
    std::uniform_real_distribution<double> time(1, 500);
    std::uniform_int_distribution<int> capacity(1, 60), count(1, 10);
    for (int round = 0; round < 200; ++round) {
        std::vector<MissionTimeEstimator::Trip> trips;
        for (int i = count(rng); i > 0; --i)
            trips.push_back({nullptr, time(rng), time(rng), i % 3 == 0, capacity(rng)});
        const double cargo = std::floor(time(rng) * 40);
        // The calculation changes the trips it is given, so it works on a copy and the simulation
        // starts from the same untouched values.
        auto ours = trips;
        EXPECT_NEAR(MissionTimeEstimator::CalculateFullPickDropCycles(cargo, ours), loadByLoad(cargo, trips), 1e-6)
            << round;
    }
}

TEST_F(MissionFixture, EstimatesOfRunningMissions)
{
    TransporterVehicle& car = Grant();
    auto booked = Book({{"A", 10}});
    EXPECT_EQ(MissionTimeEstimator::EstimateDeliveryTime(*booked, routes), -1) << "no vehicles";
    TransportMission* mission = Send({{"A", 10}}, {&car});
    Frame(0.5);
    // The single load needs 100 s and half a second has been driven, which leaves 99.5.
    EXPECT_NEAR(MissionTimeEstimator::EstimateDeliveryTime(*mission, routes), 99.5, 0.01);
    while (car.CurrentState() == TransporterState::MovingToDropoff)
        Frame(0.5);
    // Dropping its last load, or on its way home: nothing left to deliver.
    EXPECT_EQ(MissionTimeEstimator::EstimateDeliveryTime(*mission, routes), 0);
}

class NotifyingFixture : public TransportFixture
{
protected:
    Notifications notifications;
    void SetUp() override
    {
        // The sink is set before SetUpRegion, so it is already in place while the region is built.
        notificationSink = &notifications;
        SetUpRegion();
    }
};

TEST_F(NotifyingFixture, ACompletionNotificationOnlyForLongDeliveriesToCities)
{
    drop->Object().AddComponent<MapObjects::City>(MapObjects::CityServices{});
    struct Case
    {
        float DropX;
        // Five trips make 599 s in the first case and 600 s in the second. Only the second is long
        // enough, so the limit lies above 599 and 600 itself counts as long.
        std::size_t Scheduled;
    } const cases[] = {{119.8f, 0}, {120, 1}}; // three loads of one car: 5 trips of 119.8 s or 120 s
    for (const Case& c : cases) {
        // The road, the cached segments and the entrance must change together; a segment kept from
        // the case before would give the old distance.
        Build("LINESTRING (0 0, " + engine::FormatFloat(c.DropX, "F1") + " 0)");
        routes.ClearSegmentCache();
        drop->SetEntrancePosition({c.DropX, 0, 0});
        notifications.Log.clear();
        TransporterVehicle& car = Grant();
        TransportMission* sent = Send({{"A", 30}}, {&car});
        ASSERT_NE(sent, nullptr);
        ASSERT_EQ(notifications.Log.size(), c.Scheduled) << c.DropX;
        if (c.Scheduled) {
            // The estimate is 5 * 120 = 600 s, and the notification is set 60 s after it.
            EXPECT_EQ(notifications.Log[0], "CompletedOrder +660 CompletedOrder");
        }
    }
    manager->OnMissionCancelled(*manager->Missions().back());
    EXPECT_EQ(notifications.Log.back(), "cancel CompletedOrder");
}

TEST_F(MissionFixture, TheManagerRefusesBeforeItChangesAnything)
{
    TransporterVehicle& car = Grant();
    TransporterVehicle& busy = Grant();
    ASSERT_NE(Send({{"A", 10}}, {&busy}), nullptr);
    auto mission = Book({{"A", 10}});
    // The free car stands first in the list, so starting cars one by one would already have moved
    // it before the busy one was found. Ownership passes to the manager even when it refuses, so
    // mission must not be used again.
    EXPECT_FALSE(manager->SendTransportMission(std::move(mission), {&car, &busy}));
    EXPECT_EQ(car.CurrentState(), TransporterState::Ready) << "nothing started";
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("A"), 10) << "bookings returned";
    // Takes 5 of the 10 that the refusal returned. The car is free this time, so only the owner's
    // running mission can be the reason to refuse.
    auto second = missionFactory->CreateNew(7, "Owner1", {{"A", 5}}, *pick, *drop);
    EXPECT_FALSE(manager->SendTransportMission(std::move(second), {&car})) << "the owner has a mission";
    EXPECT_EQ(manager->Missions().size(), 1u);
}

TEST_F(MissionFixture, TwoMissionsEndingInOneTickAreBothRemoved)
{
    TransporterVehicle& a = Grant();
    TransporterVehicle& b = Grant();
    TransportMission* first = Send({{"A", 10}}, {&a});
    TransportMission* second = Send({{"B", 10}}, {&b});
    // The ids are copied now, because both pointers are dead once the manager removes the
    // missions.
    const std::string ids[] = {first->MissionId(), second->MissionId()};
    // Stops at the first tick that removes a mission. If only one of the two went in that tick,
    // the list would not be empty below. The limit of 1000 frames ends the test if neither
    // finishes.
    for (int i = 0; i < 1000 && manager->Missions().size() == 2; ++i)
        Frame(0.5);
    EXPECT_TRUE(manager->Missions().empty());
    for (const auto& id : ids)
        EXPECT_EQ(manager->GetTransportMission(id), nullptr);
}

TEST_F(MissionFixture, SaveLoadSaveKeepsTheBytesAndAnotherRegionsMissionLoadsFrozen)
{
    TransporterVehicle& car = Grant();
    TransportMission* mission = Send({{"A", 30}}, {&car});
    Frame(30);
    // The save is taken in the middle of a trip and with a boost running, so that state has to
    // survive the reload too.
    car.TapBoost(1.5f);
    auto managerSave = manager->GetSaveSnapshot();
    auto vehicleSave = regional->SaveSignal();
    const auto managerBytes = Persistence::SaveSerializer::Serialize(managerSave);
    const auto vehicleBytes = Persistence::SaveSerializer::Serialize(vehicleSave);
    const std::string id = mission->MissionId();

    // The region goes: its cars with it; the mission waits frozen in the other region.
    Region other;
    other.Id = 8;
    world.SwitchTo(&other);
    ASSERT_TRUE(mission->IsFrozen());
    // From here on car refers to a destroyed object; after the load below, the mission must be
    // fetched again by its id.
    car.Object().DestroyImmediate();
    Frame(10);
    EXPECT_NE(manager->GetTransportMission(id), nullptr) << "the tick skips a frozen mission";

    // Loaded while another region is current: frozen, and unfrozen when its region comes back.
    auto loadedManager = Persistence::SaveSerializer::Deserialize<Persistence::TransportManagerSaveModel>(managerBytes);
    auto loadedVehicles = Persistence::SaveSerializer::Deserialize<Persistence::VehicleSystemSaveModel>(vehicleBytes);
    manager->Load(&loadedManager);
    TransportMission* restored = manager->GetTransportMission(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->IsFrozen());
    // A frozen mission cannot be estimated: the call throws and does not return -1 as it does for
    // a mission without vehicles.
    EXPECT_THROW(MissionTimeEstimator::EstimateDeliveryTime(*restored, routes), Core::InvalidOperationError);
    // The cars are loaded before the switch, so that the mission finds its car when it is
    // unfrozen; the checks below look for both car and pick place.
    regional->LoadSignal(&loadedVehicles, &region);
    world.SwitchTo(&region);
    EXPECT_FALSE(restored->IsFrozen());
    ASSERT_EQ(restored->VehiclesOnMission().size(), 1u);
    EXPECT_EQ(restored->PickPlace(), pick);

    // Saved before any further frame, since a tick would move the car and change the bytes. Equal
    // bytes show that neither the load nor the time spent frozen altered what is stored.
    auto managerAgain = manager->GetSaveSnapshot();
    auto vehiclesAgain = regional->SaveSignal();
    EXPECT_EQ(Persistence::SaveSerializer::Serialize(managerAgain), managerBytes);
    EXPECT_EQ(Persistence::SaveSerializer::Serialize(vehiclesAgain), vehicleBytes);

    // The car catches up the time it was away and finishes.
    for (int i = 0; i < 2000 && manager->GetTransportMission(id); ++i)
        Frame(0.5);
    EXPECT_EQ(Delivered(), 30);
}

} // namespace
} // namespace QMX::Transport::Testing
