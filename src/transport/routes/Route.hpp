#pragma once

/// The base of every route (waypoints, length, positions along it) and the two kinds of weight 1 everywhere:
/// air routes and hand-made ones.

#include <vector>

#include "transport/routes/IRoute.hpp"

namespace QMX::Transport {

class Route : public IRoute
{
public:
    /// Throws ArgumentError for fewer than two waypoints.
    explicit Route(std::vector<engine::Vec3> waypoints);

    engine::Vec3 Start() const override { return waypoints_.front(); }
    engine::Vec3 End() const override { return waypoints_.back(); }
    const std::vector<engine::Vec3>& Waypoints() const override { return waypoints_; }
    float RouteDistanceKm() const override { return distanceKm_; }
    float AverageRouteWeightCost() const override { return averageWeight_; }
    engine::Vec3 GetRoutePositionFromProgress(float progress) const override;
    engine::Vec3 GetRoutePositionFromCompletedDistance(float completedDistanceKm) const override;

protected:
    float averageWeight_ = 1;

private:
    std::vector<engine::Vec3> waypoints_;
    std::vector<float> segmentLengths_;
    // The running sums of the lengths, added in order, so a position is a binary search.
    std::vector<float> runningSums_;
    float distanceKm_ = 0;
};

/// A plane's route: climb, cruise and descent, weight 1 everywhere.
class AirborneRoute final : public Route
{
public:
    using Route::Route;
    void RecalculateRouteWeights() override {}
    float GetCostWeightForRouteDistance(float) const override { return 1; }
    float GetAverageWeightCostForRouteSegment(float, float) const override { return 1; }
    void DrawPathInEditor(std::vector<RouteDebugLine>& out) const override;
};

/// A route through given points, weight 1 everywhere.
class CustomRoute final : public Route
{
public:
    using Route::Route;
    void RecalculateRouteWeights() override {}
    float GetCostWeightForRouteDistance(float) const override { return 1; }
    float GetAverageWeightCostForRouteSegment(float, float) const override { return 1; }
    void DrawPathInEditor(std::vector<RouteDebugLine>&) const override {}
};

} // namespace QMX::Transport
