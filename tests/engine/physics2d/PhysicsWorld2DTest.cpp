/*
 * Checks the 2D physics world without scenes: shapes are added as descriptions, and points,
 * circles, rays or other colliders are tested against them. Queries write ids into a buffer of the
 * caller's and return how many they wrote, in the order of adding, or by depth first for rays.
 * Tables of small cases cover the shapes, while long polygons and the box tree are compared with
 * plain reference code on random input.
 */
#include "engine/physics2d/PhysicsWorld2D.hpp"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Corners run counter-clockwise from the lower left. The argument is half the side, so Square(2)
// is 4 wide.
std::vector<Vec2> Square(float half, Vec2 c = {})
{
    return {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}};
}

// Builds a description from a shape; unless told otherwise it is unmoved, unscaled, on layer 0 and
// not a trigger.
ColliderDesc At(ShapeDesc shape, Pose2D pose = {}, int layer = 0, bool trigger = false)
{
    ColliderDesc d;
    d.Shape = std::move(shape);
    d.Pose = pose;
    d.Layer = layer;
    d.IsTrigger = trigger;
    return d;
}

std::vector<ColliderId> PointHits(const PhysicsWorld2D& w, Vec2 p, const QueryFilter& f = {})
{
    // The buffer needs its size before the query, which fills what is there and doesn't grow it.
    // The returned count then trims it; hits beyond 16 would be lost.
    std::vector<ColliderId> out(16);
    out.resize(w.OverlapPoint(p, out, f));
    return out;
}

} // namespace

TEST(PhysicsWorld2D, PointInEachShape)
{
    struct Case
    {
        const char* name;
        ColliderDesc desc;
        Vec2 point;
        bool inside;
    };
    // Turned by 45 degrees, the 2 by 2 box reaches about 1.41 along x. So (11.3, 0) is inside,
    // while (10.9, 0.9), inside the unturned box, is now outside.
    const Pose2D rotated{{10, 0}, 45, {1, 1}, 0};
    // Uneven scale: a circle takes the larger factor and gets radius 2, while a 2 by 2 box becomes
    // 4 wide and 1 high.
    const Pose2D scaled{{0, 0}, 0, {2, 0.5f}, 0};
    // Rims and edges count as inside, and a second polygon ring cuts a hole. The circle's outside
    // point (0.8, 0.8) lies within its bounding box but about 1.13 from the centre. The end cap
    // point is about 0.42 beyond the edge's end, within the radius 0.5.
    const Case cases[] = {
        {"circle centre", At(ShapeDesc::Circle(1)), {0, 0}, true},
        {"circle rim", At(ShapeDesc::Circle(1)), {1, 0}, true},
        {"circle outside", At(ShapeDesc::Circle(1)), {0.8f, 0.8f}, false},
        {"circle scaled by larger axis", At(ShapeDesc::Circle(1), scaled), {1.9f, 0}, true},
        {"circle offset", At(ShapeDesc::Circle(1, {5, 0})), {5.5f, 0}, true},
        {"box rotated corner gone", At(ShapeDesc::Box({2, 2}), rotated), {10.9f, 0.9f}, false},
        {"box rotated tip", At(ShapeDesc::Box({2, 2}), rotated), {11.3f, 0}, true},
        {"box scaled", At(ShapeDesc::Box({2, 2}), scaled), {1.9f, 0.4f}, true},
        {"box scaled outside", At(ShapeDesc::Box({2, 2}), scaled), {0, 0.6f}, false},
        {"polygon with hole: ring", At(ShapeDesc::Polygon({Square(2), Square(1)})), {1.5f, 0}, true},
        {"polygon with hole: hole", At(ShapeDesc::Polygon({Square(2), Square(1)})), {0, 0}, false},
        {"polygon edge counts", At(ShapeDesc::Polygon({Square(2)})), {2, 0}, true},
        {"edge with radius near", At(ShapeDesc::Edge({{0, 0}, {10, 0}}, 0.5f)), {5, 0.4f}, true},
        {"edge with radius far", At(ShapeDesc::Edge({{0, 0}, {10, 0}}, 0.5f)), {5, 0.6f}, false},
        {"edge end cap", At(ShapeDesc::Edge({{0, 0}, {10, 0}}, 0.5f)), {10.3f, 0.3f}, true},
    };
    for (auto const& c : cases) {
        // A new world for each case, so that a hit can only come from the shape under test.
        PhysicsWorld2D w;
        w.Add(c.desc);
        EXPECT_EQ(PointHits(w, c.point).size(), c.inside ? 1u : 0u) << c.name;
    }
}

TEST(PhysicsWorld2D, MasksTriggersAndCaps)
{
    PhysicsWorld2D w;
    const ColliderId a = w.Add(At(ShapeDesc::Circle(1), {}, 10));
    const ColliderId b = w.Add(At(ShapeDesc::Circle(1), {}, 18, true));
    const ColliderId c = w.Add(At(ShapeDesc::Circle(1), {}, 16));
    EXPECT_EQ(PointHits(w, {0, 0}), (std::vector<ColliderId>{a, b, c}));
    // The mask leaves out layer 16 and with it c; the trigger b stays, since triggers are hit
    // unless the filter says otherwise.
    EXPECT_EQ(PointHits(w, {0, 0}, {LayerBit(10) | LayerBit(18)}), (std::vector<ColliderId>{a, b}));
    QueryFilter noTriggers;
    noTriggers.HitTriggers = false;
    EXPECT_EQ(PointHits(w, {0, 0}, noTriggers), (std::vector<ColliderId>{a, c}));

    // Room for two where three overlap, so the query has to stop at the buffer's end and report 2,
    // not 3.
    std::vector<ColliderId> two(2);
    EXPECT_EQ(w.OverlapCircle({0.5f, 0}, 0.1f, two), 2u);
    EXPECT_EQ(two, (std::vector<ColliderId>{a, b})) << "a full buffer keeps the first ones added";
    // Layer 32 is out of range: Add throws instead of taking the collider in.
    EXPECT_THROW(w.Add(At(ShapeDesc::Circle(1), {}, 32)), std::invalid_argument);
}

TEST(PhysicsWorld2D, LayerCountsFollowAddsLayerChangesAndRemoves)
{
    // A query over empty layers answers at once from the counts: they must never miss a collider.
    PhysicsWorld2D w;
    const QueryFilter zones{LayerBit(13)};
    EXPECT_EQ(w.CountOnLayers(LayerBit(13)), 0u);
    const ColliderId a = w.Add(At(ShapeDesc::Circle(1), {}, 4));
    const ColliderId b = w.Add(At(ShapeDesc::Circle(1), {}, 4));
    EXPECT_EQ(w.CountOnLayers(LayerBit(4)), 2u);
    EXPECT_TRUE(PointHits(w, {0, 0}, zones).empty());
    w.SetLayer(a, 13);
    // A mask with several bits gives the sum over its layers: one collider on 13 and one left on
    // 4.
    EXPECT_EQ(w.CountOnLayers(LayerBit(13) | LayerBit(4)), 2u);
    EXPECT_EQ(PointHits(w, {0, 0}, zones), (std::vector<ColliderId>{a}));
    w.SetLayer(a, 13); // the same layer again changes no count
    EXPECT_EQ(w.CountOnLayers(LayerBit(13)), 1u);
    w.Remove(a);
    // The second call meets an id that is already gone and must not lower the layer's count again.
    w.Remove(a);
    EXPECT_EQ(w.CountOnLayers(LayerBit(13)), 0u);
    EXPECT_TRUE(PointHits(w, {0, 0}, zones).empty());
    std::vector<ColliderId> out(4);
    EXPECT_EQ(w.OverlapCircle({0, 0}, 5, out, zones), 0u);
    EXPECT_EQ(PointHits(w, {0, 0}), (std::vector<ColliderId>{b}));
}

TEST(PhysicsWorld2D, RemovedAndMovedColliders)
{
    PhysicsWorld2D w;
    const ColliderId a = w.Add(At(ShapeDesc::Circle(1)));
    w.Remove(a);
    EXPECT_FALSE(w.Contains(a));
    const ColliderId b = w.Add(At(ShapeDesc::Circle(1)));
    EXPECT_FALSE(w.Contains(a)) << "a reused slot must not revive an old id";
    EXPECT_NE(a, b);
    // If b took over a's slot, the old id still names that slot; the call must not take b out with
    // it.
    w.Remove(a); // removing twice is harmless
    EXPECT_TRUE(w.Contains(b));

    w.SetPose(b, {{100, 100}, 0, {1, 1}, 0});
    EXPECT_TRUE(PointHits(w, {0, 0}).empty());
    EXPECT_EQ(PointHits(w, {100.5f, 100}).size(), 1u);
    // Disabling hides the collider from queries but keeps its id and pose: once enabled again it
    // is found at (100, 100).
    w.SetEnabled(b, false);
    EXPECT_TRUE(PointHits(w, {100.5f, 100}).empty());
    w.SetEnabled(b, true);
    EXPECT_EQ(PointHits(w, {100.5f, 100}).size(), 1u);
}

TEST(PhysicsWorld2D, RayHitsNearestFirstAtEachCollidersDepth)
{
    PhysicsWorld2D w;
    // The last number of a pose is its depth. The circles are added at depths 0, 1 and -1, so the
    // order of adding alone would give a wrong result.
    const ColliderId mid = w.Add(At(ShapeDesc::Circle(1), {{0, 0}, 0, {1, 1}, 0}));
    const ColliderId farther = w.Add(At(ShapeDesc::Circle(1), {{0, 0}, 0, {1, 1}, 1}));
    const ColliderId nearer = w.Add(At(ShapeDesc::Circle(1), {{0, 0}, 0, {1, 1}, -1}));
    const ColliderId sameDepth = w.Add(At(ShapeDesc::Box({2, 2}), {{0, 0}, 0, {1, 1}, 0}));
    // Slanted ray: at depth z it is at x = (z + 10) * 0.05, inside every shape.
    const Ray3 ray{{0, 0, -10}, {0.05f, 0, 1}};
    std::vector<RayHit2D> hits(8);
    hits.resize(w.GetRayIntersectionAll(ray, 100000, hits));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].Collider, nearer);
    EXPECT_EQ(hits[1].Collider, mid);
    EXPECT_EQ(hits[2].Collider, sameDepth) << "equal depth keeps the order of adding";
    EXPECT_EQ(hits[3].Collider, farther);
    // The middle circle lies at z = 0, where the ray has gone 10 units in depth: x = 10 × 0.05 =
    // 0.5.
    EXPECT_NEAR(hits[1].Point.x, 0.5f, 1e-3f);
    EXPECT_EQ(w.GetRayIntersection(ray, 100000)->Collider, nearer);
    // Starting at z = -10, a length of 5 gets no further than about z = -5, short of the nearest
    // collider at -1.
    EXPECT_FALSE(w.GetRayIntersection(ray, 5).has_value()) << "beyond the ray's length";
    EXPECT_FALSE(w.GetRayIntersection({{0, 0, -10}, {1, 0, 0}}, 100000).has_value()) << "parallel to the plane";
}

TEST(PhysicsWorld2D, ColliderAgainstCollider)
{
    struct Case
    {
        const char* name;
        // The first collider does the asking, the second is what it may find. Cases include shapes
        // whose outlines never cross: a polygon within another overlaps it, but one inside its
        // hole doesn't. An edge's radius counts too: at y = 1.4 with 0.5 it comes down to 0.9,
        // below the box's top at 1.
        ColliderDesc a, b;
        bool overlap;
    } const cases[] = {
        {"circles touching", At(ShapeDesc::Circle(1)), At(ShapeDesc::Circle(1, {1.9f, 0})), true},
        {"circles apart", At(ShapeDesc::Circle(1)), At(ShapeDesc::Circle(1, {2.1f, 0})), false},
        {"circle in box", At(ShapeDesc::Box({10, 10})), At(ShapeDesc::Circle(1)), true},
        {"polygon inside polygon", At(ShapeDesc::Polygon({Square(5)})), At(ShapeDesc::Polygon({Square(1)})), true},
        {"polygon in the other's hole", At(ShapeDesc::Polygon({Square(5), Square(3)})),
         At(ShapeDesc::Polygon({Square(1)})), false},
        {"edge crossing box", At(ShapeDesc::Box({2, 2})), At(ShapeDesc::Edge({{-5, 0}, {5, 0}})), true},
        {"edge radius reaches box", At(ShapeDesc::Box({2, 2})), At(ShapeDesc::Edge({{-5, 1.4f}, {5, 1.4f}}, 0.5f)),
         true},
        {"edges apart", At(ShapeDesc::Edge({{0, 0}, {1, 0}}, 0.1f)), At(ShapeDesc::Edge({{0, 1}, {1, 1}}, 0.1f)),
         false},
    };
    for (auto const& c : cases) {
        PhysicsWorld2D w;
        const ColliderId a = w.Add(c.a);
        w.Add(c.b);
        std::vector<ColliderId> out(4);
        // The asking collider isn't among its own results, so a count of 1 means the other one.
        EXPECT_EQ(w.OverlapCollider(a, out), c.overlap ? 1u : 0u) << c.name;
    }
}

TEST(PhysicsWorld2D, LongPolygonAgreesWithPlainCrossingTest)
{
    // A 20,000-vertex star-shaped outline: the banded test must agree with the plain one everywhere.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(0.7f, 1.0f);
    std::vector<Vec2> ring;
    for (int i = 0; i < 20000; ++i) {
        // The angle grows steadily around the centre, so the outline never crosses itself, however
        // much the radius jumps between 70 and 100.
        const float a = 6.2831853f * static_cast<float>(i) / 20000.0f;
        const float r = 100 * jitter(rng);
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    PhysicsWorld2D w;
    w.Add(At(ShapeDesc::Polygon({ring})));
    // Even-odd rule: looks to the right of the point and flips for each side crossed. Comparing
    // both ends with the same strict test counts a shared corner once. It also lets through only
    // sides whose ends differ in y, so the division never has a zero below it. j trails i from the
    // last corner, which closes the ring.
    auto plain = [&](Vec2 p) {
        bool in = false;
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
                p.x < ring[i].x + (p.y - ring[i].y) * (ring[j].x - ring[i].x) / (ring[j].y - ring[i].y))
                in = !in;
        return in;
    };
    // Goes past the largest radius of 100, so points clearly outside are drawn as well.
    std::uniform_real_distribution<float> coord(-110, 110);
    for (int i = 0; i < 2000; ++i) {
        const Vec2 p{coord(rng), coord(rng)};
        // Points on the outline itself may go either way in float; those are not what this checks.
        float nearest = 1e9f;
        for (std::size_t k = 0, j = ring.size() - 1; k < ring.size(); j = k++)
            nearest = std::min(nearest, SegmentDistance(p, ring[j], ring[k]));
        if (nearest < 1e-3f) continue;
        EXPECT_EQ(!PointHits(w, p).empty(), plain(p)) << p.x << "," << p.y;
    }
}

TEST(DynamicTree, QueriesMatchBruteForceThroughMovesAndRemoves)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(0, 1000), size(0.1f, 20);
    DynamicTree tree;
    std::vector<Aabb> boxes;
    std::vector<std::int32_t> proxies;
    std::vector<bool> live;
    auto randomBox = [&] {
        const Vec2 p{coord(rng), coord(rng)};
        return Aabb{p, p + Vec2{size(rng), size(rng)}};
    };
    for (std::uint32_t i = 0; i < 3000; ++i) {
        boxes.push_back(randomBox());
        // The payload is the box's index, which lets the query callback below look the exact box
        // up again.
        proxies.push_back(tree.Insert(boxes.back(), i, 0.5f));
        live.push_back(true);
    }
    // Splits the boxes by index into thirds: 0, 3, 6 and so on are removed, 1, 4, 7 are moved, and
    // the rest stay where they were inserted.
    for (std::uint32_t i = 0; i < 3000; i += 3) {
        tree.Remove(proxies[i]);
        live[i] = false;
    }
    for (std::uint32_t i = 1; i < 3000; i += 3) {
        boxes[i] = randomBox();
        tree.Move(proxies[i], boxes[i], 0.5f);
    }
    // 2000 boxes are left. A balanced binary tree over them is about 11 levels deep, so 40 leaves
    // slack but still catches one that has turned into a chain.
    EXPECT_LT(tree.Height(), 40);
    for (int q = 0; q < 200; ++q) {
        const Aabb query = randomBox();
        std::vector<std::uint32_t> found;
        tree.Query(query, [&](std::uint32_t payload) {
            // The tree may also report boxes that only come close, so each is checked against its
            // exact bounds. Returning true keeps the query going.
            if (boxes[payload].Overlaps(query)) found.push_back(payload);
            return true;
        });
        // The tree reports in its own order; sorting by index makes the result comparable with the
        // scan, which runs upwards.
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            if (live[i] && boxes[i].Overlaps(query)) expected.push_back(i);
        EXPECT_EQ(found, expected);
    }
}
