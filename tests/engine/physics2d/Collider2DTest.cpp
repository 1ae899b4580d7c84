/*
 * Checks that collider components carry their scene object's place, scale, layer and active state
 * into the physics world behind the static Physics2D calls. A moved transform reaches that world
 * only with SyncTransforms, while switching the object off or on shows in the next query.
 */
#include "engine/physics2d/Collider2D.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"

using namespace engine;

TEST(Collider2D, FollowsItsObjectAfterSyncAndLeavesWithIt)
{
    SceneManager scenes;
    scenes.CreateScene("T");
    SceneObject& o = scenes.CreateObject("plot");
    o.SetLayer(17);
    auto& circle = o.AddComponent<CircleCollider2D>();
    circle.SetRadius(2);
    Collider2D* out[4];
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}, out), 1u);
    EXPECT_EQ(out[0], &circle);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}, out, {LayerBit(10)}), 0u) << "layer 17 is not in the mask";

    o.Transform().SetPosition({50, 0, 0});
    o.Transform().SetLocalScale({2, 1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}, out), 1u) << "not moved until synced";
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}, out), 0u);
    // The radius 2 times the larger scale 2 gives 4, so the circle around x = 50 reaches 54;
    // unscaled it would end at 52.
    EXPECT_EQ(Physics2D::OverlapPoint({53.5f, 0}, out), 1u) << "the radius grows with the larger scale";

    o.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({50, 0}, out), 0u);
    o.SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({50, 0}, out), 1u);
    o.DestroyImmediate();
    // The world is reached through static calls, so a collider left behind here would still be in
    // it for later tests.
    EXPECT_EQ(Physics2D::World().Count(), 0u);
}

TEST(Collider2D, RayFromAboveFindsTheTappedObject)
{
    SceneManager scenes;
    scenes.CreateScene("T");
    SceneObject& car = scenes.CreateObject("car");
    car.AddComponent<BoxCollider2D>().SetSize({2, 1});
    car.Transform().SetPosition({5, 5, 0});
    Physics2D::SyncTransforms();
    RayHit2D hits[4];
    // The ray runs straight along z and crosses the car's depth 0 at (5,5), the centre of its box.
    const std::size_t n = Physics2D::GetRayIntersectionAll({{5, 5, -100}, {0, 0, 1}}, 100000, hits);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(Physics2D::ColliderOf(hits[0].Collider)->Object().Name(), "car");
}
