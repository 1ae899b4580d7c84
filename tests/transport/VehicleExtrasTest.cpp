/*
 * Drives the spawners of ambient traffic, cars between the cities of one region and planes between
 * regions, with made-up places and a clock moved by hand. Each fixture fills a services struct,
 * adds the spawner as a component, sets its last spawn time and then initializes it with a parent
 * object and the definitions to spawn. After that the tests step time through EngineFrame and read
 * the number of extras, the vehicle system's list or the effect of console commands. Player
 * vehicles share those lists, so several tests check that they are not counted.
 */
#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "transport/TransportTestKit.hpp"
#include "transport/extras/VehicleExtras.hpp"
#include "world/pip/PipTypes.hpp"

namespace QMX::Transport::Testing {
namespace {

// A test may change List after the spawner is initialized, as the tests with three cities and with
// one city do; the next request for places sees the change.
struct Cities final : IVehicleExtrasPOISource
{
    std::vector<VehicleExtrasPOI> List;
    std::vector<VehicleExtrasPOI> PointsOfInterest() const override { return List; }
};

// Keeps the priority and the closing delay of each call in order, with 0 for a missing delay. It
// returns no camera handler, and the pip commands are expected to succeed without one.
struct RecordingPip final : World::IPipSystem
{
    std::vector<std::pair<int, float>> Shown;
    int Hidden = 0;
    std::shared_ptr<World::IPipCameraHandler> ShowPip(Vec3, World::PipPriority priority, std::optional<float>,
                                                      std::optional<float> close) override
    {
        Shown.emplace_back(static_cast<int>(priority), close.value_or(0));
        return nullptr;
    }
    void HidePip(std::optional<float>) override { ++Hidden; }
};

class ExtrasFixture : public TransportFixture
{
protected:
    Cities cities;
    engine::ConsoleRegistry console;
    RecordingPip pip;
    CarVehicleExtrasSystem* extras = nullptr;

    // The spawner's commands go with the scene, before the console they are in.
    ~ExtrasFixture() override { scenes.UnloadAll(); }

    void SetUp() override
    {
        SetUpRegion();
        cities.List = {{{0, 0, 0}, nullptr, "Pick"}, {{100, 0, 0}, nullptr, "Drop"}};
        VehicleExtrasServices s;
        s.Clock = &kit.clock;
        s.EngineTime = &frames;
        s.Factory = factory.get();
        s.Console = &console;
        s.Pip = &pip;
        extras = &regionObject->AddComponent<CarVehicleExtrasSystem>(s, cities, *regional);
        // Starts the spawner with no time passed since its last spawn.
        extras->SetLastExtraSpawnTime(kit.clock.Now);
        extras->Initialize(*region.Parent, {&library->Get("CarExtra")});
    }
    // Advances the clock handed to the spawner as EngineTime before running the scene's frame, so
    // the spawner sees the new time within that same frame.
    void EngineFrame(double seconds)
    {
        frames.Advance(seconds);
        Frame(seconds);
    }
};

TEST_F(ExtrasFixture, AFreshRegionFillsWithWarmedUpExtrasAfterAShortDelay)
{
    // The first frame must leave the region empty. The second and the fifteen short ones then
    // bring it to 15 extras, 0.44 s after the start in total, so the first fill does not keep to
    // the pace of one per two seconds.
    EngineFrame(0.1);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 0);
    EngineFrame(0.1);
    for (int i = 0; i < 15; ++i)
        EngineFrame(0.016);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 15);
    for (const Vehicle* v : regional->SpawnedVehicles()) {
        // Each one 15 to 45 s into its 100 km trip at 0.35 km/s... here 1 km/s: 15 to 45 km from its start.
        const float fromStart = std::min(v->Position().x, 100 - v->Position().x);
        // A car may start at either city, so the distance is taken to the nearer end: x = 80 means
        // 20 from the start at 100. This works because the longest warm-up, 45, stays short of the
        // halfway point at 50. The extra half allows for driving during the frames above.
        EXPECT_GE(fromStart, 14.5f);
        EXPECT_LE(fromStart, 45.5f);
        EXPECT_EQ(v->CurrentWorldPresenceState(), Core::WorldPresenceState::InTheGameWorld);
    }
}

TEST_F(ExtrasFixture, TheSpawnerKeepsToItsCapOnePerTwoSeconds)
{
    Grant(); // player vehicles never count
    for (int i = 0; i < 30; ++i)
        EngineFrame(0.016);
    ASSERT_EQ(extras->GetExistingExtrasCount(), 15);
    EngineFrame(2.1);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 15) << "at the cap the spawner adds none";
    // All arrive within 100 s; the spawner then adds one per 2 s mark.
    EngineFrame(100);
    // The marks missed during the hundred-second frame are not made up: half a second later there
    // is still no extra. Two more seconds bring one, and the single second after that is too short
    // for another.
    EngineFrame(0.5);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 0);
    EngineFrame(2);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 1);
    EngineFrame(1);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 1);
}

TEST_F(ExtrasFixture, StartAndEndAreNeverTheSameCity)
{
    cities.List.push_back({{50, 0, 0}, nullptr, "Middle"});
    // A free draw from three cities would pick the same one twice in a third of the tries, so 200
    // tries would show it almost surely.
    for (int i = 0; i < 200; ++i) {
        auto set = extras->GetRandomPOIs();
        ASSERT_TRUE(set);
        EXPECT_NE(set->Start.Id, set->End.Id);
    }
}

TEST_F(ExtrasFixture, ARegionWithOneCitySpawnsNothingAndPipSaysSo)
{
    cities.List.resize(1);
    EXPECT_FALSE(extras->GetRandomPOIs());
    // Fifteen seconds, well past the first fill and several two-second marks.
    for (int i = 0; i < 30; ++i)
        EngineFrame(0.5);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 0);
    // The command reports Ok even though no car could be spawned; the failure shows in the log and
    // in the picture not being opened.
    EXPECT_TRUE(console.Execute("pip 10").Ok);
    EXPECT_EQ(Count("Could not spawn extra"), 1);
    EXPECT_TRUE(pip.Shown.empty());
}

TEST_F(ExtrasFixture, ConsoleCommandsOfTheSpawner)
{
    ASSERT_NE(console.Find("extras", 1), nullptr);
    EXPECT_EQ(console.Find("extras", 1)->Description, "Turns extras on or off");
    EXPECT_EQ(console.Find("pip", 1)->Description,
              "Spawns car extras and PIP view for given amount of seconds (odd numbers have lower priority)");
    EXPECT_EQ(console.Find("pip_hide", 0)->Description, "Hides PIP view");
    EXPECT_TRUE(console.Execute("pip 10").Ok);
    EXPECT_TRUE(console.Execute("pip 11").Ok);
    // The even 10 gives priority 5 and the odd 11 gives 4, while the number itself is passed on as
    // the closing delay.
    EXPECT_EQ(pip.Shown, (std::vector<std::pair<int, float>>{{5, 10.0f}, {4, 11.0f}}));
    EXPECT_TRUE(console.Execute("pip_hide").Ok);
    EXPECT_EQ(pip.Hidden, 1);
    EXPECT_TRUE(console.Execute("extras 0").Ok);
    // The command switches the parent object of the extras, so the vehicles under it go inactive
    // with it.
    EXPECT_FALSE(region.Parent->ActiveSelf());
    EXPECT_TRUE(console.Execute("extras 1").Ok);
    EXPECT_TRUE(region.Parent->ActiveSelf());
    auto save = extras->GetSaveSnapshot();
    EXPECT_DOUBLE_EQ(save.LastExtraSpawnTime, extras->LastExtraSpawnTime());
}

/// The world's planes between two regions a thousand kilometres apart, on the world-wide system.
class PlaneExtrasFixture : public TransportFixture
{
protected:
    Cities regions;
    engine::ConsoleRegistry console;
    // Handed to the spawner by address, so it must outlive it. The destructor body unloads the
    // scenes before any member is destroyed.
    MapObjects::VehicleDefinition passingPlane;
    PlaneVehicleExtrasSystem* extras = nullptr;

    ~PlaneExtrasFixture() override { scenes.UnloadAll(); }

    void SetUp() override
    {
        SetUpRegion();
        passingPlane.SetName("PlaneExtra");
        passingPlane.IconEmoji = "🛩️";
        passingPlane.VehicleKind = Core::VehicleType::Plane;
        passingPlane.BaseSpeedValue = 60;
        regions.List = {{{0, 0, 0}, nullptr, "1"}, {{1000, 0, 0}, nullptr, "2"}};
        // Pip stays unset, as the plane spawner is expected to register no pip command.
        VehicleExtrasServices s;
        s.Clock = &kit.clock;
        s.EngineTime = &frames;
        s.Factory = factory.get();
        s.Console = &console;
        // The planes get a parent of their own, so switching extras off leaves the rest of the
        // world's vehicles active.
        engine::SceneObject& host = world.Parent->AddChild("PlaneExtras");
        extras = &global->Object().AddComponent<PlaneVehicleExtrasSystem>(s, regions, *global);
        extras->SetLastExtraSpawnTime(kit.clock.Now);
        extras->Initialize(host, {&passingPlane});
    }
    void EngineFrame(double seconds)
    {
        frames.Advance(seconds);
        Frame(seconds);
    }
};

TEST_F(PlaneExtrasFixture, TheWorldFillsWithPlanesBetweenRegionsThatCountOnlyThemselves)
{
    EXPECT_EQ(extras->MaxSimultaneousExtras(), 15);
    EXPECT_EQ(extras->MinWarmupTime(), 60);
    EXPECT_EQ(extras->MaxWarmupTime(), 180);
    Grant("T0Plane"); // a player's plane never counts
    for (int i = 0; i < 40; ++i)
        EngineFrame(0.016);
    EXPECT_EQ(extras->GetExistingExtrasCount(), 15);
    int planes = 0;
    for (const Vehicle* v : global->SpawnedVehicles()) {
        // The granted T0Plane is in the same world-wide list and has to be left out of the count.
        if (v->VehicleDefinitionData().IsPlayerVehicle()) continue;
        ++planes;
        EXPECT_EQ(v->VehicleDefinitionData().Type(), Core::VehicleType::Plane);
        EXPECT_TRUE(v->Object().IsChildOf(*extras->VehiclesHost()));
    }
    EXPECT_EQ(planes, 15);
    EXPECT_TRUE(regional->SpawnedVehicles().empty()) << "no plane belongs to a region";
    EXPECT_EQ(console.Find("pip", 1), nullptr) << "only the car spawner offers the picture-in-picture";
    EXPECT_TRUE(console.Execute("extras 0").Ok);
    EXPECT_FALSE(extras->VehiclesHost()->ActiveSelf());
}

TEST_F(PlaneExtrasFixture, TheWorldsSpawnerTakesExtrasBackWhenARegionsSpawnerGoes)
{
    // A region's cars take "extras" over while the region is built; when it freezes, the planes keep it.
    Cities cities;
    cities.List = {{{0, 0, 0}, nullptr, "Pick"}, {{100, 0, 0}, nullptr, "Drop"}};
    VehicleExtrasServices s;
    s.Clock = &kit.clock;
    s.EngineTime = &frames;
    s.Factory = factory.get();
    s.Console = &console;
    // The spawner works from the local cities, so it must be destroyed before the test returns.
    auto& cars = regionObject->AddComponent<CarVehicleExtrasSystem>(s, cities, *regional);
    cars.Initialize(*region.Parent, {&library->Get("CarExtra")});
    ASSERT_TRUE(console.Execute("extras 0").Ok);
    EXPECT_FALSE(region.Parent->ActiveSelf());
    EXPECT_TRUE(extras->VehiclesHost()->ActiveSelf()) << "the newest spawner has the command";
    ASSERT_TRUE(console.Execute("extras 1").Ok);

    cars.DestroyImmediate();
    // The handover is not immediate: once the cars' spawner is gone nobody owns the command, and
    // the planes' spawner registers it again in the next frame.
    EXPECT_FALSE(console.Has("extras"));
    EngineFrame(0.016);
    ASSERT_TRUE(console.Has("extras"));
    ASSERT_TRUE(console.Execute("extras 0").Ok);
    EXPECT_FALSE(extras->VehiclesHost()->ActiveSelf());
}

} // namespace
} // namespace QMX::Transport::Testing
