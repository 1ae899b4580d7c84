#include "transport/routes/RoadRoute.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"
#include "transport/routes/IRouteFinder.hpp"

namespace QMX::Transport {

RoadRoute::RoadRoute(std::vector<engine::Vec3> waypoints, IRouteFinder& routeFinder)
    : Route(std::move(waypoints)), routeFinder_(routeFinder)
{
    RecalculateRouteWeights();
}

void RoadRoute::RecalculateRouteWeights()
{
    const float d = RouteDistanceKm();
    const int n = d > 0 ? static_cast<int>(std::ceil(d / RoadWeightCheckSegmentKm)) : 0;
    const float s = d > 0 ? d / static_cast<float>(n) : RoadWeightCheckSegmentKm;
    engine::Log::Verbose("RoadRoute: Weights cost calculations with step: {0:N3} km; segments: {1}", s, n);
    weights_.Clear();
    if (d <= 0) {
        weights_.Add(0, std::max(d, 0.0f), 1);
        averageWeight_ = 1;
        return;
    }
    float sum = 0;
    float from = 0;
    // A stretch starts where the one before it ended: the speed there is asked once, and not at all on a map
    // without speed zones, where every place answers 1.
    const bool zones = routeFinder_.HasSpeedZones();
    const auto speedAt = [&](float km) {
        return zones ? routeFinder_.GetSpeedForLocation(GetRoutePositionFromCompletedDistance(km)) : 1.0f;
    };
    float m1 = speedAt(0);
    for (int i = 0; i < n; ++i) {
        const float to = from + s;
        const float m2 = speedAt(to);
        const float weight = 1 / ((m1 + m2) / 2);
        weights_.Add(from, to, weight);
        sum += weight;
        from = to;
        m1 = m2;
    }
    averageWeight_ = sum / static_cast<float>(n);
    engine::Log::Verbose("RoadRoute: Avg. route weight cost: {AverageRouteWeightCost:N2}; Weights count: "
                         "{SegmentsCount}; Weight sum: {TotalWeightSum:N2}; Segment size: {RoadSegmentSize:N2} km; "
                         "Route distance: {RouteDistance:N2} km;",
                         averageWeight_, n, sum, s, d);
}

float RoadRoute::GetCostWeightForRouteDistance(float km) const
{
    // Clamped, so that the rounding of the stretches' sum never leaves the route's last metres unweighted.
    km = std::clamp(km, 0.0f, std::max(RouteDistanceKm(), 0.0f));
    // At a boundary the stretch that starts earlier answers.
    float weight = 1;
    weights_.VisitContaining(km, [&](float w) {
        weight = w;
        return false;
    });
    return weight;
}

float RoadRoute::GetAverageWeightCostForRouteSegment(float startKm, float endKm) const
{
    float sum = 0;
    int count = 0;
    weights_.VisitOverlapping(startKm, endKm, [&](const Core::Interval<float, float>& s) {
        sum += s.Value();
        ++count;
        return true;
    });
    return count ? sum / static_cast<float>(count) : 1.0f;
}

void RoadRoute::DrawPathInEditor(std::vector<RouteDebugLine>& out) const
{
    const auto points = Waypoints();
    const engine::Color road{1, 0.85f, 0.2f, 1};
    for (std::size_t i = 1; i < points.size(); ++i) {
        out.push_back({points[i - 1], points[i], road, 60});
        // A short mark across the end of each piece shows its direction.
        const engine::Vec3 dir = (points[i] - points[i - 1]).Normalized();
        const engine::Vec3 side{-dir.y, dir.x, 0};
        out.push_back({points[i] - dir * 0.2f + side * 0.1f, points[i], road, 60});
    }
    for (const auto& s : weights_) {
        // Lower weights (faster stretches) draw longer bars.
        const engine::Vec3 at = GetRoutePositionFromCompletedDistance((s.Start() + s.End()) / 2);
        out.push_back(
            {at, at + engine::Vec3{0, 0, -(1 / s.Value() - 1) * 5 - 0.5f}, engine::Color{0.2f, 1, 0.3f, 1}, 60});
    }
}

} // namespace QMX::Transport
