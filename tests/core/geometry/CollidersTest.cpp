/*
 * Checks the two bridges from geometry to 2D physics: a circular probe that reports whether a spot
 * is free, and an updater that turns a mesh into a polygon collider. The fixture builds a new
 * scene for each test, and the obstacles live in it as scene objects. Each test sets up objects,
 * runs the geometry code, then reads the answer back from the physics side.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/geometry/mesh/SetPolygonCollider3D.hpp"
#include "core/geometry/sampling/CircleCollisionProbe.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace QMX::Core;

namespace {

class Colliders : public ::testing::Test
{
protected:
    engine::SceneManager scenes;
    void SetUp() override { scenes.CreateScene("Test"); }

    engine::CircleCollider2D& Obstacle(engine::Vec3 at, int layer, bool trigger = false)
    {
        auto& o = scenes.CreateObject("obstacle");
        o.SetLayer(layer);
        o.Transform().SetPosition(at);
        auto& c = o.AddComponent<engine::CircleCollider2D>();
        c.SetRadius(1);
        c.SetTrigger(trigger);
        return c;
    }
};

} // namespace

TEST_F(Colliders, ProbeSeesOnlySolidCollidersOfItsMask)
{
    Obstacle({0, 0, 0}, 3);
    Obstacle({10, 0, 0}, 4);
    Obstacle({20, 0, 0}, 3, true);
    // The mask holds bit 3 alone, so the obstacle on layer 4 must not count, and the one at x = 20
    // is ignored because it is a trigger. At x = 0.5 the probe overlaps the first obstacle:
    // distance 0.5 is less than the radii 0.5 + 1.
    CircleCollisionProbe probe(scenes, 0.5f, engine::LayerMask(1u << 3));
    ASSERT_NE(probe.Collider(), nullptr);
    EXPECT_EQ(probe.Collider()->Object().Name(), "CircleCollisionProbe (radius: 0.5)");
    struct Case
    {
        engine::Vec3 at;
        bool free;
    } const cases[] = {{{0.5f, 0, 0}, false}, {{5, 5, 0}, true}, {{10, 0, 0}, true}, {{20, 0, 0}, true}};
    for (const auto& c : cases) {
        probe.Place(c.at);
        EXPECT_EQ(probe.Test(), c.free) << c.at.x << "," << c.at.y;
    }
    probe.Dispose();
    EXPECT_EQ(probe.Collider(), nullptr);
    EXPECT_FALSE(probe.Test());
}

TEST_F(Colliders, PolygonColliderFollowsTheMeshOutline)
{
    auto& o = scenes.CreateObject("patch");
    auto& filter = o.AddComponent<engine::MeshFilter>();
    SetPolygonCollider3D::UpdatePolygonCollider2D(filter); // no mesh: warned, nothing added
    EXPECT_EQ(o.GetComponent<engine::PolygonCollider2D>(), nullptr);
    filter.Mesh = std::make_shared<engine::Mesh>();
    filter.Mesh->Vertices = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
    filter.Mesh->Indices = {0, 1, 2, 0, 2, 3};
    SetPolygonCollider3D::UpdatePolygonCollider2D(filter);
    auto* collider = o.GetComponent<engine::PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    ASSERT_EQ(collider->PathCount(), 1);
    EXPECT_EQ(collider->GetPath(0).size(), 4u);
    engine::Physics2D::SyncTransforms();
    // There is room for two hits although one is expected. The point (1, 1) lies on the diagonal
    // shared by both triangles, so a collider counted once per triangle would show up here.
    engine::Collider2D* hits[2] = {};
    EXPECT_EQ(engine::Physics2D::OverlapPoint({1, 1}, hits), 1u);
}
