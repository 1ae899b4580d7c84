/*
 * Sends cars and planes over a straight 100 km road and checks states, positions and stocks after
 * frames of chosen length. The usual path is to grant vehicles, send a mission, run frames and
 * read the result from the vehicle, the mission and the two places. Short frames show single
 * changes of state, a long one stands for an absence that is worked off in batches, and a frame of
 * zero seconds lets that work continue. The expected numbers mostly follow from a car's speed of 1
 * km/s and its capacity of 10: 100 s a leg, 200 s a round trip.
 */
#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "transport/TransportTestKit.hpp"
#include "transport/vehicles/VehicleSpeedBoostEffect.hpp"

namespace QMX::Transport::Testing {
namespace {

using Core::TransporterState;

// Lays the default road before each test, with the pick place doubling as the garage.
class TransporterFixture : public TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }

    /// Runs frames of `step` seconds until the mission is gone (bounded).
    int RunUntilEnded(TransportMission* mission, double step, int maxFrames = 100000)
    {
        // The id is copied first because the mission may be gone as soon as the manager drops it;
        // the loop then asks by id and leaves the pointer alone.
        const std::string id = mission->MissionId();
        // This local count hides the fixture's member of the same name, which is the engine time.
        // Reaching maxFrames also ends the loop without an error, so callers check the deliveries
        // or the count themselves.
        int frames = 0;
        while (manager->GetTransportMission(id) && frames < maxFrames) {
            Frame(step);
            ++frames;
        }
        return frames;
    }
};

// No frame is run here, so the delays are those given at sending: 0, 1.5, 3, 4.5 and 6 s for the
// cars, and 0 to 40 s in steps of 10 for the planes.
TEST_F(TransporterFixture, VehiclesSentTogetherDriveOutOneDelayStepApart)
{
    struct Case
    {
        const char* Type;
        float Step;
    } const cases[] = {{"T0Car", 1.5f}, {"T0Plane", 10.0f}};
    for (const Case& c : cases) {
        std::vector<TransporterVehicle*> team;
        for (int i = 0; i < 5; ++i)
            team.push_back(&Grant(c.Type));
        // Fifty units are one load of 10 for each of the five vehicles.
        ASSERT_NE(Send({{"A", 50}}, team), nullptr) << c.Type;
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(team[static_cast<std::size_t>(i)]->DriveOutDelay(), c.Step * static_cast<float>(i))
                << c.Type;
            EXPECT_EQ(team[static_cast<std::size_t>(i)]->CurrentState(), TransporterState::WaitingForMissionTime);
        }
        // A vehicle that already has a mission refuses a second one by throwing.
        EXPECT_THROW(team[0]->DoTransportMission("again", 0), Core::InvalidOperationError);
    }
}

TEST_F(TransporterFixture, OneCarCarriesEverythingLoadByLoadAndGoesHome)
{
    TransporterVehicle& car = Grant();
    TransportMission* mission = Send({{"A", 25}}, {&car});
    ASSERT_NE(mission, nullptr);
    // Sending books the whole amount out of the storage at once, not load by load as the car picks
    // it up.
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("A"), 0);
    // The garage is the pick place, so half a second is enough for the car to enter the world,
    // load 10 and set off.
    Frame(0.5);
    EXPECT_EQ(car.CurrentWorldPresenceState(), Core::WorldPresenceState::InTheGameWorld);
    EXPECT_EQ(car.CurrentState(), TransporterState::MovingToDropoff);
    EXPECT_EQ(car.Hold().GetStoredProductAmount("A"), 10);
    EXPECT_FLOAT_EQ(mission->InTransportProductsAmount(), 10);
    const int frames = RunUntilEnded(mission, 0.5);
    // Three loads take five legs of 100 s up to the last drop, about 1000 frames of half a second,
    // so 2000 leaves ample room.
    EXPECT_LT(frames, 2000);
    EXPECT_EQ(Delivered(), 25);
    EXPECT_EQ(car.CurrentState(), TransporterState::MovingToGarage) << "the mission ends as the last car heads home";
    // The way home is 100 km, about 200 frames; the bound of 400 keeps a car that fails to arrive
    // from hanging the test.
    for (int i = 0; i < 400 && car.CurrentState() != TransporterState::Ready; ++i)
        Frame(0.5);
    EXPECT_EQ(car.CurrentState(), TransporterState::Ready);
    EXPECT_EQ(car.CurrentWorldPresenceState(), Core::WorldPresenceState::OutOfWorld);
    EXPECT_FALSE(car.CurrentMissionId());
    EXPECT_EQ(manager->GetTransportMissionForOwner("Owner1"), nullptr);
    // Triggers 21 and 22 fire once for each of the three loads of 10, 10 and 5.
    EXPECT_EQ(std::count(tutorial.begin(), tutorial.end(), 21), 3);
    EXPECT_EQ(std::count(tutorial.begin(), tutorial.end(), 22), 3);
}

TEST_F(TransporterFixture, ADropWithLongTimeLeftBatchesWholeRoundTrips)
{
    // 100 s each way, capacity 10: 10 carried normally, then at the drop 1000 s to go with 55 left.
    TransporterVehicle& car = Grant();
    TransportMission* mission = Send({{"A", 65}}, {&car});
    Frame(1100);
    // The first drop comes at 100 s. Four batched trips then take 800 of the remaining 1000 s and
    // bring 40 more, which leaves 200 s unspent and 15 units to carry.
    EXPECT_EQ(Delivered(), 50) << "the first load and four batched trips";
    EXPECT_EQ(mission->LeftToTransport(), 15);
    EXPECT_EQ(car.CurrentState(), TransporterState::DroppingGoods);
    EXPECT_TRUE(car.IsPassRunning());
    EXPECT_EQ(std::count(tutorial.begin(), tutorial.end(), 22), 0) << "a drop followed by a batch fires nothing";
    // The car's pass is still running, so a frame without new time goes on with its 200 s: 100 s
    // back, a load of 10, and 100 s to the drop place. The amount left falls from 15 to 5 at the
    // pickup, before that load is delivered.
    Frame(0);
    // The 200 s left drive the next load to the drop place.
    EXPECT_EQ(mission->LeftToTransport(), 5);
    EXPECT_NEAR(car.Position().x, 100, 0.05);
    RunUntilEnded(mission, 1);
    EXPECT_EQ(Delivered(), 65);
}

TEST_F(TransporterFixture, PlanesFlyOneWayAndAreBackAtThePickPlaceAfterEachDrop)
{
    TransporterVehicle& plane = Grant("T0Plane");
    TransportMission* mission = Send({{"A", 30}}, {&plane});
    Frame(0.5);
    ASSERT_EQ(plane.CurrentState(), TransporterState::MovingToDropoff);
    // 60 km per minute: the 100 km hop with its climb takes a little more than 100 s.
    double t = 0;
    // Stops at the first frame in which goods have arrived, so the checks below see the plane in
    // that very frame: it has dropped its load, is back at the pick place and is already under way
    // with the next one.
    while (Delivered() < 10 && t < 400) {
        Frame(0.5);
        t += 0.5;
    }
    EXPECT_EQ(Delivered(), 10);
    EXPECT_GT(t, 100);
    EXPECT_EQ(plane.CurrentState(), TransporterState::MovingToDropoff) << "teleported, picked at once";
    EXPECT_LT(plane.Position().x, 5) << "back at the pick place";
    RunUntilEnded(mission, 0.5);
    EXPECT_EQ(Delivered(), 30);
}

TEST_F(TransporterFixture, CancellingTurnsBackThoseOnTheirWayAndLetsLoadsArrive)
{
    // Moves the garage 50 km away from the pick place, so that a car can be caught while it is
    // still coming for its load.
    region.Spawns = {&MakePlace("Garage", {-50, 0, 0})};
    Build("LINESTRING (-50 0, 100 0)");
    routes.ClearSegmentCache();
    TransporterVehicle& loaded = Grant();
    TransporterVehicle& coming = Grant();
    TransportMission* mission = Send({{"A", 100}}, {&loaded, &coming});
    loaded.Movement().Teleport({0, 0, 0});
    // The first car leaves without delay and has at most 50 km to the pick place, so it is loaded
    // by now. The second leaves 1.5 s later and has come 49.5 km, half a kilometre short.
    Frame(51);
    ASSERT_EQ(loaded.CurrentState(), TransporterState::MovingToDropoff);
    ASSERT_EQ(coming.CurrentState(), TransporterState::MovingToPickup);
    // Read before the cancellation so that only the returned goods are measured: 100 booked less
    // the 10 in the first car gives 90.
    const int64_t back = pick->AttachedStorage()->GetStoredProductAmount("A");
    mission->CancelMission();
    // The test makes both calls in this order: the mission is cancelled first, then the manager is
    // told. The second car turns round in the frame that follows.
    manager->OnMissionCancelled(*mission);
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("A"), back + 90) << "what no car took goes back";
    Frame(0.5);
    EXPECT_EQ(coming.CurrentState(), TransporterState::MovingToGarage);
    EXPECT_EQ(loaded.CurrentState(), TransporterState::MovingToDropoff);
    RunUntilEnded(mission, 1);
    EXPECT_EQ(Delivered(), 10);
}

TEST_F(TransporterFixture, ACarOnTheRoadServesItsMissionAsLoadedAgain)
{
    TransporterVehicle& car = Grant();
    TransportMission* sent = Send({{"A", 20}}, {&car});
    ASSERT_NE(sent, nullptr);
    const std::string id = sent->MissionId();
    // After 30 s the first load of 10 is on the road, so the snapshot is taken with goods in the
    // car.
    Frame(30);
    ASSERT_NE(car.CurrentState(), TransporterState::Ready);
    const std::uint64_t before = manager->MissionsRevision();
    const auto save = manager->GetSaveSnapshot();
    // Loading replaces the missions while the car object stays. The pointer from Send must not be
    // used after this, so the mission is looked up again by its id.
    manager->Load(&save);
    EXPECT_NE(manager->MissionsRevision(), before) << "the missions were made anew";
    TransportMission* loaded = manager->GetTransportMission(id);
    ASSERT_NE(loaded, nullptr);
    RunUntilEnded(loaded, 1, 2000);
    EXPECT_EQ(manager->GetTransportMission(id), nullptr) << "the car finished the loaded mission";
    // Twenty shows that the load carried across the reload was counted once, neither lost nor
    // delivered twice.
    EXPECT_EQ(Delivered(), 20);
}

TEST_F(TransporterFixture, NothingLeftAtDriveOutSendsTheVehicleStraightHome)
{
    TransporterVehicle& first = Grant();
    TransporterVehicle& second = Grant();
    TransportMission* mission = Send({{"A", 10}}, {&first, &second});
    // The second car drives out after 1.5 s, which these 2 s cover. By then the first has taken
    // all 10 units.
    Frame(2);
    // It entered at the entrance spot, found nothing to carry and was home at once (the garage is that spot).
    EXPECT_EQ(second.CurrentState(), TransporterState::Ready);
    EXPECT_EQ(second.CurrentWorldPresenceState(), Core::WorldPresenceState::OutOfWorld);
    EXPECT_FALSE(second.CurrentMissionId());
    ASSERT_EQ(mission->VehiclesOnMission().size(), 1u);
    EXPECT_EQ(mission->VehiclesOnMission().front(), &first);
}

TEST_F(TransporterFixture, ALegWithoutARouteEndsAtItsDestinationWithAWarning)
{
    // The two roads do not touch, so a place on the second cannot be reached from the pick place.
    Build("MULTILINESTRING ((0 0, 100 0), (400 400, 500 500))");
    routes.ClearSegmentCache();
    MapObjects::RegionalTargetable& island = MakePlace("Island", {500, 500, 0});
    TransporterVehicle& car = Grant();
    pick->AttachedStorage()->Deposit("A", 10);
    auto mission = missionFactory->CreateNew(7, "Island", {{"A", 10}}, *pick, island);
    EXPECT_FALSE(manager->SendTransportMission(std::move(mission), {&car})) << "no route: refused";
    // A refused mission must leave the stock as it was, and the car free for the next one.
    EXPECT_EQ(pick->AttachedStorage()->GetStoredProductAmount("A"), 10) << "the bookings went back";
    EXPECT_EQ(car.CurrentState(), TransporterState::Ready);

    // A leg whose route is gone (a saved route not found again) completes at its end.
    Send({{"A", 10}}, {&car});
    Frame(0.5);
    ASSERT_EQ(car.CurrentState(), TransporterState::MovingToDropoff);
    car.Movement().Stop();
    // Puts the car on a leg to the unconnected road without going through the manager, which would
    // refuse it. The next frame logs the missing route and still ends the leg, so the car does not
    // stay in MovingToDropoff for good.
    car.Movement().SeekPath(car.Position(), {500, 500, 0});
    Frame(0.5);
    EXPECT_GE(Count("has no route to"), 1);
    EXPECT_NE(car.CurrentState(), TransporterState::MovingToDropoff);
}

TEST_F(TransporterFixture, OfflineBatchingEndsWithinOneRoundTripOfTripByTrip)
{
    // 100 cars, 12000 round trips of 200 s each: trip by trip the last load lands 248.5 s + 11999 round trips
    // after sending (the last car leaves 148.5 s late).
    constexpr int Cars = 100;
    constexpr int64_t Trips = 12000;
    // In numbers 148.5 + 100 + 11999 * 200 = 2400048.5 s.
    const double lastDrop = 99 * 1.5 + 100 + static_cast<double>(Trips - 1) * 200;
    struct Case
    {
        double Jump;
        bool AllDelivered;
    } const cases[] = {{lastDrop - 400, false}, {lastDrop + 200, true}};
    // Batching may end somewhat earlier or later than single trips would. Two round trips before
    // the reckoned last drop something must still be missing, and one round trip after it all must
    // be there.
    for (const Case& c : cases) {
        std::vector<TransporterVehicle*> team;
        // Cars that are ready again after the first case are used first and the rest are granted.
        // A granted car raises the count by one just as i grows by one, so it is not picked a
        // second time from the ready list.
        for (int i = 0; i < Cars; ++i)
            team.push_back(regional->GetAvailableTransportersCount("") > i ? regional->ReadyTransporters()[i]
                                                                           : &Grant());
        // The drop place keeps the goods of the first case, so both checks compare the difference.
        const int64_t before = Delivered();
        TransportMission* mission = Send({{"A", Cars * 10 * Trips}}, team);
        ASSERT_NE(mission, nullptr);
        Frame(c.Jump);
        // The jump may leave cars with time still to work off. These 210 frames, two for each car
        // and ten more, let them go on without adding any time.
        for (int i = 0; i < 2 * Cars + 10; ++i)
            Frame(0);
        EXPECT_EQ(Delivered() - before == Cars * 10 * Trips, c.AllDelivered) << c.Jump << " " << Delivered() - before;
        RunUntilEnded(mission, 50);
        EXPECT_EQ(Delivered() - before, Cars * 10 * Trips);
    }
}

TEST_F(TransporterFixture, ASpeedEffectEndingMidWayIsCaughtUpAtEachSpeed)
{
    TransporterVehicle& car = Grant();
    const double t0 = kit.clock.Now;
    // A percentage of 1.0 doubles the speed, so the 25 s up to the end of the effect cover 50 km.
    // The end stands in the entry and again in Boundaries, because the test fills the effects by
    // hand.
    kit.effects.Entries.emplace_back(Core::ApplicableGameProperty::CarVehiclesSpeedIncrease,
                                     Core::EffectValueType::Percentage, 1.0f, -1e300, t0 + 25);
    kit.effects.Boundaries = {t0 + 25};
    car.Movement().Move({0, 0, 0}, {100, 0, 0});
    bool arrived = false;
    // One call spans both speeds. Taking the speed at the start for the whole way would give 50 s,
    // and the speed at the end 100 s, instead of 75.
    const WorkResult r = car.ProgressMovement(t0, 200, [&] { arrived = true; });
    EXPECT_TRUE(arrived);
    EXPECT_EQ(r.Status, Core::ProgressionStatus::Completed);
    // 50 km in the boosted 25 s, 50 km at the plain speed.
    EXPECT_NEAR(r.ConsumedTime, 75, 0.05);
    EXPECT_NEAR(r.LeftoverTime, 125, 0.05);
}

TEST_F(TransporterFixture, ShortStepsUseTheLocalWeightLongStepsTheAverage)
{
    auto& zone = scene.CreateObject("Station");
    struct Booster final : engine::Component, MapObjects::IRadialSpeedBoosterDefinition
    {
        float SpeedIncrease() const override { return 1.0f; }
        float Radius() const override { return 7; }
    };
    // The zone needs the booster component, the speed layer and the collider on one object, and it
    // is made before a route is asked for so that the route's weights include it.
    zone.AddComponent<Booster>();
    zone.SetLayer(MapObjects::RadialSpeedBooster::SpeedModifierLayer);
    zone.AddComponent<engine::CircleCollider2D>().SetRadius(7);
    engine::Physics2D::SyncTransforms();
    TransporterVehicle& car = Grant();
    // The route counts as twenty equal parts: one at weight 0.5, one at 1 / 1.5 and eighteen at 1,
    // which makes about 0.958. A lower weight means a faster stretch.
    const float average = (0.5f + 1 / 1.5f + 18) / 20;
    struct Case
    {
        // Half a second at the local weight of 0.5 gives 0.5 / 0.5 = 1 km. Five seconds at the
        // average give 5 / 0.958, about 5.22 km.
        double Step;
        float Km;
    } const cases[] = {{0.5, 1.0f}, {5, 5 / average}};
    for (const Case& c : cases) {
        car.Movement().Move({0, 0, 0}, {100, 0, 0});
        ASSERT_NEAR(car.Movement().CurrentRoute()->Route()->AverageRouteWeightCost(), average, 1e-5);
        car.Movement().UpdateTimeStep(kit.clock.Now, c.Step);
        EXPECT_NEAR(car.Movement().CurrentRoute()->RouteProgressedKm(), c.Km, 1e-4) << c.Step;
        // Cleared so that the next case has its segments worked out anew.
        routes.ClearSegmentCache();
    }
    // A fuel station's zone makes a real trip shorter.
    EXPECT_LT(car.Movement().GetTravelTime({0, 0, 0}, {100, 0, 0}, kit.clock.Now), 100);
}

TEST_F(TransporterFixture, AFuelStationsBoostLandsOnTheRegionsCars)
{
    TransporterVehicle& car = Grant();
    Grant("T0Plane");
    Send({{"A", 10}}, {&car});
    Frame(0.5);
    const std::vector<MapObjects::ITapBoostableVehicle*> cars = regional->Cars();
    // The plane was granted to the global system, so the region's list holds just the car.
    ASSERT_EQ(cars.size(), 1u) << "planes are the world's";
    MapObjects::ITapBoostableVehicle& boostable = *cars.front();
    EXPECT_TRUE(boostable.IsMoving());
    EXPECT_TRUE(boostable.IsPlayerVehicle());
    EXPECT_FLOAT_EQ(boostable.Heading().x, 1);
    const double before = car.Position().x;
    // The argument is how long the boost lasts in seconds, not its strength. The factor is 1.7, so
    // half a second moves the car 0.5 * 1.7 = 0.85 km.
    boostable.ShortSpeedBoost(1.5f);
    EXPECT_TRUE(boostable.IsShortBoosted());
    Frame(0.5);
    EXPECT_NEAR(car.Position().x - before, 0.5 * 1.7, 1e-3) << "the boosted speed moved it";
    boostable.SetBoostProjectileIncoming(true);
    EXPECT_TRUE(car.IsBoostProjectileIncoming());
}

TEST_F(TransporterFixture, TapBoostsExtendButKeepTheFirstMultiplier)
{
    TransporterVehicle& car = Grant();
    TransportMission* mission = Send({{"A", 10}}, {&car});
    car.TapBoost(1.5f);
    EXPECT_FALSE(car.Movement().IsTapBoosted()) << "out of the world";
    Frame(0.5);
    car.TapBoost(1.5f);
    EXPECT_FLOAT_EQ(car.Movement().ShortSpeedBoostMultiplier(), 1.7f);
    // The stronger effect starts while the first boost is still running. The next tap lengthens
    // that boost but keeps its 1.7; the added 30 percent does not enter it.
    kit.effects.Entries.emplace_back(Core::ApplicableGameProperty::VehicleTapBoostStrengthIncrease,
                                     Core::EffectValueType::Percentage, 0.3f);
    car.TapBoost(1.5f);
    EXPECT_FLOAT_EQ(car.Movement().ShortSpeedBoostMultiplier(), 1.7f);
    // Of the three taps only the two made in the world count.
    EXPECT_EQ(mission->TapBoostCount(), 2);
    car.MakeTimeJumpForward(60);
    // The jump sets the last update back by 60 s, so the next movement update has that much more
    // time to cover.
    EXPECT_DOUBLE_EQ(car.LastMovementUpdateTime(), kit.clock.Now - 60);
}

TEST_F(TransporterFixture, ATapCountsForItsKindAndPlaysTheSpeedParticleWhileTheBoostLasts)
{
    TransporterVehicle& car = Grant();
    TransporterVehicle& plane = Grant("T0Plane");
    car.TapBoost(1.5f);
    EXPECT_EQ((*stats.RegionalStats[region.Id].Vehicles)["T0Car"].PlayerTaps, 0) << "a parked car takes no tap";
    Send({{"A", 10}}, {&car});
    Frame(0.5);
    ASSERT_EQ(car.CurrentWorldPresenceState(), Core::WorldPresenceState::InTheGameWorld);
    EXPECT_EQ(car.SpeedBoostEffect(), nullptr) << "made at the first tap";
    engine::ParticleSystem* effect = nullptr;
    // A tap plays it for the boost's 1.5 s; a second tap 1 s later starts its time over.
    struct Step
    {
        bool tap;
        double seconds;
        // Traced in seconds: the first tap would end at 1.5, the second at 1.0 moves the end to
        // 2.5. The effect therefore still plays at 2.0 and 2.4 and has stopped at 2.6.
        bool emitting;
    } const steps[] = {{true, 1.0, true}, {true, 1.0, true}, {false, 0.4, true}, {false, 0.2, false}};
    int i = 0;
    for (const Step& step : steps) {
        if (step.tap) car.TapBoost(1.5f);
        effect = car.SpeedBoostEffect();
        ASSERT_NE(effect, nullptr);
        // Both time sources move by the same step, since Frame does not advance the engine time
        // itself.
        frames.Advance(step.seconds);
        Frame(step.seconds);
        EXPECT_EQ(effect->IsEmitting(), step.emitting) << "step " << i++;
    }
    EXPECT_EQ((*stats.RegionalStats[region.Id].Vehicles)["T0Car"].PlayerTaps, 2);

    // A plane's taps count in region 0; its effect is the larger one behind it.
    plane.EnterWorld();
    // The plane has no mission; being in the world is enough for a tap to count.
    plane.TapBoost(1.5f);
    EXPECT_EQ((*stats.RegionalStats[0].Vehicles)["T0Plane"].PlayerTaps, 1);
    EXPECT_EQ(plane.SpeedBoostEffect()->Object().Transform().LocalScale().x, VehicleSpeedBoostEffect::PlaneScale);
    plane.ExitWorld();
    EXPECT_FALSE(plane.SpeedBoostEffect()->IsEmitting()) << "leaving the world stops it";
}

} // namespace
} // namespace QMX::Transport::Testing
