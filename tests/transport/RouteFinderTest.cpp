#include <gtest/gtest.h>

#include "economy/effects/EffectSignals.hpp"
#include "engine/physics2d/Collider2D.hpp"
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
    float Increase = 0;
    float SpeedIncrease() const override { return Increase; }
    float Radius() const override { return 1; }
};

class RouteFinderFixture : public World::Testing::RoadsFixture
{
protected:
    engine::SignalBus bus;
    RouteFinder finder{pathfinder, &bus};

    RouteFinderFixture()
    {
        bus.Declare<Economy::MapSpeedModifiedSignal>();
        finder.Initialize();
    }
    Booster& Zone(Vec3 at, float radius, float increase)
    {
        auto& station = scene.CreateObject("Station");
        auto& booster = station.AddComponent<Booster>();
        booster.Increase = increase;
        auto& zone = station.AddChild("Zone");
        zone.SetLayer(MapObjects::RadialSpeedBooster::SpeedModifierLayer);
        zone.Transform().SetPosition(at);
        zone.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
        engine::Physics2D::SyncTransforms();
        return booster;
    }
};

TEST_F(RouteFinderFixture, RouteKeysRoundToTenMetres)
{
    Build("LINESTRING (0 0, 400 0)");
    EXPECT_EQ(RouteFinder::RouteKey({1, 2.005f, -3}, {0, 0, 0}, DistanceCalculationMode::Flying),
              "1|(1.00, 2.01, -3.00)->(0.00, 0.00, 0.00)");
    const RoutePtr a = finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying);
    EXPECT_EQ(finder.GetFullRoute({12.341f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    EXPECT_NE(finder.GetFullRoute({12.346f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    EXPECT_NE(finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Driving), a);
    finder.ClearSegmentCache();
    EXPECT_NE(finder.GetFullRoute({12.344f, 0, 0}, {300, 0, 0}, DistanceCalculationMode::Flying), a);
    EXPECT_THROW(finder.GetFullRoute({}, {}, static_cast<DistanceCalculationMode>(7)), Core::ArgumentOutOfRangeError);
}

TEST_F(RouteFinderFixture, AirRoutesClimbAndDescend)
{
    struct Case
    {
        float Distance, ClimbKm, TopAltitude;
    } const cases[] = {{1000, 250, 85}, {200, 100, 34}};
    for (const Case& c : cases) {
        const RoutePtr route = finder.GetFullRoute({0, 0, 0}, {c.Distance, 0, 0}, DistanceCalculationMode::Flying);
        const auto points = route->Waypoints();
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

TEST_F(RouteFinderFixture, ANewRoadGraphEmptiesTheCacheOnTheNextTick)
{
    Build("LINESTRING (0 0, 50 0)");
    finder.Tick();
    const RoutePtr before = finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving);
    finder.Tick();
    EXPECT_EQ(finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving), before);
    Build("LINESTRING (0 0, 25 10, 50 0)");
    finder.Tick();
    const RoutePtr after = finder.GetFullRoute({0, 0, 0}, {50, 0, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_GT(after->RouteDistanceKm(), 50.5f);
}

TEST_F(RouteFinderFixture, SpeedZonesTakeTheLargestAndReachCachedRoutesOnTheNextTick)
{
    Zone({0, 0, 0}, 3, 0.5f);
    Zone({1, 0, 0}, 3, 0.2f);
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({0.5f, 0, 0}), 1.5f);
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({3.5f, 0, 0}), 1.2f);
    EXPECT_FLOAT_EQ(finder.GetSpeedForLocation({50, 0, 0}), 1);

    Build("LINESTRING (0 0, 20 0)");
    const RoutePtr route = finder.GetFullRoute({0, 0, 0}, {20, 0, 0}, DistanceCalculationMode::Driving);
    ASSERT_NE(route, nullptr);
    const float before = route->AverageRouteWeightCost();
    EXPECT_LT(before, 1);

    Booster& far = Zone({20, 0, 0}, 3, 1.0f);
    bus.Fire(Economy::MapSpeedModifiedSignal{});
    EXPECT_FLOAT_EQ(route->AverageRouteWeightCost(), before) << "not before the tick";
    finder.Tick();
    EXPECT_LT(route->AverageRouteWeightCost(), before);
    far.Increase = 0;
    finder.Tick();
    EXPECT_LT(route->AverageRouteWeightCost(), before) << "a tick without a change refreshes nothing";
}

} // namespace
} // namespace QMX::Transport
