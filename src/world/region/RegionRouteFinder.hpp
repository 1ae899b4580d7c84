#pragma once
/// The route finder until the transport's lands: one A* over the current road graph per question, nothing
/// cached; an air route is the straight line.

#include <optional>
#include <vector>

#include "world/roads/IRouteFinder.hpp"

namespace engine {
class Pathfinder;
}

namespace QMX::World {

/// A route over fixed waypoints, its length their sum.
class WaypointRoute final : public IRoute
{
public:
    explicit WaypointRoute(std::vector<engine::Vec3> waypoints);
    float RouteDistanceKm() const override { return distanceKm_; }
    const std::vector<engine::Vec3>& Waypoints() const override { return waypoints_; }

private:
    std::vector<engine::Vec3> waypoints_;
    float distanceKm_ = 0;
};

class RegionRouteFinder final : public IRouteFinder
{
public:
    /// Closer than this, start and end make the whole road route.
    static constexpr float SamePointKm = 0.01f;

    explicit RegionRouteFinder(engine::Pathfinder& pathfinder) : pathfinder_(pathfinder) {}

    /// Driving: from `start` to the nearest graph node, along the graph, from the node nearest `end` to
    /// `end`; none without a road graph or a path (the search's error is logged).
    std::shared_ptr<const IRoute> GetRoute(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode) override;
    void ClearSegmentCache() override {}
    /// The driving route's length; none without one.
    std::optional<double> GetRouteDistanceKm(engine::Vec3 start, engine::Vec3 end);

private:
    std::shared_ptr<const IRoute> RoadRoute(engine::Vec3 start, engine::Vec3 end);

    engine::Pathfinder& pathfinder_;
};

} // namespace QMX::World
