/*
 * Checks how the route finder rounds positions to cache keys, shapes air routes, picks road paths
 * and takes up changes of roads and speed zones. Tests build a road network from text, ask for a
 * route and look at its waypoints, length or cost. Comparing route pointers shows whether an
 * answer came from the cache. New road graphs and speed changes take effect on the finder's tick,
 * so the tests call Tick between a change and the check of its result.
 */
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "economy/effects/EffectSignals.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/text/NetFormat.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "transport/routes/RoadRoute.hpp"
#include "transport/routes/RouteFinder.hpp"
#include "world/roads/RoadsFixture.hpp"

namespace QMX::Transport {
namespace {

using engine::Vec3;

/// A speed zone as a fuel station makes one: a circle on the speed-modifier layer under its booster.
struct Booster final : engine::Component, MapObjects::IRadialSpeedBoosterDefinition
{
    // Added to a base speed of 1: an increase of 0.5 gives 1.5.
    float Increase = 0;
    float SpeedIncrease() const override { return Increase; }
    float Radius() const override { return 1; }
};

class RouteFinderFixture : public World::Testing::RoadsFixture
{
protected:
    engine::SignalBus bus;
    // Takes the bus by address, so it must stay declared after it: it is then built later and
    // destroyed earlier.
    RouteFinder finder{pathfinder, &bus};

    RouteFinderFixture()
    {
        // The signal is declared on the bus before the finder that reacts to it is initialised;
        // keep this order.
        bus.Declare<Economy::MapSpeedModifiedSignal>();
        finder.Initialize();
    }
    // The circle sits on a child object and the booster on its parent, as the finder has to go
    // from one to the other. The reference returned lets a test change the increase later.
    Booster& Zone(Vec3 at, float radius, float increase)
    {
        auto& station = scene.CreateObject("Station");
        auto& booster = station.AddComponent<Booster>();
        booster.Increase = increase;
        auto& zone = station.AddChild("Zone");
        zone.SetLayer(MapObjects::RadialSpeedBooster::SpeedModifierLayer);
        zone.Transform().SetPosition(at);
        zone.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
        // Brings the new position into the physics world at once, so a query straight after this
        // call finds the zone.
        engine::Physics2D::SyncTransforms();
        return booster;
    }
};

TEST_F(RouteFinderFixture, RouteKeysRoundToTenMetres)
{
    Build("LINESTRING (0 0, 400 0)");
    // One unit is a kilometre, so ten metres are a hundredth. 2.005 goes up to 2.01 and -2.995 to
    // -3, while 2.004 in the next check gives 2.00. A tiny negative such as -0.001 must equal
    // plain zero.
    EXPECT_EQ(RouteFinder::KeyOf({1, 2.005f, -3}, {0, 0, -0.001f}, DistanceCalculationMode::Flying),
              RouteFinder::KeyOf({1.004f, 2.01f, -2.995f}, {0.004f, -0.004f, 0}, DistanceCalculationMode::Flying));
    EXPECT_NE(RouteFinder::KeyOf({1, 2.005f, -3}, {0, 0, 0}, DistanceCalculationMode::Flying),
              RouteFinder::KeyOf({1, 2.004f, -3}, {0, 0, 0}, DistanceCalculationMode::Flying));
    // NaN does not compare equal to itself, so a key that kept it raw would not match again; its
    // sign must not matter either.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(RouteFinder::KeyOf({nan, 0, 0}, {0, 0, 0}, DistanceCalculationMode::Driving),
              RouteFinder::KeyOf({-nan, 0, 0}, {0, 0, 0}, DistanceCalculationMode::Driving));
    // The key's numbers are the hundredths the two-decimal text shows, halves and large values included.
    std::mt19937 rng(7);
    std::vector<float> values = {2.005f,     -2.005f,    0.125f,    1.005f,    0.015f, 0.004999999f, 0.0049999f, 0.001f,
                                 99999.995f, 99999.996f, 9.999999f, 123456.7f, 3e38f,  -1e-9f,       -0.006f};
    for (int i = 0; i < 2000; ++i) {
        // Lands on a half hundredth between about -10000 and 10000, where rounding is most easily
        // wrong. Its neighbouring floats are added too, along with a random value whose size
        // ranges from 0.001 to 100000.
        const float half = static_cast<float>(static_cast<int>(rng() % 2000000) - 1000000) / 100.0f + 0.005f;
        const float magnitude = std::pow(10.0f, static_cast<float>(static_cast<int>(rng() % 9) - 3));
        values.insert(values.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 1e9f),
                                     std::uniform_real_distribution<float>(-magnitude, magnitude)(rng)});
    }
    for (const float v : values) {
        // Below a million the text times 100 is rounded to a whole number and must match exactly.
        // Larger values are compared as doubles with a small tolerance, since 3e38 times 100 would
        // not fit the integer that llround returns.
        const std::string text = engine::FormatFloat(v, "F2");
        if (std::abs(v) < 1e6f)
            EXPECT_EQ(RouteFinder::Hundredths(v), static_cast<double>(std::llround(std::stod(text) * 100))) << text;
        else
            EXPECT_DOUBLE_EQ(RouteFinder::Hundredths(v), std::stod(text) * 100) << text;
    }
    // 12.344 and 12.341 both round to 12.34 and share one cached route; 12.346 rounds to 12.35 and
    // gets its own. The travel mode is part of the key as well.
    const RoutePtr a = finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying);
    EXPECT_EQ(finder.GetFullRoute({12.341f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    EXPECT_NE(finder.GetFullRoute({12.346f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    EXPECT_NE(finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Driving), a);
    finder.ClearSegmentCache();
    EXPECT_NE(finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    // 7 is no travel mode and must be refused, not treated as one of the two.
    EXPECT_THROW(finder.GetFullRoute({}, {}, static_cast<DistanceCalculationMode>(7)), Core::ArgumentOutOfRangeError);
}

TEST_F(RouteFinderFixture, AirRoutesClimbAndDescend)
{
    struct Case
    {
        float Distance, ClimbKm, TopAltitude;
    } const cases[] = {{1000, 250, 85}, {200, 100, 34}};
    // The climb takes 250 km or half the distance, whichever is less, and the top altitude shrinks
    // with it: over 200 km the climb is 100 km and the top 85 * 100 / 250 = 34. Height is negative
    // z.
    for (const Case& c : cases) {
        const RoutePtr route = finder.GetFullRoute({0, 0, 0}, {c.Distance, 0, 0}, DistanceCalculationMode::Flying);
        const auto points = route->Waypoints();
        // Eleven points climb and eleven descend: indices 0 to 10 and 11 to 21. On the short route
        // points 10 and 11 therefore fall on the same place.
        ASSERT_EQ(points.size(), 22u) << c.Distance;
        EXPECT_EQ(points.front(), (Vec3{0, 0, 0}));
        EXPECT_EQ(points.back(), (Vec3{c.Distance, 0, 0}));
        EXPECT_NEAR(points[10].x, c.ClimbKm, 1e-3) << c.Distance;
        EXPECT_NEAR(points[10].z, -c.TopAltitude, 1e-3) << c.Distance;
        EXPECT_NEAR(points[11].x, c.Distance - c.ClimbKm, 1e-3) << c.Distance;
        EXPECT_NEAR(points[11].z, -c.TopAltitude, 1e-3) << c.Distance;
        EXPECT_NEAR(points[5].z, -c.TopAltitude / 2, 1e-3) << "the smooth step is half way at t = 0.5";
        EXPECT_GT(route->RouteDistanceKm(), c.Distance) << "the climb counts";
        EXPECT_FLOAT_EQ(route->AverageRouteWeightCost(), 1);
    }
    // Five centimetres: too short for a climb, so start and end are all that is left.
    const RoutePtr hop = finder.GetFullRoute({0, 0, 0}, {0.00005f, 0, 0}, DistanceCalculationMode::Flying);
    EXPECT_EQ(hop->Waypoints().size(), 2u);
}

TEST_F(RouteFinderFixture, RoadRoutesSearchFromTheClosestPieceEnds)
{
    Build("MULTILINESTRING ((0 0, 10 0), (20 0, 30 0))");
    // Inside the piece: both ends search; from B the path to (10, 0) is shorter.
    const RoutePtr inside = finder.GetFullRoute({2, 0, 0}, {10, 0, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(inside, nullptr);
    ASSERT_EQ(inside->Waypoints().size(), 2u);
    EXPECT_EQ(inside->Waypoints()[0], (Vec3{2, 0, 0}));
    EXPECT_EQ(inside->Waypoints()[1], (Vec3{10, 0, 0}));
    EXPECT_NEAR(inside->RouteDistanceKm(), 8, 1e-4);

    // On an end of its piece only that end searches: one failure logged, not two.
    const int before = Count("No path can be found for");
    EXPECT_EQ(finder.GetFullRoute({10, 0, 0}, {30, 0, 0}, DistanceCalculationMode::Driving), nullptr);
    EXPECT_EQ(Count("No path can be found for"), before + 1);
    // Starts between the two ends of its piece, so both are searched and both fail: two more
    // messages after the one above.
    EXPECT_EQ(finder.GetFullRoute({5, 0, 0}, {30, 0, 0}, DistanceCalculationMode::Driving), nullptr);
    EXPECT_EQ(Count("No path can be found for"), before + 3);
    // A pair without a road is remembered: no search, no log.
    EXPECT_EQ(finder.GetFullRoute({5, 0, 0}, {30, 0, 0}, DistanceCalculationMode::Driving), nullptr);
    EXPECT_EQ(Count("No path can be found for"), before + 3);

    // Ends 5 m apart: two points, no search at all.
    const RoutePtr near = finder.GetFullRoute({100, 100, 0}, {100.005f, 100, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->Waypoints().size(), 2u);
}

TEST_F(RouteFinderFixture, AStartInsideAPieceGetsTheShorterOfBothEndsPaths)
{
    // A loop with a spur: from inside a piece either end may be the better way out. The search saves the second
    // end's search when the first path runs over it; the answer must be what searching from both gives.
    World::RoadNetwork& network = Build("MULTILINESTRING ((0 0, 10 0, 20 0, 20 10, 10 10, 0 10, 0 0), (10 0, 10 10), "
                                        "(20 10, 30 10))");
    // Lets the finder take up the graph just built before routes are asked for.
    finder.Tick();
    // The plain reference answer: it searches from both ends of the closest piece and keeps the
    // shorter path. Length counts from the piece's end; the way from the start to that end is left
    // out, on purpose, to match the search.
    const auto shortestViaEither = [&](Vec3 start, Vec3 end) {
        const World::ClosestPiece piece = network.FindClosestPiece(start.x, start.y);
        std::vector<Vec3> best;
        float bestLength = 0;
        for (const auto& p : {piece.Start, piece.End}) {
            const engine::PathResult r =
                pathfinder.FindPath(engine::Int3::FromVec3({static_cast<float>(p.x), static_cast<float>(p.y), 0}),
                                    engine::Int3::FromVec3(end));
            // Stays empty when no path was found, and such a result is then passed over.
            std::vector<Vec3> points;
            float length = 0;
            for (const engine::Int3& q : r.Points) {
                if (!points.empty()) length += Vec3::Distance(points.back(), q.ToVec3());
                points.push_back(q.ToVec3());
            }
            // As the search compares them: the second end wins a tie.
            if (!points.empty() && (best.empty() || !(bestLength < length))) {
                best = points;
                bestLength = length;
            }
        }
        return best;
    };
    struct Case
    {
        Vec3 Start, End;
    } const cases[] = {{{3, 0, 0}, {30, 10, 0}},  {{8, 0, 0}, {30, 10, 0}}, {{15, 0, 0}, {0, 10, 0}},
                       {{10, 4, 0}, {30, 10, 0}}, {{0, 7, 0}, {20, 0, 0}},  {{25, 10, 0}, {0, 0, 0}},
                       {{17, 10, 0}, {10, 0, 0}}, {{2, 10, 0}, {30, 10, 0}}};
    for (const Case& c : cases) {
        const RoutePtr route = finder.GetFullRoute(c.Start, c.End, DistanceCalculationMode::Driving);
        ASSERT_NE(route, nullptr);
        const std::vector<Vec3> expected = shortestViaEither(c.Start, c.End);
        std::vector<Vec3> got(route->Waypoints().begin(), route->Waypoints().end());
        // The route adds its own start (inside the piece) and keeps the search's points after it.
        ASSERT_GE(got.size(), expected.size()) << c.Start.x << "," << c.Start.y;
        // Compares from the back, as the route may hold one point more in front. The size check
        // above is needed first: with fewer points than expected, the iterator would go before the
        // beginning.
        EXPECT_EQ(std::vector<Vec3>(got.end() - static_cast<std::ptrdiff_t>(expected.size()), got.end()), expected)
            << c.Start.x << "," << c.Start.y << " -> " << c.End.x << "," << c.End.y;
    }
}

TEST_F(RouteFinderFixture, ANewRoadGraphEmptiesTheCacheOnTheNextTick)
{
    Build("LINESTRING (0 0, 50 0)");
    finder.Tick();
    const RoutePtr before = finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving);
    // A tick with no new graph must leave the cache alone, so the same route object comes back.
    finder.Tick();
    EXPECT_EQ(finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving), before);
    Build("LINESTRING (0 0, 25 10, 50 0)");
    finder.Tick();
    const RoutePtr after = finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    // Two legs of about 26.9 km make roughly 53.9 km, against 50 on the old straight road.
    EXPECT_GT(after->RouteDistanceKm(), 50.5f);
}

TEST_F(RouteFinderFixture, SpeedZonesTakeTheLargestAndReachCachedRoutesOnTheNextTick)
{
    Zone({0, 0, 0}, 3, 0.5f);
    Zone({1, 0, 0}, 3, 0.2f);
    // Both circles cover this point; the larger increase counts and gives 1.5, where a sum would
    // give 1.7. At 3.5 the first circle has ended and the second, reaching to 4, gives 1.2.
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({0.5f, 0, 0}), 1.5f);
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({3.5f, 0, 0}), 1.2f);
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({50, 0, 0}), 1);

    Build("LINESTRING (0 0, 20 0)");
    const RoutePtr route = finder.GetFullRoute({0, 0, 0}, {20, 0, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(route, nullptr);
    const float before = route->AverageRouteWeightCost();
    // Faster road costs less: 1 is the cost without a zone.
    EXPECT_LT(before, 1);

    // Added after the route was made and cached, at its far end, which had no zone until now.
    Booster& far = Zone({20, 0, 0}, 3, 1.0f);
    bus.Fire(Economy::MapSpeedModifiedSignal{});
    EXPECT_FLOAT_EQ(route->AverageRouteWeightCost(), before) << "not before the tick";
    finder.Tick();
    EXPECT_LT(route->AverageRouteWeightCost(), before);
    // Changed without firing the signal, so the next tick has no reason to work the cost out
    // again. With a refresh the cost would rise back to its earlier value.
    far.Increase = 0;
    finder.Tick();
    EXPECT_LT(route->AverageRouteWeightCost(), before) << "a tick without a change refreshes nothing";
}

} // namespace
} // namespace QMX::Transport
