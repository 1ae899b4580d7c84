/*
 * Checks the scene helpers: arcs, sprite tags, child lookup, weighted picks, orientation and
 * camera projection. Vector results go through ExpectNear, because rotations and curves round. The
 * lookup and camera tests build a small scene of their own through SceneManager, while the
 * projection test compares the helper with the camera's own WorldToScreenPoint. Up is negative z
 * in the arc tests, and the orientation tests convert between that world and the engine's forward
 * axis.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/geometry/scene/ArcGenerator.hpp"
#include "core/geometry/scene/CameraFOVController.hpp"
#include "core/geometry/scene/CameraUtils.hpp"
#include "core/geometry/scene/OrientationUtility.hpp"
#include "core/geometry/scene/TemplatePool.hpp"
#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/geometry/scene/TransformExtension.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace QMX::Core;
using engine::Vec3;

namespace {
// Compares each component on its own, so the tolerance is per axis, not a distance. A failure is
// reported inside this helper, and the calling test carries on.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(ArcGenerator, LevelArcsBulgeTowardsWorldUp)
{
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    // The height of 3 is reached halfway, at t = 0.5, and points to negative z; t = 0 and t = 1
    // give back the end points.
    ExpectNear(ArcGenerator::SampleParabola(a, b, 3, 0.5f), {5, 0, -3});
    ExpectNear(ArcGenerator::SampleParabola(a, b, 3, 0), a);
    ExpectNear(ArcGenerator::SampleParabola(a, b, 3, 1), b);
    // Resolution counts points, not segments, and values below 3 are raised to 3: both ends and
    // the peak.
    for (int resolution : {0, 1, 2, 3}) {
        const auto arc = ArcGenerator::GenerateArc(a, b, 3, resolution);
        ASSERT_EQ(arc.size(), 3u) << resolution;
        ExpectNear(arc[0], a);
        ExpectNear(arc[1], {5, 0, -3});
        ExpectNear(arc[2], b);
    }
    EXPECT_EQ(ArcGenerator::GenerateArc(a, b, 3, 10).size(), 10u);
}

TEST(ArcGenerator, SlopedArcsLiftPerpendicularToTheTravel)
{
    const Vec3 a{0, 0, 0}, b{10, 0, -10};
    const Vec3 mid = ArcGenerator::SampleParabola(a, b, 2, 0.5f);
    // (5, 0, -5) is the middle of the straight line, so offset is the lift alone: as long as the
    // height, and at a right angle to the travel.
    const Vec3 offset = mid - Vec3{5, 0, -5};
    EXPECT_NEAR(offset.Length(), 2, 1e-4);
    EXPECT_NEAR(Vec3::Dot(offset, b - a), 0, 1e-4);
}

TEST(TextSpriteUtils, SpriteTags)
{
    EXPECT_EQ(TextSpriteUtils::BuildSpriteTag("Icons", "coin"), "<sprite=\"Icons\" color=#FFFFFFFF name=coin>");
    EXPECT_EQ(TextSpriteUtils::BuildSpriteTag("Icons", "coin", {1, 0, 0, 1}),
              "<sprite=\"Icons\" color=#FF0000FF name=coin>");
}

TEST(TransformExtension, LookupsAndDeletion)
{
    engine::SceneManager scenes;
    scenes.CreateScene("Test");
    auto& root = scenes.CreateObject("root");
    auto& first = root.AddChild("first");
    first.AddChild("target").SetTag("grandchild");
    root.AddChild("second");
    root.AddChild("target").SetTag("child");
    // A breadth-first search would reach root's own "target" first and return "child".
    EXPECT_EQ(TransformExtension::FindRecursive(root, "target")->Tag(), "grandchild"); // pre-order
    EXPECT_EQ(
        TransformExtension::FirstChildOrDefault(root, [](const engine::SceneObject& o) { return o.Name() == "target"; })
            ->Tag(),
        "grandchild");
    EXPECT_EQ(TransformExtension::FindRecursive(root, "missing"), nullptr);
    auto& leaf = scenes.CreateObject("leaf");
    // The predicate accepts everything, so nullptr shows that the starting object itself is not a
    // candidate.
    EXPECT_EQ(TransformExtension::FirstChildOrDefault(leaf, [](const engine::SceneObject&) { return true; }), nullptr);
    TransformExtension::DeleteAllChildren(root, true);
    EXPECT_EQ(root.ChildCount(), 0u);
}

namespace {
// Stands in for the real generator to count draws; it returns the middle of the range, such as 2
// for 0..5.
struct CountingRng
{
    int draws = 0;
    int32_t NextInt(int32_t lo, int32_t hi)
    {
        ++draws;
        return lo + (hi - lo) / 2;
    }
};
} // namespace

TEST(TemplatePool, PicksByWeight)
{
    CountingRng rng;
    EXPECT_EQ(TemplatePool<int>().GetRandomElement(rng), std::nullopt);
    // An empty pool must return before drawing, so that it leaves the sequence of a seeded
    // generator untouched.
    EXPECT_EQ(rng.draws, 0);
    TemplatePool<int> pool({{10, 0}, {20, 5}});
    RandomGenerator real(2);
    // Weight 0 takes 10 out of the running, so every pick has to be 20.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pool.GetRandomElement(real), 20);
    TemplatePoolElement<int> e(1, 1);
    e.UpdateDebugLabel(4);
    // A weight of 1 out of a total of 4 is shown as 25 percent.
    EXPECT_EQ(e.CalculatedChance(), "25.00 %");
}

TEST(OrientationUtility, LookRotationAndConversions)
{
    const auto q = OrientationUtility::LookRotation({1, 0, 0}, {0, 1, 0});
    ExpectNear(q * Vec3{0, 0, 1}, {1, 0, 0});
    ExpectNear(q * Vec3{0, 1, 0}, {0, 1, 0});
    // Engine forward (0, 0, 1) turned to the map's conventions.
    ExpectNear(OrientationUtility::EngineOrientationToQMXWorld(Vec3{0, 0, 1}), {0, 1, 0});
    const auto look = OrientationUtility::LookAtWithQMXOrientation({1, 0, 0});
    // The local y axis ends up pointing away from the given direction, not along it.
    ExpectNear(look * Vec3{0, 1, 0}, {-1, 0, 0});
}

TEST(CameraUtils, ProjectionAndViewportTests)
{
    engine::Screen::SetSize(800, 600);
    engine::SceneManager scenes;
    scenes.CreateScene("Test");
    auto& obj = scenes.CreateObject("camera");
    auto& cam = obj.AddComponent<engine::Camera>();
    obj.Transform().SetPosition({0, 0, -10});
    const Vec3 ahead{1, 2, 0};
    const auto p = CameraUtils::WorldToScreenPointProjected(cam, ahead);
    EXPECT_EQ(p, cam.WorldToScreenPoint(ahead).xy());
    const Vec3 onPlane{1, 2, -10}; // d = 0: projected unchanged
    EXPECT_EQ(CameraUtils::WorldToScreenPointProjected(cam, onPlane), cam.WorldToScreenPoint(onPlane).xy());
    const Vec3 behind{1, 2, -20};
    // The point is 10 behind the camera plane and is pushed forward by 10.1, to z = -9.9, just 0.1
    // in front. Projected from behind, a perspective camera would mirror it.
    const Vec3 moved = behind + Vec3{0, 0, 1} * (1.01f * 10);
    EXPECT_EQ(CameraUtils::WorldToScreenPointProjected(cam, behind), cam.WorldToScreenPoint(moved).xy());
    EXPECT_TRUE(CameraUtils::IsScreenPointInViewport(cam, {400, 300, 0}, 0));
    EXPECT_FALSE(CameraUtils::IsScreenPointInViewport(cam, {900, 300, 0}, 0));
    // 900 / 800 = 1.125, so the point is 0.125 of the width past the right edge: outside with
    // margin 0, inside with 0.2.
    EXPECT_TRUE(CameraUtils::IsScreenPointInViewport(cam, {900, 300, 0}, 0.2f));
    EXPECT_FLOAT_EQ(CameraFOVController::FieldOfViewFor(800, 600, 800.0f / 600), 60.0f);
    // On a portrait screen the tangent of the half angle is divided by the aspect, which keeps the
    // horizontal view at 60 degrees: tan 30 / 0.75 is about 0.77, so the vertical view is about
    // 75.2 degrees.
    EXPECT_NEAR(CameraFOVController::FieldOfViewFor(600, 800, 0.75f),
                2 * std::atan(std::tan(M_PI / 6) / 0.75) * 180 / M_PI, 1e-3);
}
