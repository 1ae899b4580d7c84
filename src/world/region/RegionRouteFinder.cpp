/*
 * Answers route questions between two points, by road or as a straight line. A road route snaps
 * both ends to their nearest graph nodes, searches between them and joins the real ends on where
 * they differ from the path's. Null means that there is no road route, so callers must check
 * before reading a distance.
 */
#include "world/region/RegionRouteFinder.hpp"

#include <fmt/format.h>

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"RouteFinder"};

/// Closer than this, a path's end point is the route's own end.
constexpr float kTouchingKm = 0.00001f;

std::string FormatPoint(engine::Vec3 p)
{
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

std::string FormatPath(engine::Vec3 a, engine::Vec3 b)
{
    return FormatPoint(a) + " -> " + FormatPoint(b);
}

} // namespace

// Summed as double and narrowed once at the end, which keeps rounding small over many short
// segments. Fewer than two waypoints give a length of 0.
WaypointRoute::WaypointRoute(std::vector<engine::Vec3> waypoints) : waypoints_(std::move(waypoints))
{
    double km = 0;
    for (std::size_t i = 1; i < waypoints_.size(); ++i)
        km += (waypoints_[i] - waypoints_[i - 1]).Length();
    distanceKm_ = static_cast<float>(km);
}

std::shared_ptr<const IRoute> RegionRouteFinder::GetRoute(engine::Vec3 start, engine::Vec3 end,
                                                          DistanceCalculationMode mode)
{
    switch (mode) {
    case DistanceCalculationMode::Driving:
        return RoadRoute(start, end);
    case DistanceCalculationMode::Flying:
        return std::make_shared<WaypointRoute>(std::vector<engine::Vec3>{start, end});
    }
    // Reached when the mode is neither of the two cases above.
    throw Core::ArgumentOutOfRangeError("type");
}

std::shared_ptr<const IRoute> RegionRouteFinder::RoadRoute(engine::Vec3 start, engine::Vec3 end)
{
    // Checked before the road network is read, so two nearly equal points get a route even when
    // there is no graph.
    if ((end - start).Length() < SamePointKm)
        return std::make_shared<WaypointRoute>(std::vector<engine::Vec3>{start, end});
    const RoadNetwork* roads = RoadNetwork::Current();
    if (!roads || !roads->Graph()) return nullptr;
    // Nodes are chosen by x and y alone; the height of the given point plays no part.
    const engine::Vec3 from = roads->FindClosestNode(start.x, start.y);
    const engine::Vec3 to = roads->FindClosestNode(end.x, end.y);
    const engine::PathResult path = pathfinder_.FindPath(engine::Int3::FromVec3(from), engine::Int3::FromVec3(to));
    if (!path.Ok()) {
        kLog.Error("No path can be found for {Path}: {Error}", FormatPath(start, end), path.Error);
        return nullptr;
    }
    std::vector<engine::Vec3> waypoints;
    waypoints.reserve(path.Points.size() + 2);
    // A successful search may return no points; the snapped nodes then stand in for the path's
    // ends.
    const engine::Vec3 first = path.Points.empty() ? from : path.Points.front().ToVec3();
    const engine::Vec3 last = path.Points.empty() ? to : path.Points.back().ToVec3();
    // Start and end are added unless the path already touches them, which avoids doubled
    // waypoints. With path points (1, 1, 0) and (2, 1, 0), start (1, 1.5, 0) and end (2, 1, 0),
    // the start is added and the end is not: three waypoints, 1.5 km.
    if ((first - start).Length() >= kTouchingKm) waypoints.push_back(start);
    for (const engine::Int3 point : path.Points)
        waypoints.push_back(point.ToVec3());
    if (path.Points.empty()) waypoints.push_back(from);
    if ((end - last).Length() >= kTouchingKm) waypoints.push_back(end);
    return std::make_shared<WaypointRoute>(std::move(waypoints));
}

std::optional<double> RegionRouteFinder::GetRouteDistanceKm(engine::Vec3 start, engine::Vec3 end)
{
    // Runs a full search on each call, so callers asking repeatedly for the same pair should keep
    // the result.
    const std::shared_ptr<const IRoute> route = GetRoute(start, end, DistanceCalculationMode::Driving);
    if (!route) return std::nullopt;
    return route->RouteDistanceKm();
}

} // namespace QMX::World
