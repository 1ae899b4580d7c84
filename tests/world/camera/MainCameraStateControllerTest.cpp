/*
 * Checks how the main camera's position and zoom are remembered for the strategic map and for each
 * region, and how they pass into and out of a save. Entering a region or changing the view through
 * the fake world switches between those snapshots and moves the camera to the one that applies.
 * Load and save signals carry a pointer to a save model, which the controller reads or fills while
 * the signal is being fired. Much of the file deals with saves that are incomplete or hold
 * unusable numbers.
 */
#include "world/camera/MainCameraStateController.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/camera/CameraRig.hpp"
#include "world/camera/WorldFakes.hpp"

namespace QMX::World {
namespace {

using Testing::CameraRig;
using Testing::FakeWorld;
using Snapshot = Persistence::CameraSnapshotSaveModel;

// Joins the rig's camera to a fake world with two regions. Only region 1591 can have a main city.
struct CameraState : ::testing::Test
{
    CameraRig rig;
    FakeWorld world{rig.bus};
    engine::ConsoleRegistry console;
    PerspectiveCameraController* cam = nullptr;
    MainCameraStateController* state = nullptr;
    // Read by the callback on each call, so a test can move the city after SetUp.
    std::optional<engine::Vec2> mainCity = engine::Vec2{1200, 6500};
    std::vector<Core::MapViewState> shadows;

    void SetUp() override
    {
        // The signals, the config default and the regions are in place before the state controller
        // is added, and the pan limits before the first frame runs.
        rig.bus.Declare<Persistence::LoadSignal>();
        rig.bus.Declare<Persistence::SaveSignal>();
        rig.config.defaultGlobalCameraPosition = {1100, 6300};
        // The last argument is the region's biggest city, which the camera looks at when there is
        // no main city.
        world.AddRegion(1591, {1100, 6300, 1400, 6700}, {1250, 6450});
        world.AddRegion(1600, {2000, 6000, 2100, 6100}, {2050, 6050});
        cam = &rig.AddCamera({0, 0, -300}, -20, 40);
        CameraStateServices s;
        s.World = &world;
        s.Bus = &rig.bus;
        s.Config = &rig.config;
        s.Console = &console;
        s.MainCityPosition = [this](const IStrategicRegion& r) {
            return r.Info().RegionId() == 1591 ? mainCity : std::nullopt;
        };
        s.AdjustShadows = [this](Core::MapViewState v) { shadows.push_back(v); };
        state = &cam->Object().AddComponent<MainCameraStateController>(std::move(s));
        // The strategic map spans x 0 to 3000 and y 5000 to 9000; the finite positions used for it
        // in these tests lie inside, so they are not clamped.
        state->globalCameraPanLimitLeftTopCorner = {0, 9000};
        state->globalCameraPanLimitRightBottomCorner = {3000, 5000};
        rig.Frame();
    }
    engine::Vec2 Pos() const
    {
        const engine::Vec3 p = cam->CameraPosition();
        return {p.x, p.y};
    }
    void Load(Persistence::SaveModel& save) { rig.bus.Fire(Persistence::LoadSignal{&save}); }
    // Passing nullopt leaves that field out of the global snapshot, as in an incomplete save.
    static Persistence::SaveModel SaveWith(std::optional<double> x, std::optional<double> y, std::optional<double> z)
    {
        Persistence::SaveModel save;
        save.CameraState->GlobalCameraSnapshotSaveModel->PositionX = x;
        save.CameraState->GlobalCameraSnapshotSaveModel->PositionY = y;
        save.CameraState->GlobalCameraSnapshotSaveModel->ZoomFactor = z;
        return save;
    }
};

TEST_F(CameraState, StartsOnTheStrategicMapAtTheConfiguredDefaults)
{
    EXPECT_NEAR(cam->CurrentZoomFactor(), 0.3, 1e-6);
    EXPECT_EQ(Pos(), (engine::Vec2{1100, 6300}));
    // A float 0.1 widened directly to double is about 0.1000000015 and would fail this comparison,
    // so the value must be converted by way of its decimal form.
    EXPECT_DOUBLE_EQ(cam->minZoomFactor, 0.1) << "the configured float as written";
    EXPECT_DOUBLE_EQ(cam->zoomSpeedFactor, 0.333);
    EXPECT_EQ(shadows.back(), Core::MapViewState::Global);
}

TEST_F(CameraState, AFirstVisitLooksAtTheMainCityAtTheDefaultZoomInsideTheRegion)
{
    world.Enter(1591);
    EXPECT_DOUBLE_EQ(cam->CurrentZoomFactor(), 3);
    EXPECT_DOUBLE_EQ(cam->zoomSpeedFactor, 3);
    // The camera is tilted by 20 degrees, so its own position is not the point it looks at.
    const engine::Vec2 ground = cam->GroundPosition();
    EXPECT_NEAR(ground.x, 1200, 1e-2);
    EXPECT_NEAR(ground.y, 6500, 1e-2);

    // A city at the region's edge: the camera stays within the limits of the box.
    mainCity = engine::Vec2{1400, 6300};
    world.TransitionToView(Core::MapViewState::Global);
    world.Regions.erase(1600);
    // The city lies 10 units inside the right and bottom edges. The tilted camera stands south of
    // the point it looks at, which pushes y towards the bottom limit, while x = 1390 still fits
    // and is kept.
    world.AddRegion(1600, {1100, 6300, 1400, 6700}, {1390, 6310});
    world.Enter(1600); // no main city: its biggest city
    const engine::Vec2 p = Pos();
    EXPECT_LE(p.x, cam->CameraPanLimitsRightCorner().x);
    EXPECT_GE(p.y, cam->CameraPanLimitsRightCorner().y);
    EXPECT_NEAR(p.x, 1390, 1e-3);
}

TEST_F(CameraState, LocalGlobalLocalComesBackExactlyAsLeft)
{
    world.Enter(1591);
    // Zoom and position differ from what a first visit sets, so coming back to them cannot be
    // mistaken for a fresh start.
    cam->SetCameraZoom(4.5);
    cam->MoveCameraAbsolute({1250, 6400});
    // Gives the move a frame in which to be reported before the view changes.
    rig.Frame();
    world.TransitionToView(Core::MapViewState::Global);
    EXPECT_NEAR(cam->CurrentZoomFactor(), 0.3, 1e-6);
    cam->MoveCameraAbsolute({1000, 6000});
    rig.Frame();
    world.TransitionToView(Core::MapViewState::Local);
    EXPECT_DOUBLE_EQ(cam->CurrentZoomFactor(), 4.5);
    EXPECT_EQ(Pos(), (engine::Vec2{1250, 6400}));
    world.TransitionToView(Core::MapViewState::Global);
    EXPECT_EQ(Pos(), (engine::Vec2{1000, 6000}));
}

TEST_F(CameraState, ASaveWithoutAGlobalSnapshotChangesNothing)
{
    world.Enter(1591);
    rig.Frame();
    const auto before = state->RegionSnapshots();
    // Only the zoom is missing, yet that makes the global snapshot incomplete. The whole load is
    // then skipped, including the valid entry for region 1600.
    Persistence::SaveModel save = SaveWith(1, 2, std::nullopt);
    save.CameraState->RegionCameraSnapshotsSaveModel->Set(1600, Persistence::Box<Snapshot>::Make(Snapshot{1, 2, 3}));
    Load(save);
    EXPECT_EQ(state->GlobalSnapshot().RememberedPosition, (engine::Vec2{1100, 6300}));
    EXPECT_EQ(state->RegionSnapshots().size(), before.size());
    EXPECT_FALSE(state->RegionSnapshots().contains(1600));
}

TEST_F(CameraState, LoadedValuesThatCannotPlaceTheCameraFallBackOrAreSkipped)
{
    struct Case
    {
        double x, y, zoom;
        // Whether the load must log the error and go back to the default zoom of 0.3. The last
        // case is valid and keeps its 0.2.
        bool reset;
    } const cases[] = {{std::nan(""), 6000, 0.2, true},  {1000, 6000, 0, true},
                       {1000, 6000, -0.2, true},         {1000, 6000, std::numeric_limits<double>::infinity(), true},
                       {1000, 6000, std::nan(""), true}, {1000, 6000, 0.2, false}};
    for (const auto& c : cases) {
        // A new sink for each case keeps an earlier error from being counted again.
        engine::ScopedMemorySink log;
        Persistence::SaveModel save = SaveWith(c.x, c.y, c.zoom);
        Load(save);
        bool error = false;
        for (const auto& e : log->Events())
            error = error || e.Message == "Invalid camera position, resetting to default.";
        EXPECT_EQ(error, c.reset) << c.x << " " << c.zoom;
        // The height follows from dividing by the zoom, so a zoom of 0 let through would show up
        // here as an infinite z.
        EXPECT_TRUE(std::isfinite(cam->Object().Transform().Position().z));
        EXPECT_DOUBLE_EQ(state->GlobalSnapshot().RememberedZoom, c.reset ? 0.3 : 0.2) << c.zoom;
    }

    Persistence::SaveModel save = SaveWith(1000, 6000, 0.2);
    auto& regions = *save.CameraState->RegionCameraSnapshotsSaveModel;
    // Region 1591 has a zoom of 0 and region 1600 lacks its y, so each is skipped with one
    // warning. Region 1700 is complete and is kept, although the fake world has no such region.
    regions.Set(1591, Persistence::Box<Snapshot>::Make(Snapshot{1300, 6500, 0}));
    regions.Set(1600, Persistence::Box<Snapshot>::Make(Snapshot{2050, std::nullopt, 2}));
    regions.Set(1700, Persistence::Box<Snapshot>::Make(Snapshot{5, 6, 2}));
    engine::ScopedMemorySink log;
    Load(save);
    EXPECT_EQ(state->RegionSnapshots().size(), 1u);
    EXPECT_TRUE(state->RegionSnapshots().contains(1700));
    int warnings = 0;
    for (const auto& e : log->Events())
        warnings += e.Level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 2);
}

TEST_F(CameraState, AnInfiniteCoordinateIsClampedIntoThePanLimits)
{
    // Unlike NaN, infinity can be ordered against the limits, so clamping turns it into the right
    // edge and no reset is needed.
    Persistence::SaveModel save = SaveWith(std::numeric_limits<double>::infinity(), 6000, 0.25);
    Load(save);
    EXPECT_TRUE(std::isfinite(Pos().x));
    EXPECT_FLOAT_EQ(Pos().x, cam->CameraPanLimitsRightCorner().x);
}

TEST_F(CameraState, SavingTwiceKeepsOneEntryPerRegionAndLeavesOthers)
{
    world.Enter(1591);
    rig.Frame();
    Persistence::SaveModel save;
    // Region 42 was never visited. Saving must merge into the existing entries: 42 stays, 1591 is
    // added once, and the second save overwrites 1591 without adding a third entry.
    save.CameraState->RegionCameraSnapshotsSaveModel->Set(42, Persistence::Box<Snapshot>::Make(Snapshot{1, 2, 3}));
    rig.bus.Fire(Persistence::SaveSignal{&save});
    rig.bus.Fire(Persistence::SaveSignal{&save});
    const auto& regions = *save.CameraState->RegionCameraSnapshotsSaveModel;
    EXPECT_EQ(regions.size(), 2u);
    ASSERT_TRUE(regions.Find(1591));
    EXPECT_DOUBLE_EQ(*(*regions.Find(1591))->ZoomFactor, 3);
    EXPECT_DOUBLE_EQ(*(*regions.Find(42))->ZoomFactor, 3) << "left as it was";
    EXPECT_DOUBLE_EQ(*save.CameraState->GlobalCameraSnapshotSaveModel->ZoomFactor, 0.3);

    // A second load replaces what was remembered.
    Load(save);
    // Both entries now come from the save: 42, which the controller did not know before, and 1591.
    EXPECT_EQ(state->RegionSnapshots().size(), 2u);
    EXPECT_TRUE(state->RegionSnapshots().contains(42));
}

TEST_F(CameraState, CameraPrintLogsPositionWithTwoDecimalsAndZoom)
{
    engine::ScopedMemorySink log;
    // 6157.019 must print as 6157.02, which tells rounding from cutting off digits, while the zoom
    // of 3 prints without decimals.
    cam->MoveCameraAbsolute({1289.4321f, 6157.019f});
    cam->SetCameraZoom(3);
    EXPECT_TRUE(console.Execute("camera_print").Ok);
    bool found = false;
    for (const auto& e : log->Events())
        found = found || e.Message == "Camera position: (1289.43, 6157.02), zoom: 3";
    EXPECT_TRUE(found);
}

} // namespace
} // namespace QMX::World
