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
    stretches_.clear();
    if (d <= 0) {
        stretches_.push_back({0, d, 1});
        averageWeight_ = 1;
        return;
    }
    stretches_.reserve(static_cast<std::size_t>(n));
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
        stretches_.push_back({from, to, weight});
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
    if (stretches_.empty()) return 1;
    km = std::clamp(km, 0.0f, std::max(RouteDistanceKm(), 0.0f));
    // The first stretch whose end reaches the km: at a boundary the earlier one.
    auto it = std::lower_bound(stretches_.begin(), stretches_.end(), km,
                               [](const Stretch& s, float value) { return s.To < value; });
    if (it == stretches_.end() || it->From > km) return 1;
    return it->Weight;
}

float RoadRoute::GetAverageWeightCostForRouteSegment(float startKm, float endKm) const
{
    float sum = 0;
    int count = 0;
    for (const Stretch& s : stretches_)
        if (s.From <= endKm && s.To >= startKm) {
            sum += s.Weight;
            ++count;
        }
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
    for (const Stretch& s : stretches_) {
        // Lower weights (faster stretches) draw longer bars.
        const engine::Vec3 at = GetRoutePositionFromCompletedDistance((s.From + s.To) / 2);
        out.push_back(
            {at, at + engine::Vec3{0, 0, -(1 / s.Weight - 1) * 5 - 0.5f}, engine::Color{0.2f, 1, 0.3f, 1}, 60});
    }
}

} // namespace QMX::Transport
