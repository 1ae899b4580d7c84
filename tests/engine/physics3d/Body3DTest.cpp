/*
 * Checks body components that tie scene objects to a 3D physics world, with a PhysicsScene3D on
 * the root that steps them. Control runs both ways: dynamic bodies move their objects with each
 * step, while kinematic bodies follow their objects. The fixture adds boxes under the root and
 * steps at 60 per second. Bodies enter the world when their object becomes active and leave it
 * when that is switched off or destroyed.
 */
#include "engine/physics3d/Body3D.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"

using namespace engine;

namespace {

struct World
{
    SceneManager scenes;
    SceneObject* root = nullptr;
    PhysicsScene3D* physics = nullptr;

    World()
    {
        scenes.CreateScene("T");
        root = &scenes.CreateObject("root");
        physics = &root->AddComponent<PhysicsScene3D>();
    }

    Body3D& Box(const char* name, Vec3 at, BodyKind kind = BodyKind::Dynamic, Vec3 size = {1, 1, 1})
    {
        SceneObject& o = root->AddChild(name);
        // Kept inactive until place, kind and shape are set, because the body joins the world on
        // activation and has to find them complete.
        o.SetActive(false);
        o.Transform().SetPosition(at);
        auto& b = o.AddComponent<Body3D>();
        b.Kind = kind;
        b.Shape = ShapeDesc3D::Box(size);
        o.SetActive(true);
        return b;
    }

    void Run(float seconds)
    {
        // Fractions of a step are dropped; 1.5 seconds make 90 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            physics->Step(1.0f / 60);
    }
};

} // namespace

TEST(Body3D, ObjectsFollowTheirBodiesAndStillBodiesFollowTheirObjects)
{
    World w;
    // The floor is 1 high and centred at -0.5, so its top is at 0 and a unit crate comes to rest
    // with its centre at 0.5.
    w.Box("floor", {0, -0.5f, 0}, BodyKind::Static, {20, 1, 20});
    Body3D& crate = w.Box("crate", {0, 3, 0});
    ASSERT_TRUE(crate.IsLive());
    w.Run(3);
    EXPECT_NEAR(crate.Transform().Position().y, 0.5f, 0.05f) << "the object rests where its body does";

    // Moving a kinematic body's object moves the body, and it pushes the crate.
    Body3D& paddle = w.Box("paddle", {-3, 0.5f, 0}, BodyKind::Kinematic);
    for (int i = 1; i <= 60; ++i) {
        // Slides from x = -3 to 0.5 within 60 steps. The paddle is 1 wide, so its front ends near
        // x = 1 and must have shoved the crate along.
        paddle.Transform().SetPosition({-3 + 3.5f * static_cast<float>(i) / 60, 0.5f, 0});
        w.physics->Step(1.0f / 60);
    }
    EXPECT_GT(crate.Transform().Position().x, 0.2f);

    // Placing a body by hand shows in both the object and the body at once, with no step between.
    crate.SetPose({5, 5, 5}, {});
    EXPECT_EQ(crate.Transform().Position(), (Vec3{5, 5, 5}));
    EXPECT_EQ(crate.Position(), (Vec3{5, 5, 5}));
}

TEST(Body3D, ScaledObjectsGetScaledColliders)
{
    World w;
    SceneObject& big = w.root->AddChild("big");
    big.SetActive(false);
    big.Transform().SetLocalScale({2, 3, 4});
    // Leaves the shape at its default, so the bounds expected below are those of a unit box times
    // the object's scale.
    big.AddComponent<Body3D>().Kind = BodyKind::Static;
    big.SetActive(true);
    const Bounds3D b = big.GetComponent<Body3D>()->Bounds();
    EXPECT_NEAR(b.Size().x, 2, 1e-5f);
    EXPECT_NEAR(b.Size().y, 3, 1e-5f);
    EXPECT_NEAR(b.Size().z, 4, 1e-5f);
}

TEST(Body3D, ContactsReachBothBodiesAndQueriesNameComponents)
{
    World w;
    w.Box("floor", {0, -1, 0}, BodyKind::Static, {20, 1, 20});
    Body3D& zone = w.Box("zone", {0, 0, 0}, BodyKind::Static, {4, 0.5f, 4});
    // Switched off while it becomes a trigger, so that the body is added again with the new
    // setting.
    zone.Object().SetActive(false);
    zone.IsTrigger = true;
    zone.Object().SetActive(true);
    Body3D& crate = w.Box("crate", {0, 3, 0});
    std::vector<Body3D*> zoneSaw, crateSaw;
    auto a = zone.ContactBegan.Subscribe([&](Body3D& other) { zoneSaw.push_back(&other); });
    auto b = crate.ContactBegan.Subscribe([&](Body3D& other) { crateSaw.push_back(&other); });
    // The crate falls through the zone, which as a trigger doesn't hold it up, and lands on the
    // floor. It therefore sees two contacts, the zone only one.
    w.Run(1.5f);
    EXPECT_EQ(zoneSaw, std::vector<Body3D*>{&crate});
    EXPECT_EQ(crateSaw.front(), &zone) << "the zone first, then the floor";
    EXPECT_EQ(crateSaw.size(), 2u);

    BodyHit3D hits[4];
    ASSERT_GE(w.physics->RayCastAll({0, 10, 0}, {0, -1, 0}, 100, hits), 1u);
    EXPECT_EQ(hits[0].Body, &crate);
    Body3D* near[4];
    EXPECT_GE(w.physics->OverlapSphere(crate.Position(), 0.6f, near), 1u);
}

TEST(Body3D, LeavesTheWorldWhenDisabledOrDestroyedInAnyOrder)
{
    World w;
    Body3D& crate = w.Box("crate", {0, 3, 0});
    crate.Object().SetActive(false);
    EXPECT_FALSE(crate.IsLive());
    EXPECT_EQ(w.physics->World().Count(), 0u);
    crate.Object().SetActive(true);
    EXPECT_EQ(w.physics->World().Count(), 1u);
    crate.Object().DestroyImmediate();
    EXPECT_EQ(w.physics->World().Count(), 0u);

    // The whole tree going at once, world first or bodies first, leaves nothing dangling.
    w.Box("a", {0, 1, 0});
    w.Box("b", {0, 3, 0});
    // Destroying the root takes the physics scene and its bodies down together, so neither may
    // rely on the other still being there.
    EXPECT_NO_THROW(w.root->DestroyImmediate());

    // A body without a physics scene above it is simply not simulated.
    SceneManager scenes;
    scenes.CreateScene("U");
    Body3D& loose = scenes.CreateObject("loose").AddComponent<Body3D>();
    EXPECT_FALSE(loose.IsLive());
    // Without a world to simulate it the body ignores the velocity, and reading it back gives
    // zero.
    loose.SetVelocity({1, 0, 0});
    EXPECT_EQ(loose.Velocity(), Vec3{});
}

TEST(Body3D, AStageFarOutInTheSceneSimulatesAroundItsOwnOrigin)
{
    World w;
    // Moved before any body is added. Near 100000 neighbouring floats are almost 0.008 apart, so
    // simulating in scene coordinates would be coarse; the world works relative to the root
    // instead.
    w.root->Transform().SetPosition({100000, 100000, 0});
    Body3D& floor = w.Box("floor", {100000, 99999.5f, 0}, BodyKind::Static, {20, 1, 20});
    Body3D& crate = w.Box("crate", {100000, 100003, 0});
    EXPECT_EQ(w.physics->Origin(), (Vec3{100000, 100000, 0}));
    EXPECT_NEAR(w.physics->World().Position(crate.Id()).y, 3, 1e-4f) << "kept in the stage's own units";
    w.Run(3);
    // The same rest height of 0.5 is checked more tightly here than in scene coordinates below,
    // where rounding takes up more of the tolerance.
    EXPECT_NEAR(w.physics->World().Position(crate.Id()).y, 0.5f, 0.01f);
    EXPECT_NEAR(crate.Position().y, 100000.5f, 0.02f);
    BodyHit3D hits[2];
    // The ray is given and its hit point returned in scene coordinates. The crate's top is at
    // 100000 + 1.
    ASSERT_GE(w.physics->RayCastAll({100000, 100010, 0}, {0, -1, 0}, 100, hits), 1u);
    EXPECT_EQ(hits[0].Body, &crate);
    EXPECT_NEAR(hits[0].Point.y, 100001, 0.05f);
    Body3D* near[4];
    // A radius of 0.2 around the crate's centre stays clear of the floor, 0.5 below, so just the
    // crate is found.
    EXPECT_EQ(w.physics->OverlapSphere({100000, 100000.5f, 0}, 0.2f, near), 1u);
    EXPECT_EQ(near[0], &crate);
    (void)floor;
}
