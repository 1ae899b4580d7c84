#pragma once

/// A car's route on the road graph, weighted per stretch of at most 5 km by the fuel-station zones at its ends.

#include <vector>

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
    struct Stretch
    {
        float From = 0, To = 0, Weight = 1;
    };

    IRouteFinder& routeFinder_;
    // Contiguous and in order, so a lookup is a binary search on the ends.
    std::vector<Stretch> stretches_;
};

} // namespace QMX::Transport
