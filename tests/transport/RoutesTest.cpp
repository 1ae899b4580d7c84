/*
 * Checks how routes turn distance into position and cost, and how a journey along them spends its
 * time. CustomRoute and RoadRoute are built from plain waypoints, and ProgressingRoute moves along
 * a shared route by speed and step until the end. ZonedSpeeds takes the route finder's place and
 * gives RoadRoute a speed multiplier per location. The road test changes those zones after the
 * route is built and expects the new weights once RecalculateRouteWeights has run.
 */
#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/routes/ProgressingRoute.hpp"
#include "transport/routes/RoadRoute.hpp"
#include "transport/routes/Route.hpp"

namespace QMX::Transport {
namespace {

using engine::Vec3;

/// Speed multipliers by x: inside [from, to] the zone's, else 1.
struct ZonedSpeeds final : IRouteFinder
{
    struct Zone
    {
        float From, To, Multiplier;
    };
    std::vector<Zone> Zones;
    bool Any = true;
    // Counts the calls of GetSpeedForLocation, so that a test can prove no place was looked up.
    int Asked = 0;
    RoutePtr GetFullRoute(Vec3, Vec3, DistanceCalculationMode) override { return nullptr; }
    bool HasSpeedZones() const override { return Any; }
    float GetSpeedForLocation(Vec3 p) override
    {
        ++Asked;
        float m = 1;
        // The margin of 1e-4 keeps a point inside when rounding puts it just past a zone's edge.
        // Where zones overlap the largest multiplier wins, and one below 1 has no effect because m
        // starts at 1.
        for (const Zone& z : Zones)
            if (p.x >= z.From - 1e-4f && p.x <= z.To + 1e-4f) m = std::max(m, z.Multiplier);
        return m;
    }
    void DrawRoutesInEditor() override {}
    void ClearSegmentCache() override {}
};

TEST(Route, PositionsAlongTheWaypoints)
{
    const CustomRoute route({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    EXPECT_FLOAT_EQ(route.RouteDistanceKm(), 7);
    struct Case
    {
        float Progress;
        // The route is 3 + 4 = 7 km long. Progress 0.5 is 3.5 km, so 0.5 km into the second leg,
        // and 3/7 falls on the corner. Progress below 0 or above 1 stays at the nearer end.
        Vec3 Expected;
    } const cases[] = {{-1, {0, 0, 0}},       {0, {0, 0, 0}}, {0.5f, {3, 0.5f, 0}},
                       {3.0f / 7, {3, 0, 0}}, {1, {3, 4, 0}}, {2, {3, 4, 0}}};
    for (const Case& c : cases) {
        const Vec3 p = route.GetRoutePositionFromProgress(c.Progress);
        EXPECT_NEAR(p.x, c.Expected.x, 1e-5) << c.Progress;
        EXPECT_NEAR(p.y, c.Expected.y, 1e-5) << c.Progress;
    }
    EXPECT_NEAR(route.GetRoutePositionFromCompletedDistance(5).y, 2, 1e-5);
    // A single point spans no leg, so the constructor refuses it.
    EXPECT_THROW(CustomRoute({{0, 0, 0}}), Core::ArgumentError);
}

TEST(ProgressingRoute, AdvancesCapsAtTheEndAndRefusesOnceCompleted)
{
    struct Case
    {
        float StartKm, Speed;
        double Step;
        Core::ProgressionStatus Status;
        double Leftover, Consumed;
        float ProgressKm;
    } const cases[] = {
        {5, 2, 3, Core::ProgressionStatus::Completed, 0.5, 2.5, 10}, // passes the end
        {5, 2, 2.5, Core::ProgressionStatus::Completed, 0, 2.5, 10}, // exactly to the end
        {5, 2, 1, Core::ProgressionStatus::Progressing, 0, 1, 7},    // on the way
    };
    auto route = std::make_shared<CustomRoute>(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}});
    for (const Case& c : cases) {
        // Progress stays in the object, so each case starts a new journey over the shared route.
        // From km 5 the remaining 5 km take 2.5 at speed 2, and a step of 3 leaves 0.5 over.
        ProgressingRoute progressing(route, c.StartKm);
        const WorkResult r = progressing.ProgressPath(c.Speed, c.Step);
        EXPECT_EQ(r.Status, c.Status) << c.Step;
        EXPECT_NEAR(r.LeftoverTime, c.Leftover, 1e-9) << c.Step;
        EXPECT_NEAR(r.ConsumedTime, c.Consumed, 1e-9) << c.Step;
        EXPECT_FLOAT_EQ(progressing.RouteProgressedKm(), c.ProgressKm) << c.Step;
        if (c.Status == Core::ProgressionStatus::Completed) {
            EXPECT_THROW(progressing.ProgressPath(1, 1), Core::InvalidOperationError);
        }
    }
    ProgressingRoute halfway(route, 5);
    EXPECT_NEAR(halfway.EstimateTimeToPathEnd(2), 2.5, 1e-9);
    const auto snapshot = halfway.GetSaveSnapshot();
    EXPECT_EQ(snapshot.End->GetVector(), (Vec3{10, 0, 0}));
    EXPECT_FLOAT_EQ(snapshot.ProgressedDistanceKm, 5);
}

TEST(ProgressingRoute, ARouteOfTwoEqualPointsIsDoneAtOnce)
{
    ZonedSpeeds speeds;
    auto route = std::make_shared<RoadRoute>(std::vector<Vec3>{{4, 4, 0}, {4, 4, 0}}, speeds);
    EXPECT_FLOAT_EQ(route->RouteDistanceKm(), 0);
    EXPECT_FLOAT_EQ(route->AverageRouteWeightCost(), 1);
    ProgressingRoute progressing(route, 0);
    // There is no length to divide by, so progress is expected to be 1 and not 0/0, and the whole
    // step comes back as leftover.
    EXPECT_FLOAT_EQ(progressing.RouteProgress(), 1);
    EXPECT_EQ(progressing.GetCurrentRoutePosition(), (Vec3{4, 4, 0}));
    const WorkResult r = progressing.ProgressPath(3, 2);
    EXPECT_EQ(r.Status, Core::ProgressionStatus::Completed);
    EXPECT_DOUBLE_EQ(r.LeftoverTime, 2);
    EXPECT_DOUBLE_EQ(r.ConsumedTime, 0);
}

TEST(RoadRoute, WeighsStretchesByTheSpeedZonesAtTheirEnds)
{
    ZonedSpeeds speeds;
    speeds.Zones.push_back({4, 8, 1.5f}); // both ends of the middle stretch
    // The multipliers at 0, 4, 8 and 12 km are 1, 1.5, 1.5 and 1. A stretch weighs 1 over the mean
    // of its two ends: 1 / 1.25 = 0.8 at the edges, 1 / 1.5 = 0.667 in the middle.
    RoadRoute route({{0, 0, 0}, {12, 0, 0}}, speeds);
    // 12 km: three stretches of 4 km; the first and last have one end in the zone.
    const float edge = 1 / 1.25f, middle = 1 / 1.5f;
    EXPECT_NEAR(route.GetCostWeightForRouteDistance(2), edge, 1e-6);
    EXPECT_NEAR(route.GetCostWeightForRouteDistance(4), edge, 1e-6) << "a boundary takes the earlier stretch";
    EXPECT_NEAR(route.GetCostWeightForRouteDistance(6), middle, 1e-6);
    EXPECT_NEAR(route.GetCostWeightForRouteDistance(50), edge, 1e-6) << "clamped to the end";
    EXPECT_NEAR(route.AverageRouteWeightCost(), (2 * edge + middle) / 3, 1e-6);
    EXPECT_NEAR(route.GetAverageWeightCostForRouteSegment(5, 7), middle, 1e-6);
    // Km 4 belongs to the first stretch, so two stretches count, with equal shares although the
    // segment only touches the first: (0.8 + 0.667) / 2 = 0.733.
    EXPECT_NEAR(route.GetAverageWeightCostForRouteSegment(4, 7), (edge + middle) / 2, 1e-6);

    speeds.Zones.clear();
    // The route still reads the same speeds object, so this call picks up the change; speeds must
    // outlive the route.
    route.RecalculateRouteWeights();
    EXPECT_FLOAT_EQ(route.AverageRouteWeightCost(), 1);

    // A map without any speed zone weighs 1 everywhere without asking a single place.
    speeds.Zones.push_back({4, 8, 1.5f});
    speeds.Any = false;
    // Earlier calculations have already asked for places, so the count restarts before the call
    // under test.
    speeds.Asked = 0;
    route.RecalculateRouteWeights();
    EXPECT_EQ(speeds.Asked, 0);
    EXPECT_FLOAT_EQ(route.AverageRouteWeightCost(), 1);
    EXPECT_FLOAT_EQ(route.GetCostWeightForRouteDistance(6), 1);
}

} // namespace
} // namespace QMX::Transport
