/*
 * Runs PhysicsWorld3D through its public calls and checks the results by number: falling and
 * resting, fixed steps, pushes, ray and sphere queries, triggers, kinematic bodies, bounds and
 * refused input. Each test builds its own world, adds bodies from a BodyDesc and keeps the BodyId
 * that Add returns for later calls. Time moves only through StepOnce, RunFor or Step, and contact
 * handlers are subscribed before the steps whose events they collect. Worlds built with zero
 * gravity keep falling out of the numbers.
 */
#include "engine/physics3d/PhysicsWorld3D.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The size is the full edge length, not half of it: a size of 2 centred on x = 1 spans 0 to 2.
// Fields not set here keep BodyDesc's defaults.
BodyDesc Box(Vec3 at, Vec3 size = {1, 1, 1}, BodyKind kind = BodyKind::Dynamic)
{
    BodyDesc d;
    d.Shape = ShapeDesc3D::Box(size);
    d.Kind = kind;
    d.Position = at;
    return d;
}

/// A floor whose top is at y = 0.
BodyId Floor(PhysicsWorld3D& w)
{
    // One unit thick and centred at -0.5, so the top face lies at 0 and a unit box rests with its
    // centre at 0.5.
    return w.Add(Box({0, -0.5f, 0}, {50, 1, 50}, BodyKind::Static));
}

void RunFor(PhysicsWorld3D& w, float seconds)
{
    // The cast drops a part step: 0.5 seconds gives 30 steps, and anything under 1/60 gives none.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
        w.StepOnce();
}

} // namespace

TEST(PhysicsWorld3D, BodiesFallAndComeToRestOnTheFloor)
{
    PhysicsWorld3D w;
    Floor(w);
    const BodyId crate = w.Add(Box({0, 5, 0}));
    w.StepOnce();
    EXPECT_LT(w.Velocity(crate).y, 0) << "gravity pulls at once";
    RunFor(w, 4);
    EXPECT_NEAR(w.Position(crate).y, 0.5f, 0.05f) << "rests on the floor's top";
    EXPECT_LT(w.Velocity(crate).Length(), 0.05f);

    // A stack of four settles without sinking into itself.
    PhysicsWorld3D stack;
    Floor(stack);
    std::vector<BodyId> crates;
    // Unit crates start 1.05 apart, so gaps of 0.05 have to close. The fourth starts at 3.65 and
    // should settle near 3.5.
    for (int i = 0; i < 4; ++i)
        crates.push_back(stack.Add(Box({0, 0.5f + 1.05f * static_cast<float>(i), 0})));
    RunFor(stack, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(stack.Position(crates[static_cast<std::size_t>(i)]).y, 0.5f + static_cast<float>(i), 0.08f)
            << "crate " << i;
}

TEST(PhysicsWorld3D, StepsInFixedStepsAndCarriesTheRest)
{
    struct Case
    {
        float dt;
        int steps;
    };
    PhysicsWorld3D w;
    int total = 0;
    // The cases share one world, so their order matters. Half a step runs nothing, the next half
    // completes it; 2.5 steps run 2 and leave the half that the following case uses. Zero,
    // negative and NAN times add nothing, which leaves 1 + 1 + 2 + 1 = 5.
    for (const Case c : {Case{1.0f / 60, 1}, Case{0.5f / 60, 0}, Case{0.5f / 60, 1}, Case{2.5f / 60, 2},
                         Case{0.5f / 60, 1}, Case{0, 0}, Case{-1, 0}, Case{NAN, 0}}) {
        const int n = w.Step(c.dt);
        EXPECT_EQ(n, c.steps) << "dt " << c.dt * 60 << " steps";
        total += n;
    }
    // Ten seconds would be 600 steps.
    EXPECT_EQ(w.Step(10), PhysicsWorld3D::kMaxStepsPerCall) << "a stall runs a bounded number of steps";
    // A millisecond is far less than a step, so one step at most can come from a carried fraction;
    // more would mean that the stall's time was kept.
    EXPECT_LE(w.Step(0.001f), 1) << "and drops the rest of its time";
    EXPECT_EQ(total, 5);
}

TEST(PhysicsWorld3D, ImpulsesAndVelocityChangesMoveBodies)
{
    PhysicsWorld3D w({0, 0, 0});
    BodyDesc heavy = Box({0, 0, 0});
    heavy.Mass = 4;
    const BodyId a = w.Add(heavy);
    const BodyId b = w.Add(Box({10, 0, 0}));
    // 8 / 4 gives a speed of 2, which one second turns into 2 units of travel.
    w.AddImpulse(a, {8, 0, 0});
    w.AddVelocityChange(b, {0, 3, 0});
    EXPECT_FLOAT_EQ(w.Velocity(a).x, 2) << "an impulse is divided by the mass";
    EXPECT_FLOAT_EQ(w.Velocity(b).y, 3) << "a velocity change is not";
    RunFor(w, 1);
    EXPECT_NEAR(w.Position(a).x, 2, 0.05f);
    EXPECT_NEAR(w.Position(b).y, 3, 0.05f);

    w.AddAngularVelocityChange(b, {0, 1, 0});
    EXPECT_NEAR(w.AngularVelocity(b).y, 1, 1e-5f);

    // An explosion pushes away from its centre, less with distance, and not past its radius.
    PhysicsWorld3D e({0, 0, 0});
    const BodyId near = e.Add(Box({1, 0, 0}));
    const BodyId far = e.Add(Box({3, 0, 0}));
    // The box's nearest face is at z = 5.5, so even its edge is outside the radius of 5.
    const BodyId out = e.Add(Box({0, 0, 6}));
    for (BodyId id : {near, far, out})
        e.AddExplosionImpulse(id, 20, {0, 0, 0}, 5, 1);
    EXPECT_GT(e.Velocity(near).x, e.Velocity(far).x);
    EXPECT_GT(e.Velocity(far).x, 0);
    EXPECT_GT(e.Velocity(near).y, 0) << "the upwards modifier lifts";
    EXPECT_EQ(e.Velocity(out).Length(), 0) << "beyond the radius";

    // Static bodies ignore pushes.
    const BodyId wall = e.Add(Box({0, 10, 0}, {1, 1, 1}, BodyKind::Static));
    e.AddImpulse(wall, {5, 0, 0});
    e.AddVelocityChange(wall, {5, 0, 0});
    EXPECT_EQ(e.Velocity(wall).Length(), 0);
}

TEST(PhysicsWorld3D, GravityMassAndDragCanChangeWhileRunning)
{
    PhysicsWorld3D w;
    const BodyId floating = w.Add(Box({0, 10, 0}));
    w.SetUseGravity(floating, false);
    RunFor(w, 1);
    EXPECT_FLOAT_EQ(w.Position(floating).y, 10) << "without gravity it hangs";
    w.SetUseGravity(floating, true);
    RunFor(w, 0.5f);
    EXPECT_LT(w.Position(floating).y, 10);

    w.SetMass(floating, 0.05f);
    EXPECT_NEAR(w.Mass(floating), 0.05f, 1e-6f);
    // Zero is refused here just as Add refuses it in a description.
    EXPECT_THROW(w.SetMass(floating, 0), std::invalid_argument);

    // Drag takes drag x step of the velocity each step.
    PhysicsWorld3D d({0, 0, 0});
    const BodyId slowed = d.Add(Box({0, 0, 0}));
    d.SetDrag(slowed, 6);
    d.SetVelocity(slowed, {10, 0, 0});
    d.StepOnce();
    // One step takes 6 / 60, a tenth, of the speed: 10 becomes 9.
    EXPECT_NEAR(d.Velocity(slowed).x, 10 * (1 - 6.0f / 60), 0.02f);
    EXPECT_FLOAT_EQ(d.Drag(slowed), 6);
}

TEST(PhysicsWorld3D, RayCastsHitNearestFirstAndKeepToTheirMask)
{
    PhysicsWorld3D w;
    BodyDesc farBox = Box({0, 0, 10});
    farBox.Layer = 3;
    const BodyId nearBox = w.Add(Box({0, 0, 5}));
    const BodyId farId = w.Add(farBox);
    w.Add(Box({5, 0, 5})); // off the ray

    RayHit3D hits[4];
    // The returned count says how many entries were filled, nearest first. The near box is centred
    // at 5 with its face at 4.5, and the normal points back at the ray's start.
    ASSERT_EQ(w.RayCastAll({0, 0, 0}, {0, 0, 1}, 100, hits), 2u);
    EXPECT_EQ(hits[0].Body, nearBox);
    EXPECT_NEAR(hits[0].Distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].Point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].Normal.z, -1, 1e-3f);
    EXPECT_EQ(hits[1].Body, farId);

    // The count never exceeds the buffer, so a result of 1 here does not mean that only one body
    // was hit.
    EXPECT_EQ(w.RayCastAll({0, 0, 0}, {0, 0, 1}, 100, std::span<RayHit3D>(hits, 1)), 1u) << "buffer-bound";
    EXPECT_EQ(w.RayCastAll({0, 0, 0}, {0, 0, 1}, 4, hits), 0u) << "short of the nearest";
    EXPECT_EQ(w.RayCastAll({0, 0, 0}, {0, 0, 1}, 100, hits, 1u << 3), 1u);
    EXPECT_EQ(hits[0].Body, farId) << "layer 3 only";
    EXPECT_EQ(w.RayCastAll({0, 0, 0}, {0, 0, 0}, 100, hits), 0u) << "no direction";
    // This has to run before the mesh is added, because the mesh lies above the origin and would
    // be hit.
    EXPECT_FALSE(w.RayCast({0, 0, 0}, {0, 1, 0}, 100));

    // A triangle mesh reports one hit, its nearest triangle's.
    std::vector<Vec3> v{{-5, 2, -5}, {5, 2, -5}, {5, 2, 5}, {-5, 2, 5}, {-5, 3, -5}, {5, 3, -5}, {5, 3, 5}};
    BodyDesc surface;
    surface.Kind = BodyKind::Static;
    // Two triangles form a square at y = 2 and a third lies at y = 3. The ray at x = 1, z = 0
    // crosses both heights, and stays off the diagonal shared by the square's triangles.
    surface.Shape = ShapeDesc3D::Mesh(v, {0, 1, 2, 0, 2, 3, 4, 5, 6});
    surface.QueryOnly = true;
    const BodyId mesh = w.Add(surface);
    ASSERT_EQ(w.RayCastAll({1, -1, 0}, {0, 1, 0}, 100, hits), 1u);
    EXPECT_EQ(hits[0].Body, mesh);
    EXPECT_NEAR(hits[0].Point.y, 2, 1e-3f);
}

TEST(PhysicsWorld3D, QueryOnlyBodiesAreSeenButNeverTouched)
{
    PhysicsWorld3D w;
    Floor(w);
    BodyDesc shelf = Box({0, 2, 0}, {4, 0.2f, 4}, BodyKind::Static);
    shelf.QueryOnly = true;
    const BodyId surface = w.Add(shelf);
    const BodyId crate = w.Add(Box({0, 4, 0}));
    int contacts = 0;
    // The shelf is looked for on both sides of the pair, so the check does not depend on the order
    // in which the event names the bodies.
    auto sub = w.ContactBegan.Subscribe([&](BodyId a, BodyId b) { contacts += a == surface || b == surface; });
    RunFor(w, 3);
    EXPECT_NEAR(w.Position(crate).y, 0.5f, 0.05f) << "fell through the query-only shelf";
    EXPECT_EQ(contacts, 0);
    EXPECT_TRUE(w.RayCast({0, 10, 0}, {0, -1, 0}, 100)) << "rays still find it";
}

TEST(PhysicsWorld3D, SphereOverlapsFindBodiesInTheOrderAdded)
{
    PhysicsWorld3D w({0, 0, 0});
    // The box on the right is added first, and both are equally far from the centre, so only the
    // order of adding explains the expected result.
    const BodyId b = w.Add(Box({1.2f, 0, 0}));
    const BodyId a = w.Add(Box({-1.2f, 0, 0}));
    w.Add(Box({5, 0, 0}));
    BodyId out[8];
    ASSERT_EQ(w.OverlapSphere({0, 0, 0}, 1, out), 2u);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 0.5f, out), 0u) << "the boxes start 0.7 away";
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1, std::span<BodyId>(out, 1)), 1u);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1, out, 1u << 4), 0u) << "none on layer 4";
}

TEST(PhysicsWorld3D, TriggersReportWhatEntersAndLeavesWithoutPushing)
{
    PhysicsWorld3D w;
    Floor(w);
    // The zone spans y from 0 to 2, so the crate comes to rest inside it and no contact may have
    // ended by then.
    BodyDesc zone = Box({0, 1, 0}, {3, 2, 3}, BodyKind::Static);
    zone.IsTrigger = true;
    const BodyId trigger = w.Add(zone);
    const BodyId crate = w.Add(Box({0, 6, 0}));
    std::vector<std::pair<BodyId, BodyId>> began, ended;
    auto s1 = w.ContactBegan.Subscribe([&](BodyId a, BodyId b) { began.push_back({a, b}); });
    auto s2 = w.ContactEnded.Subscribe([&](BodyId a, BodyId b) { ended.push_back({a, b}); });
    RunFor(w, 3);
    EXPECT_NEAR(w.Position(crate).y, 0.5f, 0.05f) << "passes through the trigger to the floor";
    // Matches a pair in either order.
    const auto has = [](const auto& list, BodyId x, BodyId y) {
        for (const auto& [a, b] : list)
            if ((a == x && b == y) || (a == y && b == x)) return true;
        return false;
    };
    EXPECT_TRUE(has(began, trigger, crate));
    EXPECT_TRUE(ended.empty());
    int beganOnce = 0;
    // Counts any pair naming the trigger, so a report for the floor, whose top the zone touches,
    // would also break the expected 1.
    for (const auto& [a, b] : began)
        beganOnce += (a == trigger || b == trigger);
    EXPECT_EQ(beganOnce, 1) << "entering is reported once";

    // At x = 20 the crate has left the zone but is still over the floor, which reaches to 25. The
    // end of the contact is reported by the step that follows, not by SetPose.
    w.SetPose(crate, {20, 0.5f, 0}, {});
    w.StepOnce();
    EXPECT_TRUE(has(ended, trigger, crate));

    // A body removed inside a handler is gone, and nothing reaches its handle afterwards.
    w.SetPose(crate, {0, 1, 0}, {});
    auto s3 = w.ContactBegan.Subscribe([&](BodyId, BodyId) {
        // The check keeps the handler harmless if another contact is reported after the crate has
        // gone.
        if (w.Contains(crate)) w.Remove(crate);
    });
    w.StepOnce();
    EXPECT_FALSE(w.Contains(crate));
    EXPECT_NO_THROW(RunFor(w, 0.2f));
}

TEST(PhysicsWorld3D, KinematicBodiesPushDynamicOnes)
{
    PhysicsWorld3D w;
    Floor(w);
    const BodyId crate = w.Add(Box({0, 0.5f, 0}));
    const BodyId pusher = w.Add(Box({-2, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic));
    for (int i = 1; i <= 60; ++i) {
        // The pusher moves 0.05 a step, from -2 to 1. Its right face reaches the crate's left
        // face, at -0.5, after 20 steps and pushes for the rest.
        w.SetPose(pusher, {-2 + 3.0f * static_cast<float>(i) / 60, 0.5f, 0}, {});
        w.StepOnce();
    }
    EXPECT_GT(w.Position(crate).x, 0.4f);
    EXPECT_NEAR(w.Position(pusher).x, 1, 1e-4f) << "not pushed back";

    // Two kinematic bodies, one a trigger, notice each other.
    BodyDesc sensor = Box({5, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
    sensor.IsTrigger = true;
    const BodyId trigger = w.Add(sensor);
    bool met = false;
    // Only the pair of trigger and pusher counts, since the crate pushed ahead may enter the
    // sensor first.
    auto sub = w.ContactBegan.Subscribe(
        [&](BodyId a, BodyId b) { met |= (a == trigger && b == pusher) || (a == pusher && b == trigger); });
    for (int i = 1; i <= 30; ++i) {
        // Carries on from x = 1, where the first loop stopped. The two unit boxes overlap once x
        // passes 4, at step 23.
        w.SetPose(pusher, {1 + 4.0f * static_cast<float>(i) / 30, 0.5f, 0}, {});
        w.StepOnce();
    }
    EXPECT_TRUE(met);
}

TEST(PhysicsWorld3D, BoundsAreExactAndFollowRotation)
{
    PhysicsWorld3D w({0, 0, 0});
    const BodyId box = w.Add(Box({1, 2, 3}, {2, 4, 6}));
    Bounds3D b = w.Bounds(box);
    EXPECT_NEAR(b.Min.x, 0, 1e-5f);
    EXPECT_NEAR(b.Max.z, 6, 1e-5f);
    // Turning the 2 x 4 x 6 box about y leaves its height alone, so only the x and z sizes trade
    // places.
    w.SetPose(box, {0, 0, 0}, Quaternion::AngleAxis(90, {0, 1, 0}));
    b = w.Bounds(box);
    EXPECT_NEAR(b.Size().x, 6, 1e-4f) << "a quarter turn swaps x and z";
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
}

TEST(PhysicsWorld3D, RefusesWhatItCannotSimulate)
{
    struct Case
    {
        const char* name;
        BodyDesc desc;
    };
    BodyDesc zeroMass = Box({});
    zeroMass.Mass = 0;
    BodyDesc flat = Box({}, {1, 0, 1});
    BodyDesc movingMesh;
    // The triangle itself is valid and Kind is left at its default, so the refusal is not about
    // the indices.
    movingMesh.Shape = ShapeDesc3D::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    BodyDesc brokenMesh;
    brokenMesh.Kind = BodyKind::Static;
    // One vertex, but the indices name vertices 1 and 2 as well.
    brokenMesh.Shape = ShapeDesc3D::Mesh({{0, 0, 0}}, {0, 1, 2});
    BodyDesc badLayer = Box({});
    // Layers are picked by a bit, 1u << layer, which leaves 0 to 31 as the usable range.
    badLayer.Layer = 32;
    BodyDesc nowhere = Box({NAN, 0, 0});
    PhysicsWorld3D w;
    for (const Case& c :
         {Case{"zero mass", zeroMass}, Case{"flat box", flat}, Case{"moving mesh", movingMesh},
          Case{"mesh past its vertices", brokenMesh}, Case{"layer 32", badLayer}, Case{"no position", nowhere}})
        EXPECT_THROW(w.Add(c.desc), std::invalid_argument) << c.name;
    // A refused Add must leave nothing behind.
    EXPECT_EQ(w.Count(), 0u);
    // Reading an unknown handle throws, while removing one does nothing.
    EXPECT_THROW(w.Position(BodyId{99}), std::out_of_range);
    EXPECT_NO_THROW(w.Remove(BodyId{99})) << "removing twice is harmless";
}
