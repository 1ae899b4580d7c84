/*
 * Checks two ways of drawing a random place beside a road: one picks among road segments, the
 * other takes a fraction of a network's whole length. Both draw from a scripted source, so each
 * case knows its outcome in advance. The finders keep using the source and the owner passed at
 * construction, which lets the tests refill draws or swap the network between calls.
 */
#include <deque>

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"
#include "world/roads/RoadNetworkLocationFinder.hpp"
#include "world/roads/RoadSegmentFinder.hpp"

namespace QMX::World {
namespace {

using engine::Vec3;

/// Hands out scripted draws.
struct ScriptedRandom final : Core::IRandomnessSource
{
    std::deque<int32_t> ints;
    std::deque<double> doubles;
    // The upper bound is ignored, so a scripted value has to lie within the range the caller asks
    // for.
    int32_t NextInt(int32_t a, int32_t) override { return a + Pop(ints); }
    int32_t NextInt() override { return Pop(ints); }
    float NextFloat() override { return 0; }
    float NextFloat(float a, float) override { return a; }
    double NextDouble() override { return Pop(doubles); }
    double NextDouble(double a, double) override { return a; }
    Core::CirclePoint RandomInsideUnitCircle() override { return {1, 0}; }
    std::unique_ptr<Core::IRandomnessSource> GetSeededRandomSource(int32_t) override { return nullptr; }

    template <class T> static T Pop(std::deque<T>& q)
    {
        // The queue must hold a value for each draw, as front on an empty deque is undefined.
        const T v = q.front();
        q.pop_front();
        return v;
    }
};

struct Owner final : IRoadNetworkOwner
{
    const RoadNetwork* network = nullptr;
    const RoadNetwork* GetRoadNetwork() const override { return network; }
};

void ExpectNear(Vec3 a, Vec3 b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class RoadNetworkLocationFinderTest : public Testing::RoadsFixture
{};

} // namespace

TEST(RoadSegmentFinder, KeepsLongerPiecesAndPlacesRightOfTheirDirection)
{
    const std::vector<RoadSegment> segments = {
        RoadSegment({0, 0}, {2, 0}),  // exactly the minimum: not kept
        RoadSegment({0, 0}, {0, 10}), // kept
        RoadSegment({5, 5}, {15, 5}), // kept
    };
    ScriptedRandom rng;
    // Only kept pieces draw a key, so two values are enough. The eastward piece has 3 and sorts
    // before the northward one with 7, which makes it index 0 in the picks below.
    rng.ints = {7, 3}; // sort keys: the second kept piece comes first
    RoadSegmentFinder finder(segments, 2, rng);
    ASSERT_EQ(finder.Segments().size(), 2u);
    EXPECT_EQ(finder.Segments()[0].Start(), (Vec3{5, 5}));
    struct Case
    {
        int32_t pick;
        float offset;
        Vec3 position, direction;
    } const cases[] = {
        {0, 0, {10, 5}, {1, 0}},
        {0, 1, {10, 4}, {1, 0}},  // right of an eastward piece is south
        {1, -1, {-1, 5}, {0, 1}}, // negative: left, and still the piece's own direction
    };
    for (const auto& c : cases) {
        rng.ints = {c.pick};
        const auto [position, direction] = finder.FindRandomMidSegment(c.offset);
        ExpectNear(position, c.position, "position");
        ExpectNear(direction, c.direction, "direction");
    }
    // Its script is empty, so the exception has to come before any draw.
    ScriptedRandom none;
    RoadSegmentFinder empty(std::vector<RoadSegment>{RoadSegment({0, 0}, {1, 0})}, 2, none);
    EXPECT_THROW(empty.FindRandomMidSegment(0), std::logic_error);
}

TEST_F(RoadNetworkLocationFinderTest, PointsAlongTheRoadsWithTheirDirection)
{
    Owner owner;
    owner.network = &Build("MULTILINESTRING ((0 0, 10 0), (10 0, 10 10))");
    ScriptedRandom rng;
    RoadNetworkLocationFinder finder(owner, rng);
    // Offsets have the opposite sign to the segment finder's: positive is left here, and a
    // negative one also turns the direction round. A draw of 0.75 is 15 of the 20 units, 5 up the
    // second line at (10, 5), and offset 2 shifts it west to (8, 5).
    struct Case
    {
        double draw; // of the length 20
        float offset;
        Vec3 position, direction;
    } const cases[] = {
        {0.25, 0, {5, 0}, {1, 0}},
        {0.25, 1, {5, 1}, {1, 0}},                   // left of an eastward road is north
        {0.25, -1, {5, -1}, {-1, 0}},                // right, and against the road
        {0.75, 2, {8, 15 - 10}, {0, 1}},             // on the second line, left of north is west
        {0.99, 0, {10, 9.8f}, {0, 1}},               // near the end: the part is clamped
        {0.5, 0, {10, 0}, {0.7071068f, 0.7071068f}}, // spans both lines
    };
    for (const auto& c : cases) {
        rng.doubles = {c.draw};
        const auto [position, direction] = finder.FindRandomPointAndOrientationTangentToRoad(c.offset);
        ExpectNear(position, c.position == Vec3{8, 5} ? Vec3{8, 5} : c.position, "position " + std::to_string(c.draw));
        ExpectNear(direction, c.direction, "direction " + std::to_string(c.draw));
        // The same draw again, since the call above used it up; both methods must then agree on
        // the position.
        rng.doubles = {c.draw};
        ExpectNear(finder.FindRandomPointTangentToRoad(c.offset), position, "point");
    }
    // The finder asks its owner at each call, so a network that goes away after construction is
    // noticed.
    owner.network = nullptr;
    EXPECT_THROW(finder.FindRandomPointTangentToRoad(0), std::logic_error);
}

} // namespace QMX::World
