/*
 * Drives the perspective and orthographic map cameras through simulated frames and checks where
 * they end up. Mouse, wheel and touch input is queued on the rig and takes effect only when a
 * frame runs, while direct calls such as MoveCameraAbsolute act at once. Drags and wheel turns
 * leave momentum that later frames spend, so many tests run extra frames to catch movement that
 * arrives late. Limits, locks, tracking and animations are each checked for how they override that
 * input.
 */
#include "world/camera/CameraController.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "world/camera/CameraRig.hpp"

namespace QMX::World {
namespace {

using engine::InputEvent;
using K = engine::InputEvent::Kind;
using Testing::CameraRig;

// Leaves out z, which zooming changes on the perspective camera, so that panning can be compared
// on its own.
engine::Vec2 Xy(const engine::SceneObject& o)
{
    const engine::Vec3 p = o.Transform().Position();
    return {p.x, p.y};
}

// Each test starts with an untilted camera at (0, 0, -60) that has already been through one frame.
struct MapCamera : ::testing::Test
{
    CameraRig rig;
    PerspectiveCameraController* cam = nullptr;

    void SetUp() override
    {
        cam = &rig.AddCamera();
        rig.Frame();
    }
    /// Presses at `from`, moves by `step` for `moves` frames, releases.
    void Drag(engine::Vec2 from, engine::Vec2 step, int moves)
    {
        // The pointer is brought to the start before the press, so the jump there is not part of
        // the drag. The release repeats the last position and adds no movement of its own. A drag
        // takes moves + 2 frames in all.
        rig.Mouse(K::MouseMove, from);
        rig.Mouse(K::MouseDown, from);
        rig.Frame();
        for (int i = 1; i <= moves; ++i) {
            rig.Mouse(K::MouseMove, from + step * static_cast<float>(i));
            rig.Frame();
        }
        rig.Mouse(K::MouseUp, from + step * static_cast<float>(moves));
        rig.Frame();
    }
};

TEST_F(MapCamera, ADragStartedOverUiDoesNotPanButOneStartedOverTheMapGoesOnOverIt)
{
    const engine::Vec2 start = Xy(cam->Object());
    // The UI begins at x = 320. This drag runs from 500 to 400 and stays over it; the 30 frames
    // afterwards would show any momentum it had left.
    Drag({500, 180}, {-20, 0}, 5); // the right half is UI
    rig.Frame(30);
    EXPECT_EQ(Xy(cam->Object()), start);

    // Runs from 250 to 450 and so crosses the edge of the UI at 320. What counts is where the
    // press landed.
    Drag({250, 180}, {40, 0}, 5); // from the map, ending over the UI
    EXPECT_LT(Xy(cam->Object()).x, start.x - 30) << "the map follows the finger: the camera goes the other way";
}

TEST_F(MapCamera, ATwoFrameFlickLeavesTwoFifthsOfTheAverageDeltaAsMomentum)
{
    Drag({100, 100}, {30, 12}, 2);
    rig.Frame();
    // The frame after the release turns the window's mean into momentum, moves by it, then brakes it.
    const engine::Vec2 expected = engine::Vec2{30, 12} * (2.0f / 5.0f) * (1 - 4 * CameraRig::Dt);
    EXPECT_NEAR(cam->PanMomentum().x, expected.x, 1e-4f);
    EXPECT_NEAR(cam->PanMomentum().y, expected.y, 1e-4f);
    rig.Frame(400);
    EXPECT_EQ(cam->PanMomentum(), engine::Vec2{}) << "momentum runs out";
}

TEST_F(MapCamera, ALongFrameEndsAGlideOrAZoomWithoutSwingingBack)
{
    // A third of a second, the longest frame the loop hands out, while the map glides and while it zooms.
    constexpr float slow = 1.0f / 3.0f;
    Drag({100, 100}, {30, 12}, 2);
    rig.Frame();
    // Without a glide under way the checks below would prove nothing.
    ASSERT_GT(cam->PanMomentum().SqrLength(), 0);
    const engine::Vec2 before = Xy(cam->Object());
    // Braking takes 4 * dt of the momentum. At a third of a second that is 4/3, more than all of
    // it, so an unclamped brake would turn the glide round.
    rig.Frame(1, slow);
    EXPECT_NE(Xy(cam->Object()), before) << "the slow frame still moves by what was left";
    EXPECT_EQ(cam->PanMomentum(), engine::Vec2{}) << "and stops the glide";
    const engine::Vec2 stopped = Xy(cam->Object());
    rig.Frame(5);
    EXPECT_EQ(Xy(cam->Object()), stopped) << "nothing glides back";

    cam->ChangeCameraZoomLimits(0.1, 10, 1);
    const double from = cam->CurrentZoomFactor();
    rig.inject.Scroll(4); // a tenth per notch, taken as momentum at the end of the frame
    // This frame only stores the 0.4 as momentum; the slow frame after it has to spend all of it
    // without overshooting.
    rig.Frame();
    rig.Frame(1, slow);
    EXPECT_NEAR(cam->CurrentZoomFactor(), from + 0.4, 1e-6) << "the whole zoom in one long frame";
    rig.Frame(5);
    EXPECT_NEAR(cam->CurrentZoomFactor(), from + 0.4, 1e-6) << "and no swing back";
}

TEST_F(MapCamera, WheelReversalDropsTheMomentumAndInputNeverPushesItPastHalf)
{
    cam->ChangeCameraZoomLimits(0.1, 10, 1);
    rig.inject.Scroll(4); // a tenth per notch
    rig.Frame();
    EXPECT_NEAR(cam->ZoomMomentum(), 0.4, 1e-6);
    rig.inject.Scroll(-1);
    rig.Frame();
    EXPECT_NEAR(cam->ZoomMomentum(), -0.1, 1e-6) << "the rest of the zoom-in is dropped before the zoom-out";
    // Ten notches ask for -1.0 at once, twice what is allowed, so the momentum is held at -0.5
    // however often they are repeated. With the two turns above, these three make up the five
    // reports.
    for (int i = 0; i < 3; ++i) {
        rig.inject.Scroll(-10);
        rig.Frame();
        EXPECT_GE(cam->ZoomMomentum(), -0.5);
    }
    EXPECT_DOUBLE_EQ(cam->ZoomMomentum(), -0.5);
    EXPECT_EQ(rig.zoomReports, 5) << "every zoom input is reported to the tutorial";
}

TEST_F(MapCamera, AtTheMaximumZoomPositiveMomentumDoesNotMoveTheCamera)
{
    cam->ChangeCameraZoomLimits(1, 2, 1);
    cam->SetCameraZoom(2);
    // Distance and zoom factor are inversely related: factor 1 stands at -60, factor 2 at -30 and
    // factor 6 at -10.
    const float z = cam->Object().Transform().Position().z;
    EXPECT_FLOAT_EQ(z, -30);
    rig.inject.Scroll(3);
    rig.Frame(10);
    EXPECT_FLOAT_EQ(cam->Object().Transform().Position().z, z);
    EXPECT_DOUBLE_EQ(cam->CurrentZoomFactor(), 2);

    // SetCameraZoom does not apply the limits; they bind the momentum that comes from input. The
    // scroll below must therefore neither zoom further in nor pull the factor back to 2.
    cam->SetCameraZoom(6); // outside the limits: allowed, unclamped
    EXPECT_FLOAT_EQ(cam->Object().Transform().Position().z, -10);
    rig.inject.Scroll(3);
    rig.Frame(10);
    EXPECT_DOUBLE_EQ(cam->CurrentZoomFactor(), 6) << "above the maximum, zooming in further does nothing";
}

TEST_F(MapCamera, AnAnimatedCentringMayEndOutsideTheLimitsAndTheNextDragBringsItBack)
{
    // The corners are left-top and right-bottom, so the first y is the larger one: x and y both
    // run from -10 to 10.
    cam->ChangeCameraPanLimits({-10, 10}, {10, -10});
    cam->CenterCameraOn({100, 0}, true, {}, 2);
    EXPECT_TRUE(cam->IsAnimating());
    // Just over half a second, by which time an animation with a last argument of 2 has finished.
    rig.Frame(31);
    EXPECT_FALSE(cam->IsAnimating());
    EXPECT_NEAR(Xy(cam->Object()).x, 100, 1e-3);
    // A drag of a single pixel is enough: the clamp works on the resulting position, not on the
    // step, and so brings x from about 100 down to 10 or less.
    Drag({100, 100}, {1, 0}, 1);
    EXPECT_LE(Xy(cam->Object()).x, 10.0f);
}

TEST(OrthoMapCamera, CentringWithAZoomKeepsTheHeightAndSizesTheView)
{
    CameraRig rig;
    OrthoCameraController& cam = rig.AddOrthoCamera({0, 0, -60}, 10);
    rig.Frame();
    // The view size is the starting size divided by the zoom: 10 / 2 = 5.
    cam.CenterCameraOn({20, 5}, false, 2.0f);
    const engine::Vec3 p = cam.Object().Transform().Position();
    EXPECT_NEAR(p.x, 20, 1e-3);
    EXPECT_NEAR(p.y, 5, 1e-3);
    EXPECT_NEAR(p.z, -60, 1e-3) << "zooming sizes an orthographic view, it does not move it";
    EXPECT_NEAR(cam.Object().GetComponent<engine::Camera>()->OrthographicSize, 5, 1e-3);
    // The animated path must leave the height alone as well.
    cam.CenterCameraOn({0, 0}, true, 1.0f, 2);
    rig.Frame(31);
    EXPECT_NEAR(cam.Object().Transform().Position().z, -60, 1e-3);
}

TEST_F(MapCamera, ACentringAnimationBlocksInputAndDropsZoomMomentum)
{
    rig.inject.Scroll(3);
    rig.Frame();
    cam->CenterCameraOn({5, 5}, true, 1.5f, 1);
    // No frame has run since the call, so the centring itself clears the momentum the scroll left
    // behind.
    EXPECT_EQ(cam->ZoomMomentum(), 0);
    // The drag takes five frames, all inside the animation. Had it been taken, the camera would
    // not end exactly on (5, 5).
    Drag({100, 100}, {40, 0}, 3);
    EXPECT_TRUE(cam->IsAnimating());
    rig.Frame(60);
    EXPECT_NEAR(Xy(cam->Object()).x, 5, 1e-3);
    EXPECT_NEAR(Xy(cam->Object()).y, 5, 1e-3) << "untilted, the camera stands over the point";
    EXPECT_NEAR(cam->CurrentZoomFactor(), 1.5, 1e-6);
}

TEST_F(MapCamera, TrackingReachesNearTargetsAtOnceAndFarOnesAt150UnitsASecond)
{
    engine::SceneObject& car = rig.scene->CreateObject("Car");
    car.Transform().SetPosition({8, 0, 0});
    cam->TrackTransform(&car.Transform());
    // At 150 units a second one frame covers 2.5 units. Covering 8 in one frame shows that a near
    // target is reached directly and not at that speed.
    rig.Frame();
    EXPECT_NEAR(Xy(cam->Object()).x, 8, 1e-4);

    car.Transform().SetPosition({1008, 0, 0});
    // The target is 1000 units away, so the camera is still under way after 60 frames of 2.5
    // units.
    rig.Frame(60);
    EXPECT_NEAR(Xy(cam->Object()).x, 8 + 150, 1e-2) << "one second at 150 units per second";

    // No player input is taken while tracking.
    const engine::Vec2 before = Xy(cam->Object());
    rig.inject.Scroll(5);
    // Tracking is still on in this frame, which accounts for the 2.5 units expected below. The
    // frame after tracking ends must add nothing.
    rig.Frame();
    EXPECT_EQ(cam->ZoomMomentum(), 0);
    cam->TrackTransform(nullptr);
    rig.Frame();
    EXPECT_NEAR(Xy(cam->Object()).x, before.x + 2.5f, 1e-2) << "last tracking step only";
}

TEST_F(MapCamera, PanLimitsClampUnlessMovementIsUnrestricted)
{
    cam->ChangeCameraPanLimits({-10, 10}, {10, -10});
    // Both coordinates lie outside and are clamped separately, which puts the camera on the
    // right-bottom corner.
    cam->MoveCameraAbsolute({50, -50});
    EXPECT_NEAR(Xy(cam->Object()).x, 10, 1e-4);
    EXPECT_NEAR(Xy(cam->Object()).y, -10, 1e-4);
    // The controller holds a pointer to this config, so the change applies from the next move on.
    rig.config.unrestrictedCameraMovement = true;
    cam->MoveCameraAbsolute({50, -50});
    EXPECT_EQ(Xy(cam->Object()), (engine::Vec2{50, -50}));
    cam->CenterCameraOn({-70, 0}, false);
    EXPECT_NEAR(Xy(cam->Object()).x, -70, 1e-4);
}

TEST_F(MapCamera, LockedFlagsAndLocksKeepTheCameraStill)
{
    // Three separate blocks are tried in turn: the progress lock, the tutorial lock and the
    // movable flag. Each is lifted before the next is set, so only one can be the cause of the
    // camera standing still.
    rig.progress.Lock(Core::ProgressUnlockType::CameraDrag);
    const engine::Vec2 start = Xy(cam->Object());
    Drag({100, 100}, {30, 0}, 3);
    rig.Frame(20);
    EXPECT_EQ(Xy(cam->Object()), start);
    rig.progress.Unlock(Core::ProgressUnlockType::CameraDrag);
    cam->SetTutorialCameraLock(true);
    Drag({100, 100}, {30, 0}, 3);
    EXPECT_EQ(Xy(cam->Object()), start);
    cam->SetTutorialCameraLock(false);
    cam->SetIsMovable(false);
    Drag({100, 100}, {30, 0}, 3);
    EXPECT_EQ(Xy(cam->Object()), start);
}

TEST_F(MapCamera, TiltedCameraLooksAtTheGroundPointItWasCentredOn)
{
    // The fixture's camera is untilted, so this test builds a rig of its own.
    CameraRig tilted;
    auto& c = tilted.AddCamera({0, 0, -50}, -30);
    tilted.Frame();
    c.CenterCameraOn({120, 300}, false);
    // With a tilt the camera's own x and y differ from the point it looks at, so the ground point
    // is compared instead.
    const engine::Vec2 ground = c.GroundPosition();
    EXPECT_NEAR(ground.x, 120, 1e-3);
    EXPECT_NEAR(ground.y, 300, 1e-3);
    EXPECT_LT(c.Object().Transform().Position().y, 300) << "tilted north, the camera stands south of its point";
}

TEST_F(MapCamera, InputIsTakenLateInTheFrameAndItsMoveReportedInTheNext)
{
    int moved = 0;
    auto sub = cam->CameraMoved.Subscribe([&] { ++moved; });
    rig.Mouse(K::MouseMove, {100, 100});
    rig.Mouse(K::MouseDown, {100, 100});
    rig.Frame();
    rig.Mouse(K::MouseMove, {130, 100});
    // Repeats the order of CameraRig::Frame by hand, up to the late update, so that a check can
    // run between Update and LateUpdate. Keep the two in step when the frame order changes.
    const auto step = [&](auto&& between) {
        rig.frames.Advance(CameraRig::Dt);
        rig.input.BeginFrame();
        rig.ui.Update(CameraRig::Dt);
        rig.events.Process(rig.frames.Time());
        rig.scenes.Update();
        between();
        rig.scenes.LateUpdate();
    };
    const engine::Vec2 before = Xy(cam->Object());
    step([&] { EXPECT_EQ(Xy(cam->Object()), before) << "per-frame updates see last frame's camera"; });
    EXPECT_LT(Xy(cam->Object()).x, before.x) << "the drag moved it in the late update";
    EXPECT_EQ(moved, 0);
    step([&] { EXPECT_EQ(moved, 1) << "reported in the next frame's update"; });
}

TEST_F(MapCamera, MovedIsRaisedOncePerFrameOfMovement)
{
    int moved = 0;
    auto sub = cam->CameraMoved.Subscribe([&] { ++moved; });
    // Both moves fall between two frames and are reported together; a frame without movement
    // reports nothing.
    cam->MoveCameraAbsolute({1, 1});
    cam->MoveCameraAbsolute({2, 2});
    rig.Frame();
    EXPECT_EQ(moved, 1);
    rig.Frame();
    EXPECT_EQ(moved, 1);
}

TEST(MapCameraConsole, DebugPointerTogglesThePointerTrace)
{
    CameraRig rig;
    engine::ConsoleRegistry console;
    MapCameraServices s = rig.Services();
    // The rig's own services carry no console, so the camera that registers the command is built
    // by hand here.
    s.Console = &console;
    engine::SceneObject& o = rig.scene->CreateObject("Camera");
    o.AddComponent<engine::Camera>();
    o.AddComponent<PerspectiveCameraController>(s);
    engine::ScopedMemorySink log;
    ASSERT_TRUE(console.Execute("debug_pointer").Ok);
    EXPECT_TRUE(Core::InputHelper::DebugPointerState);
    rig.Frame();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Pointer state: "));
    // The flag is static and would outlive this camera, so the second call both checks the toggle
    // and switches it off.
    ASSERT_TRUE(console.Execute("debug_pointer").Ok);
    EXPECT_FALSE(Core::InputHelper::DebugPointerState);
}

TEST_F(MapCamera, FingersPanAndSpreadingThemZoomsIn)
{
    rig.input.SetTouchSupported(true);
    rig.input.SetMousePresent(false);
    const engine::Vec2 start = Xy(cam->Object());
    rig.inject.Drag({100, 100}, {160, 100}, 3);
    rig.Frame(5);
    EXPECT_LT(Xy(cam->Object()).x, start.x) << "one finger drags the map";
    // The camera stands at factor 1, which leaves room to zoom in under a maximum of 10.
    cam->ChangeCameraZoomLimits(0.5, 10, 1);
    rig.inject.Pinch({150, 180}, 40, 80, 2);
    rig.Frame(2);
    EXPECT_GT(cam->ZoomMomentum(), 0) << "spreading two fingers zooms in";
}

TEST_F(MapCamera, ViewChangesSetTheFarClipPlane)
{
    rig.bus.Fire(Core::MapViewChanged{Core::MapViewState::Global});
    // No frame runs in between: the plane is set while the signal is being fired.
    EXPECT_FLOAT_EQ(cam->GetCamera()->FarClipPlane, 3500);
    rig.bus.Fire(Core::MapViewChanged{Core::MapViewState::Local});
    EXPECT_FLOAT_EQ(cam->GetCamera()->FarClipPlane, 450);
}

} // namespace
} // namespace QMX::World
