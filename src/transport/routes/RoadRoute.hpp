#pragma once

/// A car's route on the road graph, weighted per stretch of at most 5 km by the fuel-station zones at its ends.

#include <vector>

#include "core/util/IntervalTreeAvl.hpp"
#include "transport/routes/Route.hpp"

namespace QMX::Transport {

class IRouteFinder;

class RoadRoute final : public Route
{
public:
    static constexpr float RoadWeightCheckSegmentKm = 5;

    /// Computes the weights at once.
    RoadRoute(std::vector<engine::Vec3> waypoints, IRouteFinder& routeFinder);

    void RecalculateRouteWeights() override;
    float GetCostWeightForRouteDistance(float kilometerOnRoute) const override;
    float GetAverageWeightCostForRouteSegment(float startKm, float endKm) const override;
    void DrawPathInEditor(std::vector<RouteDebugLine>& out) const override;

private:
    IRouteFinder& routeFinder_;
    // Each stretch [from, to] in km carries its weight.
    Core::IntervalTreeAvl<float, float> weights_;
};

} // namespace QMX::Transport
