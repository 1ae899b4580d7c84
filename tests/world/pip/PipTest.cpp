/*
 * Runs the picture-in-picture inset through its life: a show request, the slide in, the clearing
 * of the static, the hide, and the requests it refuses. The fixture builds the real prefab on a
 * camera rig with fake world, clock and telemetry, and steps time in frames of 1/60 s. A
 * successful show returns a handler that gives access to the inset's camera until a newer show or
 * a hide ends it. The view outlives the handler, because a hide first loses the signal and then
 * slides out, and the camera is switched off last. The profiler is also tested alone, with its own
 * clocks.
 */
#include "world/pip/PipSystem.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "world/camera/CameraRig.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/pip/PipPrefab.hpp"

namespace QMX::World {
namespace {

using Testing::CameraRig;

// Keeps the events in order of arrival so that tests can read back names and properties.
class FakeTelemetry final : public Core::ITelemetryQueue
{
public:
    std::vector<std::pair<std::string, std::vector<Core::TelemetryProperty>>> Events;
    void PushEvent(const std::string& name, std::vector<Core::TelemetryProperty> properties) override
    {
        Events.emplace_back(name, std::move(properties));
    }
    void FlushAndStopProcessing() override {}
};

// The services hold pointers to these members and lambdas that read them, so a test can change
// enabled, quality or roll after the inset is built and the next read sees it.
struct Pip : ::testing::Test
{
    CameraRig rig;
    Testing::FakeWorld world{rig.bus};
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::ManualClock device;
    FakeTelemetry telemetry;
    bool enabled = true;
    Core::QmxVideoQuality quality = Core::QmxVideoQuality::High;
    // Below the profiler's limit of 0.1, so a measurement in this fixture falls within the
    // reported share.
    float roll = 0.05f;
    PerspectiveCameraController* main = nullptr;
    PipSceneObjects pip;

    void SetUp() override
    {
        // Shows are refused on the Global view, so each test begins on Local.
        world.View = Core::MapViewState::Local;
        main = &rig.AddCamera({0, 0, -300}, -20, 40);
        PipPrefabServices s;
        s.Pip = {&enabled, &rig.bus, &world, &rig.tweens};
        s.Profiler.Frames = &rig.frames;
        s.Profiler.Device = &device;
        s.Profiler.Telemetry = &telemetry;
        s.Profiler.CreateTechProps = [] {
            return std::vector<Core::TelemetryProperty>{{"device_name", "x"}, {"fps", "60"}};
        };
        s.Profiler.Random01 = [this] { return roll; };
        s.Camera = rig.Services();
        s.Quality = [this] { return quality; };
        // Both random sources return their lower bound, which makes the camera sequences
        // repeatable.
        s.RandomFloat = [](float a, float) { return a; };
        s.RandomInt = [](int a, int) { return a; };
        s.MainCamera = main->GetCamera();
        pip = PipPrefab::Build(*rig.scene, assets, std::move(s));
        // One frame lets the new components start before a test asks for a show.
        rig.Frame();
    }
    PipSystem& System() { return *pip.System; }
    PipView& View() { return *pip.View; }
    bool CameraOn() const { return pip.Camera->Object().ActiveSelf(); }
    bool ViewOn() const { return pip.View->Object().ActiveSelf(); }
    // The amount of static is read from the view's own instance of the material, where the signal
    // animation writes it.
    float Static() const { return pip.View->InstancedMaterial()->GetFloat(PipView::StaticNoiseProperty); }
    float ContentY() const { return pip.View->pipContent->AnchoredPosition().y; }
    // Rounds to whole frames: 5.4 s is 324 frames, while 0.27 s is 16.2 and becomes 16.
    void Seconds(float s) { rig.Frame(static_cast<int>(s * 60 + 0.5f)); }
};

// A replaced handler is ended at once, inside the ShowPip call that replaces it. A refused request
// returns an empty handler and leaves the running inset as it is.
TEST_F(Pip, HigherOrEqualPrioritiesReplaceTheInsetAndLowerOnesAreRefused)
{
    auto car = System().ShowPip({10, 10, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 5.0f);
    ASSERT_TRUE(car);
    int ended = 0;
    auto sub = car->OnEnded.Subscribe([&](IPipCameraHandler&) { ++ended; });
    EXPECT_NE(car->Controller(), nullptr);
    auto teller = System().ShowPip({20, 20, 0}, PipPriority::FortuneTeller, PipAnimation::Short, 3.0f);
    ASSERT_TRUE(teller);
    // The event has fired exactly once, and no frame was needed for it.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(car->Controller(), nullptr) << "an ended handler gives no controller";
    EXPECT_FALSE(System().ShowPip({10, 10, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 5.0f));
    auto again = System().ShowPip({30, 30, 0}, PipPriority::FortuneTeller, PipAnimation::Short);
    ASSERT_TRUE(again) << "equal priority replaces";
    EXPECT_EQ(teller->Controller(), nullptr);
    EXPECT_TRUE(CameraOn());
    EXPECT_DOUBLE_EQ(again->Controller()->CurrentZoomFactor(), 5);
    // The inset's camera looks at the ground point that was asked for, not at its own position.
    const engine::Vec2 ground = again->Controller()->GroundPosition();
    EXPECT_NEAR(ground.x, 30, 1e-2);
    EXPECT_NEAR(ground.y, 30, 1e-2);
}

// The hide comes after the 5 s timeout plus the 0.5 s slide in. The first show would end at 5.5 s.
// The second starts at 2 s and ends at 7.5 s, so the check at 2 + 5.4 = 7.4 s also proves that the
// first timer was dropped.
TEST_F(Pip, TwoDeparturesInARowRestartTheAutomaticHideAtFiveAndAHalfSeconds)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 5.0f));
    Seconds(2);
    ASSERT_TRUE(System().ShowPip({5, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 5.0f));
    Seconds(5.4f);
    EXPECT_TRUE(System().CurrentHandler()) << "5.4 s after the second show";
    Seconds(0.2f);
    EXPECT_FALSE(System().CurrentHandler()) << "the hide starts 5.5 s after the show";
    // The handler goes when the hide starts, but the view stays until it has slid out.
    EXPECT_TRUE(ViewOn());
    Seconds(1.05f);
    EXPECT_FALSE(ViewOn());
    EXPECT_FALSE(CameraOn()) << "the camera goes off once the view is hidden";
}

TEST_F(Pip, RefusedWhenSwitchedOffOrOnTheStrategicMap)
{
    enabled = false;
    {
        engine::ScopedMemorySink log;
        // Even the highest priority does not get past the switch in the config.
        EXPECT_FALSE(System().ShowPip({0, 0, 0}, PipPriority::DebugHighest, PipAnimation::Short, 5.0f));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "ShowPip aborted - PIP is disabled in config."));
    }
    enabled = true;
    world.View = Core::MapViewState::Global;
    // The switch is on again here, so the refusal comes from the view alone.
    EXPECT_FALSE(System().ShowPip({0, 0, 0}, PipPriority::DebugHighest, PipAnimation::Short, 5.0f));
    rig.Frame();
    EXPECT_FALSE(ViewOn());
    EXPECT_FALSE(CameraOn());
}

// With no animation the timeout is ignored: nothing is scheduled, and 8 s later, well past 5.5 s,
// the inset is still up.
TEST_F(Pip, ATimeoutWithoutAnAnimationSchedulesNoHide)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, std::nullopt, 5.0f));
    EXPECT_FALSE(System().HasPendingAutoHide());
    EXPECT_TRUE(ViewOn()) << "shown at once";
    Seconds(8);
    EXPECT_TRUE(System().CurrentHandler());
}

TEST_F(Pip, TheRenderTextureFollowsTheVideoQuality)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    // The texture is checked only after a frame, and the quality is read again on later frames.
    rig.Frame();
    auto texture = View().Texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 480);
    EXPECT_EQ(texture->Height(), 240);
    EXPECT_EQ(texture->Name, "PipRT");
    // The camera must draw into the same texture that the view displays, so both change together
    // when the quality does.
    EXPECT_EQ(pip.Camera->renderCamera->TargetTexture, texture);
    rig.Frame();
    EXPECT_EQ(View().Texture(), texture) << "reused while the quality stays";
    quality = Core::QmxVideoQuality::Low;
    rig.Frame();
    EXPECT_NE(View().Texture(), texture);
    // Both sizes keep the picture twice as wide as it is high: 480 by 240 and 272 by 136.
    EXPECT_EQ(View().Texture()->Width(), 272);
    EXPECT_EQ(View().Texture()->Height(), 136);
}

TEST_F(Pip, SwitchingToTheStrategicMapDuringTheSlideInHidesAtOnce)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 5.0f));
    // The slide in takes 0.5 s, so at 0.2 s the content is still moving.
    Seconds(0.2f);
    world.TransitionToView(Core::MapViewState::Global);
    // No frame runs after the switch, so the view, the camera and the handler must all end inside
    // the transition, with no hide animation.
    EXPECT_FALSE(ViewOn());
    EXPECT_FALSE(CameraOn());
    EXPECT_FALSE(System().CurrentHandler());
}

// The times add up frame by frame. On the way in, 15 + 16 = 31 frames are just past the 0.5 s
// slide, so clearing has only begun. On the way out, HidePip(0.3) spends 0.3 s on losing the
// signal and another 0.3 s on sliding.
TEST_F(Pip, ShowSlidesInNoisyThenClearsAndHideLosesTheSignalBeforeSlidingOut)
{
    const float hidden = ContentY();
    EXPECT_GT(hidden, 100) << "waiting above its slot";
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    EXPECT_TRUE(ViewOn());
    EXPECT_FLOAT_EQ(Static(), View().staticNoiseBad) << "no signal at first";
    Seconds(0.25f);
    EXPECT_GT(ContentY(), 1);
    EXPECT_LT(ContentY(), hidden);
    EXPECT_FLOAT_EQ(Static(), View().staticNoiseBad);
    Seconds(0.27f);
    EXPECT_NEAR(ContentY(), 0, 1e-3) << "arrived after 0.5 s";
    EXPECT_LT(Static(), View().staticNoiseBad) << "the signal clears once it has arrived";
    Seconds(0.5f);
    EXPECT_NEAR(Static(), View().staticNoiseGood, 1e-6);

    System().HidePip(0.3f);
    Seconds(0.15f);
    EXPECT_GT(Static(), View().staticNoiseGood);
    EXPECT_NEAR(ContentY(), 0, 1e-3) << "it stays while the signal goes";
    Seconds(0.17f);
    // 9 + 10 = 19 frames, or 0.32 s: the signal is gone and the slide has just begun.
    EXPECT_NEAR(Static(), View().staticNoiseBad, 1e-6);
    Seconds(0.15f);
    EXPECT_GT(ContentY(), 1) << "then slides out";
    // The camera keeps filming during the slide out and stops only with the view.
    EXPECT_TRUE(CameraOn());
    Seconds(0.2f);
    EXPECT_FALSE(ViewOn()) << "a hide of 0.3 s takes 0.6 s";
    EXPECT_FALSE(CameraOn());
}

TEST_F(Pip, ATouchOnTheInsetDismissesIt)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    // Long enough for the slide in and the clearing to finish, so the rectangle read next is the
    // resting one.
    Seconds(1.1f);
    const engine::Rect r = View().pipContent->ScreenRect();
    rig.inject.Tap({r.X + r.Width * 0.3f, r.Y + r.Height * 0.5f});
    rig.Frame(2);
    // The touch ends the handler within these two frames, while the view needs the rest of the
    // hide to disappear.
    EXPECT_FALSE(System().CurrentHandler());
    Seconds(0.65f);
    EXPECT_FALSE(ViewOn());
    EXPECT_FALSE(CameraOn());
}

TEST_F(Pip, ShowingAgainWhileSlidingOutSlidesBackFromWhereItStands)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    Seconds(1.1f);
    System().HidePip(0.3f);
    // Of this, 0.3 s goes on the signal and 0.15 s on the slide, so the content stands partway
    // out.
    Seconds(0.45f);
    const float out = ContentY();
    EXPECT_GT(out, 1);
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    rig.Frame();
    // Had the show started over from the hidden position, the content would have jumped up past
    // this point.
    EXPECT_LT(ContentY(), out + 1) << "from where it stood, back down";
    Seconds(2);
    EXPECT_TRUE(ViewOn());
    EXPECT_TRUE(CameraOn());
    EXPECT_NEAR(ContentY(), 0, 1e-3);
}

// Unlike the test before, the hide is interrupted while the signal is still fading and the content
// has not moved. Its slide out is still waiting at that moment and must be cancelled by the new
// show.
TEST_F(Pip, ShowingWhileAHideStillLosesItsSignalKeepsTheNewInset)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    Seconds(1.1f);
    System().HidePip(0.3f);
    Seconds(0.1f);
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    // The old hide would have closed the view 0.6 s after it began, so 2 s leaves ample time for
    // it to show.
    Seconds(2);
    EXPECT_TRUE(ViewOn()) << "the old hide's slide-out must not close the new inset";
    EXPECT_TRUE(CameraOn());
    EXPECT_NEAR(ContentY(), 0, 1e-3);
}

TEST_F(Pip, SequencesDriveTheInsetCameraAndUnknownOnesAreRefused)
{
    auto handler = System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short);
    ASSERT_TRUE(handler);
    engine::SceneObject& poi = rig.scene->CreateObject("Garage");
    poi.Transform().SetPosition({100, 200, 0});
    engine::SceneObject& car = rig.scene->CreateObject("Car");
    car.Transform().SetPosition({101, 200, 0});
    // The sequence is looked up by its type on the handler, then aimed at a place and a car.
    auto& sequence = handler->GetCameraAnimation<CarLeavingShortCameraAnimation>();
    sequence.Run(poi, car);
    EXPECT_FLOAT_EQ(sequence.initialCamera->ComposerScreenX, 0.3f) << "0.5 - 0.2 with the draws of this rig";
    rig.Frame();
    const engine::Vec3 eye = pip.Camera->Object().Transform().Position();
    EXPECT_NEAR(eye.x, 100, 1e-3);
    // The place is at y = 200, so the eye stands 5 units south of it.
    EXPECT_NEAR(eye.y, 195, 1e-3) << "the initial camera's offset from the place";
    Seconds(12);
    // The car stands at x = 101, so the close-up ends 1.2 units east of it.
    EXPECT_NEAR(pip.Camera->Object().Transform().Position().x, 102.2f, 1e-3) << "the last close-up of the car";

    struct Unknown final : CameraAnimationBase
    {};
    // A type the inset has no sequence for throws instead of returning an empty one.
    EXPECT_THROW(handler->GetCameraAnimation<Unknown>(), Core::ArgumentError);
}

TEST_F(Pip, PendingHidesAndFadesEndQuietlyOnceTheInsetIsGone)
{
    ASSERT_TRUE(System().ShowPip({0, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short, 1.0f));
    // The hide is due at 1.0 + 0.5 = 1.5 s, so at 1.6 s it is under way.
    Seconds(1.6f); // the automatic hide has started: a signal loss and a slide-out are pending
    pip.System->Object().DestroyImmediate();
    // The tweens belong to the rig and keep running after the inset is destroyed. Callbacks left
    // over from the hide must not touch the dead objects.
    Seconds(3);
    EXPECT_EQ(rig.scenes.Find("Pip"), nullptr);
}

TEST(PipProfiler, ReportsOneInTenWithTheInsetsFrameRate)
{
    engine::FrameClock frames;
    engine::ManualClock device;
    FakeTelemetry telemetry;
    float roll = 0.05f;
    bool withFps = true;
    // The property source and the roll capture by reference, so the later steps can change withFps
    // and roll without building a new profiler.
    PipProfiler profiler({&frames, &device, &telemetry,
                          [&] {
                              std::vector<Core::TelemetryProperty> p{{"device_name", "x"}};
                              if (withFps) p.emplace_back("fps", "0");
                              return p;
                          },
                          [&] { return roll; }});
    profiler.StartMeasurement();
    // The two clocks disagree on purpose: 120 frames would last 2 s by frame time, but the device
    // clock says 4 s. The rate is 120 / 4 = 30, so frames are counted on one clock and time is
    // taken from the other.
    for (int i = 0; i < 120; ++i)
        frames.Advance(1.0 / 60);
    device.Advance(std::chrono::milliseconds(4000));
    profiler.EndMeasurement();
    ASSERT_EQ(telemetry.Events.size(), 1u);
    EXPECT_EQ(telemetry.Events[0].first, "performance_sample_pip");
    const auto& props = telemetry.Events[0].second;
    // The fps entry is overwritten in its place, where it held 0, and the duration is added after
    // it.
    EXPECT_EQ(props[1], (Core::TelemetryProperty{"fps", "30"}));
    EXPECT_EQ(props[2], (Core::TelemetryProperty{"pip_duration", "4"}));

    roll = 0.1f;
    profiler.StartMeasurement();
    profiler.EndMeasurement();
    EXPECT_EQ(telemetry.Events.size(), 1u) << "a draw of 0.1 or more sends nothing";

    // A draw of 0 would normally report, so the missing fps property is what stops the event here
    // and logs an error.
    roll = 0;
    withFps = false;
    engine::ScopedMemorySink log;
    profiler.StartMeasurement();
    profiler.EndMeasurement();
    EXPECT_EQ(telemetry.Events.size(), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Could not find fps property in tech props."));
    profiler.EndMeasurement(); // nothing measured: nothing happens
}

} // namespace
} // namespace QMX::World
