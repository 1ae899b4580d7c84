// A vehicle's props and the parabolic flight: the trailer's lag in a turn and its snap past 90 degrees, the
// shake that holds still at zero distances, the highlight boxes, and the flight's time by its speed curve.

#include "core/behaviours/VehicleProps.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "core/behaviours/MovementAnimators.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace QMX::Core;

// Scene, clock and frame loop for one test. scenes stands before scene because members are
// initialised in declaration order, and the destructor's body unloads the objects while the clock
// given to their components still exists.
struct Stage
{
    engine::SceneManager scenes;
    engine::FrameClock frames;
    engine::Scene& scene = scenes.CreateScene("Main");

    // The clock moves first so that Update already sees this frame's dt.
    void Frame(double dt)
    {
        frames.Advance(dt);
        scenes.Update();
        scenes.EndOfFrame();
    }
    ~Stage() { scenes.UnloadAll(); }
};

/// A truck facing along the map's x axis with its cargo behind it, hitched at the truck's back.
struct Rig
{
    // Stands first because the members below are initialised from it, directly or through truck.
    Stage stage;
    engine::SceneObject& truck = stage.scene.CreateObject("Truck");
    engine::SceneObject& cargo = truck.AddChild("Cargo");
    engine::SceneObject& hitch = truck.AddChild("Hitch");
    LongVehicleTurning& turning = truck.AddComponent<LongVehicleTurning>(stage.frames);

    Rig()
    {
        // The cargo sits 2 units behind its pivot, so a turn about the hitch moves it sideways as
        // well as changing its heading.
        cargo.Transform().SetLocalPosition({-3, 0, 0});
        hitch.Transform().SetLocalPosition({-1, 0, 0});
        turning.Truck = &truck;
        turning.Cargo = &cargo;
        turning.pivotPoint = &hitch;
        // The parts have to be assigned before this first frame, since a component that starts
        // without them switches itself off.
        stage.Frame(0); // starts
    }
    void Turn(float degrees)
    {
        engine::Transform& t = truck.Transform();
        // Turning by -degrees about -z equals turning by +degrees about +z. The cargo is a child
        // and swings along rigidly, so the lag only shows after the next frame.
        t.SetRotation(engine::Quaternion::AngleAxis(-degrees, {0, 0, -1}) * t.Rotation());
    }
    float Trailing() const
    {
        // Signed from cargo to truck: after Turn(30), a cargo still at a heading of 5 gives 25.
        return MapHeading::DeltaAngle(MapHeading::Yaw(cargo.Transform()), MapHeading::Yaw(truck.Transform()));
    }
};

TEST(MapHeading, DeltaAngleIsTheShortWay)
{
    struct Case
    {
        // 350 to 10 is -340 the plain way and becomes 20 by adding a full circle. Half a circle
        // stays at +180, also for 540, which is 180 after one full circle is taken off.
        float a, b, delta;
    } const cases[] = {{0, 30, 30}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {90, 90, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MapHeading::DeltaAngle(c.a, c.b), c.delta) << c.a << " to " << c.b;
}

TEST(LongVehicleTurning, ATurnLeavesTheCargoLaggingAndTheLagShrinksByTheCurve)
{
    Rig rig;
    const float dt = 1.0f / 60;
    rig.Turn(30);
    rig.stage.Frame(dt);
    // At 60 frames a second the rate of 300 makes 5 degrees a frame, scaled by the curve at lag /
    // 90. A turn of 30 reads the curve at 1/3, with the whole turn still in the lag.
    const float first = 30 - rig.turning.TurningSpeedCurve.Evaluate(30.0f / 90) * 300 * dt;
    EXPECT_NEAR(rig.turning.Lag(), first, 1e-3);
    EXPECT_NEAR(rig.Trailing(), first, 1e-2) << "the cargo's heading trails the truck's by the lag";
    float lag = first;
    int frames = 0;
    // The limit of 200 ends the loop even if the lag never reaches zero; the check on frames below
    // then fails.
    while (rig.turning.Lag() != 0 && frames < 200) {
        // Worked out before the frame runs, because the component reads its curve at the lag it
        // had when the frame began.
        const float step = rig.turning.TurningSpeedCurve.Evaluate(lag / 90) * 300 * dt;
        rig.stage.Frame(dt);
        // The last step is usually larger than what is left, so the lag stops at exactly 0 and
        // does not turn negative.
        lag = lag > step ? lag - step : 0;
        EXPECT_NEAR(rig.turning.Lag(), lag, 1e-3) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(rig.turning.Lag(), 0);
    EXPECT_NEAR(rig.Trailing(), 0, 1e-2) << "caught up";
    EXPECT_LT(frames, 30);
}

TEST(LongVehicleTurning, ALagPastNinetySnapsTheCargoBackTurnedByIt)
{
    Rig rig;
    rig.Turn(120);
    rig.stage.Frame(1.0 / 60);
    EXPECT_EQ(rig.turning.Lag(), 0) << "the lag restarts";
    // The frame's own step still comes off the 120 degrees, with the curve read at 120 / 90. Lag()
    // is 0 by now although the cargo trails by this much, so here the two measures differ on
    // purpose.
    const float left = 120 - rig.turning.TurningSpeedCurve.Evaluate(120.0f / 90) * 300 / 60;
    EXPECT_NEAR(rig.Trailing(), left, 1e-2) << "back at its hitch, turned by the lag";
}

TEST(LongVehicleTurning, WithoutItsPartsItSwitchesOff)
{
    // Made before the frame that logs, so that the error reaches the sink.
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    Stage stage;
    auto& turning = stage.scene.CreateObject("Truck").AddComponent<LongVehicleTurning>(stage.frames);
    stage.Frame(0);
    EXPECT_FALSE(turning.Enabled());
    EXPECT_TRUE(log->Contains("Turning script does not have vehicle parts assigned!"));
}

// Runs the same body twice for 120 frames, two seconds, once with both distances at 0 and once at
// 3 degrees. The starting turn of 40 degrees shows that the shake is laid over the initial
// rotation and does not replace it.
TEST(VehicleShake, ZeroDistancesHoldTheBodyAndWavesMoveIt)
{
    for (const float distance : {0.0f, 3.0f}) {
        Stage stage;
        engine::SceneObject& body = stage.scene.CreateObject("Body");
        body.AddComponent<engine::MeshRenderer>();
        engine::SceneObject& box = body.AddChild("Body_Highlight");
        box.AddComponent<engine::MeshRenderer>();
        engine::SceneObject& grandchild = box.AddChild("Deep");
        grandchild.AddComponent<engine::MeshRenderer>();
        const engine::Quaternion initial = engine::Quaternion::AngleAxis(40, {0, 0, 1});
        body.Transform().SetLocalRotation(initial);
        auto& shake = body.AddComponent<VehicleShake>(stage.frames);
        shake.pitchShakeDistanceDeg = shake.rollShakeDistanceDeg = distance;
        float moved = 0;
        for (int i = 0; i < 120; ++i) {
            stage.Frame(1.0 / 60);
            const engine::Quaternion q = body.Transform().LocalRotation();
            // Zero for equal rotations, else 1 - cos(half the angle between them); fabs is needed
            // because q and -q are the same rotation. A tilt of 3 degrees gives about 0.00034, and
            // the bound of 1e-4 below stands for roughly 1.6 degrees.
            moved = std::max(moved, 1 - std::fabs(engine::Quaternion::Dot(q, initial)));
        }
        EXPECT_EQ(shake.ShakenCount(), 1u) << "its own renderer; the highlight and deeper parts are left alone";
        if (distance == 0)
            EXPECT_LT(moved, 1e-6) << "held at its initial rotation";
        else
            EXPECT_GT(moved, 1e-4) << "it swings";
        EXPECT_EQ(box.Transform().LocalRotation(), engine::Quaternion::Identity());
    }
}

// Checks the boxes made for two parts, one scaled and visible, one with its renderer off. The
// second pass turns the car by 30 degrees to show that neither the sizes nor the car's rotation
// depend on its heading.
TEST(CarHighlightSpawner, ABoxUnderEachPartAnOutlineWider)
{
    for (const float turned : {0.0f, 30.0f}) {
        Stage stage;
        engine::SceneObject& car = stage.scene.CreateObject("Car");
        const engine::Quaternion heading = engine::Quaternion::AngleAxis(turned, {0, 0, 1});
        car.Transform().SetRotation(heading);
        engine::SceneObject& body = car.AddChild("Body");
        body.Transform().SetLocalScale({4, 2, 1});
        body.AddComponent<engine::MeshFilter>().Mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box({1, 1, 1}));
        body.AddComponent<engine::MeshRenderer>();
        engine::SceneObject& wheel = car.AddChild("WheelLOD1");
        wheel.AddComponent<engine::MeshFilter>().Mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box({1, 1, 1}));
        wheel.AddComponent<engine::MeshRenderer>().SetEnabled(false);
        auto& spawner = car.AddComponent<CarHighlightSpawner>();
        spawner.highlightMaterial = std::make_shared<engine::Material>();
        stage.Frame(0);
        ASSERT_EQ(spawner.HighlightObjects().size(), 2u) << "the wheel's box comes without a level of detail to join";
        engine::SceneObject* box = body.FindChild("Body_Highlight");
        ASSERT_NE(box, nullptr);
        auto* drawn = box->GetComponent<engine::MeshRenderer>();
        // The size comes from the part's scaled box plus 1 unit on each side: 4 becomes 6 and 2
        // becomes 4.
        EXPECT_FLOAT_EQ(drawn->PropertyBlock().GetColor("_HighlightSize").r, 4 + 2);
        EXPECT_FLOAT_EQ(drawn->PropertyBlock().GetColor("_HighlightSize").g, 2 + 2);
        EXPECT_NEAR(box->Transform().Position().z, 0.5f * 0.8f, 1e-4) << "under the part";
        EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(car.Transform().Rotation(), heading)), 1, 1e-6)
            << "the car's own turn is kept";
        // World bounds lie along the axes, so they match the box only for an unturned car: at 30
        // degrees a 6 by 4 box would already span about 7.2 in x.
        if (turned == 0) {
            const engine::WorldGeometry& g = drawn->Geometry();
            EXPECT_NEAR(g.BoundsMax.x - g.BoundsMin.x, 6, 1e-3) << "the part's width and an outline each side";
            EXPECT_NEAR(g.BoundsMax.y - g.BoundsMin.y, 4, 1e-3);
            EXPECT_NEAR(g.BoundsMax.z - g.BoundsMin.z, 0.7f, 1e-3);
        }
        EXPECT_FALSE(wheel.FindChild("WheelLOD1_Highlight")->GetComponent<engine::MeshRenderer>()->Enabled())
            << "shown exactly when its part is";
    }
}

TEST(ParabolicMovementAnimator, FlightTimeFollowsTheSpeedCurve)
{
    struct Case
    {
        AnimationCurve curve;
        float integral;
        bool slowStart;
    } const cases[] = {{AnimationCurve({{0, 1}, {1, 1}}), 1, false},
                       {AnimationCurve({{0, 0, 2, 2}, {1, 2, 2, 2}}), 1, true}};
    for (const Case& c : cases) {
        Stage stage;
        engine::SceneObject& glob = stage.scene.CreateObject("Glob");
        auto& flight = glob.AddComponent<ParabolicMovementAnimator>(stage.frames);
        flight.speedOverTime = c.curve;
        flight.Initialize({0, 0, 0}, {600, 0, 0}, 300, 70);
        EXPECT_NEAR(ParabolicMovementAnimator::CurveIntegral(c.curve), c.integral, 1e-5);
        EXPECT_NEAR(flight.TotalTime(), flight.ArcLength() / 300, 1e-4);
        EXPECT_GT(flight.ArcLength(), 600) << "longer than its chord";
        flight.StartAnimation();
        // Goes null once the object is destroyed. glob and flight are plain references, so they
        // may be read only while this still holds the object.
        engine::Ref<engine::SceneObject> alive(&glob);
        float quarter = 0;
        // Two frames more than the flight needs, to leave room for rounding and for the removal at
        // the end.
        const int steps = static_cast<int>(std::ceil(flight.TotalTime() * 60)) + 2;
        for (int i = 0; i < steps && alive.Get(); ++i) {
            stage.Frame(1.0 / 60);
            // Keeps the last position within the first quarter of the time. Constant speed covers
            // about a quarter of the way by then, near 150 of 600; the rising curve covers 0.25
            // squared, about 37. The limit of 120 parts the two.
            if (alive.Get() && flight.Progress() <= 0.25f) quarter = glob.Transform().Position().x;
        }
        EXPECT_EQ(alive.Get(), nullptr) << "gone at its destination";
        if (c.slowStart)
            EXPECT_LT(quarter, 600 * 0.2f) << "a rising curve starts slow";
        else
            EXPECT_GT(quarter, 600 * 0.2f);
    }
    Stage stage;
    auto& still = stage.scene.CreateObject("Still").AddComponent<ParabolicMovementAnimator>(stage.frames);
    EXPECT_THROW(still.Initialize({1, 1, 0}, {1, 1, 0}, 10, 5), std::invalid_argument) << "nowhere to go";
    EXPECT_THROW(still.Initialize({0, 0, 0}, {1, 1, 0}, 10, 0), std::invalid_argument) << "no arc";
}

} // namespace
