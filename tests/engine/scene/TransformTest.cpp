/*
 * Tests how a Transform combines its local position, rotation and scale with those of its parents,
 * and what happens to them when an object changes parent. By default the world pose is kept and
 * the local values are recalculated; passing false to SetParent keeps the local values and lets
 * the world pose move. Results are compared with a small tolerance because they pass through float
 * arithmetic.
 */
#include "engine/scene/Transform.hpp"

#include <gtest/gtest.h>

#include "SceneFixture.hpp"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vec3;
using scenetest::SceneFixture;

namespace {

// The text in what is printed on failure, since the reported line is inside this helper and does
// not show which check called it.
void ExpectNear(Vec3 a, Vec3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Compares the rotated axes and not the four components, because a quaternion and its negation
// stand for the same rotation.
void ExpectSameRotation(Quaternion a, Quaternion b, const char* what)
{
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        ExpectNear(a * v, b * v, what);
}

} // namespace

TEST(Transform, WorldFromLocalThroughTheChain)
{
    SceneFixture f;
    auto& parent = f.scene.CreateObject("p");
    parent.Transform().SetLocalPosition({10, 0, 0});
    parent.Transform().SetLocalEulerAngles({0, 0, 90});
    parent.Transform().SetLocalScale({2, 2, 2});
    auto& child = parent.AddChild("c");
    child.Transform().SetLocalPosition({1, 0, 0});

    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about z to (0, 2, 0), then
    // moved by the parent's (10, 0, 0) to (10, 2, 0).
    ExpectNear(child.Transform().Position(), {10, 2, 0}, "scaled then rotated then moved");
    ExpectNear(child.Transform().LossyScale(), {2, 2, 2}, "scale");
    ExpectNear(child.Transform().Right(), {0, 1, 0}, "rotation inherited");

    // This is the parent's own world position, so the local offset has to come out as zero.
    child.Transform().SetPosition({10, 0, 0});
    ExpectNear(child.Transform().LocalPosition(), {0, 0, 0}, "set world position");
    const Vec3 p{3, -4, 5};
    ExpectNear(child.Transform().InverseTransformPoint(child.Transform().TransformPoint(p)), p, "round trip");
}

TEST(Transform, ReparentKeepsWorldPose)
{
    struct Case
    {
        const char* name;
        Vec3 parentPosition, parentEuler;
        // One factor for all axes: an uneven parent scale over a rotated child gives a shear,
        // which position, rotation and scale alone cannot reproduce.
        float parentScale;
        Vec3 childPosition, childEuler;
    } const cases[] = {
        {"translated parent", {5, 6, 7}, {0, 0, 0}, 1, {1, 2, 3}, {0, 0, 0}},
        {"rotated parent", {0, 0, 0}, {0, 0, 90}, 1, {1, 0, 0}, {0, 0, 30}},
        {"everything", {-3, 2, 1}, {10, 20, 30}, 2.5f, {4, -1, 2}, {40, 50, 60}},
    };
    for (const auto& c : cases) {
        SceneFixture f;
        auto& parent = f.scene.CreateObject("p");
        parent.Transform().SetPosition(c.parentPosition);
        parent.Transform().SetEulerAngles(c.parentEuler);
        parent.Transform().SetLocalScale(Vec3::One() * c.parentScale);
        auto& child = f.scene.CreateObject("c");
        child.Transform().SetPosition(c.childPosition);
        child.Transform().SetEulerAngles(c.childEuler);
        const Quaternion rotation = child.Transform().Rotation();

        child.SetParent(&parent);
        ExpectNear(child.Transform().Position(), c.childPosition, c.name);
        ExpectSameRotation(child.Transform().Rotation(), rotation, c.name);
        // Under the 2.5 parent the child's local scale has to become 0.4 for its world scale to
        // stay at one.
        ExpectNear(child.Transform().LossyScale(), Vec3::One(), c.name);

        // Without a parent, local and world values are the same, so the starting values have to
        // come back.
        child.SetParent(nullptr);
        ExpectNear(child.Transform().LocalPosition(), c.childPosition, c.name);
        ExpectNear(child.Transform().LocalScale(), Vec3::One(), c.name);
    }
}

TEST(Transform, ReparentCanKeepLocalPose)
{
    SceneFixture f;
    auto& parent = f.scene.CreateObject("p");
    parent.Transform().SetPosition({5, 0, 0});
    auto& child = f.scene.CreateObject("c");
    child.Transform().SetPosition({1, 0, 0});
    // The local (1, 0, 0) is kept and now counts from the parent at x = 5, which puts the child at
    // x = 6.
    child.SetParent(&parent, false);
    ExpectNear(child.Transform().LocalPosition(), {1, 0, 0}, "local");
    ExpectNear(child.Transform().Position(), {6, 0, 0}, "world");
}
