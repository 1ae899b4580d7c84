/*
 * Tests the random generators that place points and shapes on a region: convex polygons, points
 * near or along roads, spirals, and the modifiers that wrap another generator to bound, spread or
 * scale its output. Random sources are seeded, so a failure repeats. Modifiers are fed from a
 * fixed list of points instead, which makes the number of draws and retries countable. The
 * resource patch case runs last but one and checks locations and shapes together.
 */
#include "world/decor/Generators.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/random/DefaultRandomnessSource.hpp"

namespace QMX::World {
namespace {

using Core::Coord;
using Core::Geometry;

Geometry Lines(std::vector<std::vector<Coord>> lines)
{
    std::vector<Geometry> parts;
    for (auto& l : lines)
        parts.push_back(Geometry::MakeLineString(l));
    return Geometry::MakeCollection(Core::GeometryType::MultiLineString, std::move(parts));
}

// The first corner is repeated at the end because a polygon's ring has to be closed.
Geometry Square(double min, double max)
{
    return Geometry::MakePolygon(std::vector<Coord>{{min, min}, {max, min}, {max, max}, {min, max}, {min, min}});
}

/// Yields the points it was given, in turn.
class ListedPoints final : public IPointGenerator
{
public:
    // The list must not be empty, as NextPoint takes the draw count modulo its size.
    explicit ListedPoints(std::vector<Coord> points) : points_(std::move(points)) {}
    Coord NextPoint() override
    {
        ++draws;
        // The count is already raised, hence the minus one: the first draw gives point 0, and
        // after the last point the list starts over.
        return points_[(draws - 1) % points_.size()];
    }
    int draws = 0;

private:
    std::vector<Coord> points_;
};

TEST(PolygonGenerator, ASeededSourceGivesTheSameConvexPolygonInTheUnitSquare)
{
    Core::DefaultRandomnessSource a(42), b(42);
    const Geometry first = PolygonGenerator(a, 20).NextPolygon();
    const Geometry again = PolygonGenerator(b, 20).NextPolygon();
    const auto coords = first.ExteriorRing().Coordinates();
    // Twenty vertices plus the repeated first one that closes the ring.
    ASSERT_EQ(coords.size(), 21u);
    EXPECT_EQ(coords.front(), coords.back());
    EXPECT_TRUE(first.EqualsExact(again));
    for (const Coord c : coords) {
        EXPECT_GE(c.x, 0);
        EXPECT_LT(c.x, 1);
        EXPECT_GE(c.y, 0);
        EXPECT_LT(c.y, 1);
    }
    EXPECT_TRUE(first.IsValid());
    // A polygon fills its own convex hull only if it is convex, so equal areas prove the shape
    // without checking each corner.
    EXPECT_NEAR(first.Area(), first.ConvexHull().Area(), 1e-9) << "convex";
}

TEST(NearRoadVertexGenerator, NeverStartsFromTheLastOfSeveralLines)
{
    // The third line lies far from the others, so a single point started from it would break the
    // limit of 50 below.
    const Geometry roads = Lines({{{0, 0}, {1, 0}}, {{10, 0}, {11, 0}}, {{100, 100}, {101, 100}}});
    Core::DefaultRandomnessSource rng(7);
    NearRoadVertexGenerator gen(roads, rng, 1.005f);
    for (int i = 0; i < 500; ++i) {
        const Coord p = gen.NextPoint();
        EXPECT_LT(p.x, 50) << "the third line is out of the index range";
        // Distance to the closest of the four vertices of the first two lines, the only possible
        // starting points.
        const double toNearestVertex = std::min(
            {std::hypot(p.x, p.y), std::hypot(p.x - 1, p.y), std::hypot(p.x - 10, p.y), std::hypot(p.x - 11, p.y)});
        EXPECT_LE(toNearestVertex, 1.0 + 1e-6) << "an offset of about 1 stays 1";
    }
}

TEST(MidRoadGenerator, WalksTheRoadsLongestFirstBetweenThirtyAndSeventyPercent)
{
    // The longer road comes second in the input, so the order seen below must come from sorting by
    // length.
    const Geometry roads = Lines({{{0, 0}, {10, 0}}, {{0, 5}, {100, 5}}});
    Core::DefaultRandomnessSource rng(3);
    MidRoadGenerator gen(rng, roads);
    for (int i = 0; i < 6; ++i) {
        const Coord p = gen.NextPoint();
        // Two roads take turns: even draws fall on the road of length 100, between 30 and 70, odd
        // ones on the road of length 10, between 3 and 7. After the shortest the walk begins
        // again.
        if (i % 2 == 0) {
            EXPECT_EQ(p.y, 5) << "the longest road first";
            EXPECT_GE(p.x, 30);
            EXPECT_LE(p.x, 70);
        } else {
            EXPECT_EQ(p.y, 0);
            EXPECT_GE(p.x, 3);
            EXPECT_LE(p.x, 7);
        }
    }
    // A point holds no lines to walk along, so it is refused at construction.
    EXPECT_THROW(MidRoadGenerator(rng, Geometry::MakePoint({1, 1})), std::invalid_argument);
}

TEST(BoundedGeneratorModifier, GivesUpAfterTenThousandAndOneDrawsAndStaysExhausted)
{
    auto source = std::make_unique<ListedPoints>(std::vector<Coord>{{500, 500}});
    // Taken before the move so the draws can still be counted; it stays valid as long as the
    // modifier that now owns the source.
    auto* raw = source.get();
    BoundedGeneratorModifier bounded(std::move(source), Square(0, 10));
    EXPECT_THROW(bounded.NextPoint(), std::logic_error);
    EXPECT_EQ(raw->draws, 10'001);
    EXPECT_THROW(bounded.NextPoint(), std::logic_error);
    EXPECT_EQ(raw->draws, 10'001) << "the next call fails before drawing";

    auto inside = std::make_unique<ListedPoints>(std::vector<Coord>{{500, 500}, {500, 500}, {5, 5}});
    BoundedGeneratorModifier found(std::move(inside), Square(0, 10));
    // Two misses outside the square are skipped and the third draw is returned.
    EXPECT_EQ(found.NextPoint(), (Coord{5, 5}));
}

TEST(MinSpreadGeneratorModifier, LowersTheSpreadAsRetriesPileUp)
{
    // Every candidate is the same point: the first is taken, every later one is crowded.
    auto same = std::make_unique<ListedPoints>(std::vector<Coord>{{0, 0}, {0, 0}});
    MinSpreadGeneratorModifier spread(std::move(same), 150);
    spread.NextPoint();
    // The first point has no neighbours to crowd it, so it is accepted without a retry and the
    // spread is untouched.
    EXPECT_FLOAT_EQ(spread.MinSpread(), 150);

    // Far candidates end the retries; one crowded candidate lowers the spread once.
    auto mixed = std::make_unique<ListedPoints>(std::vector<Coord>{{0, 0}, {10, 0}, {1000, 0}});
    MinSpreadGeneratorModifier once(std::move(mixed), 150);
    once.NextPoint();
    // (10, 0) is closer than 150 to the first point, so the spread drops to 150 * 0.8 = 120;
    // (1000, 0) is then far enough.
    EXPECT_EQ(once.NextPoint(), (Coord{1000, 0}));
    EXPECT_FLOAT_EQ(once.MinSpread(), 120);

    // One start point, 52 crowded ones at distance 1, then one far away. The 52 retries pass the
    // 51st but cause no third lowering: 150, 120, 96.
    std::vector<Coord> crowd(52, Coord{1, 0});
    crowd.insert(crowd.begin(), Coord{0, 0});
    crowd.push_back({5000, 0});
    MinSpreadGeneratorModifier many(std::make_unique<ListedPoints>(crowd), 150);
    many.NextPoint();
    many.NextPoint();
    EXPECT_FLOAT_EQ(many.MinSpread(), 150 * 0.8f * 0.8f) << "lowered at the first and the 51st retry";
}

TEST(SpiralGenerator, TheFirstStepKeepsItsDistanceFromTheCentre)
{
    Core::DefaultRandomnessSource rng(11);
    SpiralGenerator spiral(rng, {0, 0, 1000, 1000}, 30, 1.5707964f);
    const Coord first = spiral.NextPoint();
    EXPECT_GE(std::hypot(first.x - 500, first.y - 500), 30 - 1e-3);
    for (int i = 0; i < 200; ++i) {
        const Coord p = spiral.NextPoint();
        // The limit is 750 from the centre. The envelope's corners are already about 707 away, so
        // points slightly outside are tolerated.
        EXPECT_LE(std::hypot(p.x - 500, p.y - 500), 500 * 1.5) << "restarts keep it near the envelope";
    }
}

TEST(ResourcePatchGenerator, PatchesAlongRoadsInsideTheRegionWithBlobShapes)
{
    const Geometry region = Square(0, 1000);
    const Geometry roads = Lines({{{100, 500}, {900, 500}}, {{500, 100}, {500, 900}}, {{120, 150}, {880, 150}}});
    Core::DefaultRandomnessSource rng(5);
    ResourcePatchGenerator patches(rng, region, roads);
    for (int i = 0; i < 5; ++i) {
        // A location is a place in the region, while a shape is centred on the origin. A caller
        // has to move the shape to the location to place the patch.
        const Coord at = patches.NextLocation();
        EXPECT_TRUE(region.Contains(Geometry::MakePoint(at)));
        const Geometry shape = patches.NextShape();
        const Core::Envelope env = shape.GetEnvelope();
        EXPECT_LE(env.Width(), 60);
        EXPECT_LE(env.Height(), 80);
        EXPECT_NEAR(shape.Centroid().x, 0, 1e-6);
        EXPECT_NEAR(shape.Centroid().y, 0, 1e-6);
    }
}

TEST(ScaleGeneratorModifier, ScalesAboutTheOrigin)
{
    Core::DefaultRandomnessSource rng(1);
    auto one = std::make_unique<ListedPoints>(std::vector<Coord>{{1, 1}});
    // Each range has equal ends, 2 to 2 and 3 to 3, so the random source cannot vary the factors
    // and (1, 1) becomes (2, 3).
    ScaleGeneratorModifier scale(std::move(one), rng, 2, 2, 3, 3);
    EXPECT_EQ(scale.NextGeometry().Coordinates().front(), (Coord{2, 3}));
}

} // namespace
} // namespace QMX::World
