/*
 * Answers route requests from a cache keyed by travel mode and end points rounded to hundredths,
 * and builds what it lacks: roads by a node search joined to the exact ends, flights from sampled
 * climb and descent curves. Road routes call back into the finder for the speed at points along
 * them, which it reads from zone colliders and caches in turn. Tick has to run regularly, since it
 * drops routes after a change of the road graph and recomputes weights after a speed signal, which
 * arrives only once Initialize has subscribed.
 */
#include "transport/routes/RouteFinder.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/text/NetFormat.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "transport/routes/RoadRoute.hpp"
#include "transport/routes/Route.hpp"
#include "transport/routes/RouteLogging.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::Transport {

namespace {

constexpr float PointEpsilon = 0.00001f;

// Ignores height and stays squared, so a caller compares it with a squared limit.
float SqrDistance2D(engine::Vec3 a, double x, double y)
{
    const double dx = a.x - x, dy = a.y - y;
    return static_cast<float>(dx * dx + dy * dy);
}

struct FoundPath
{
    std::vector<engine::Vec3> Points;
    float Length = 0;
};

// The search runs on integer coordinates, so the points found may differ slightly from the ends
// asked for; GetRoadPath adds the exact ones. An empty result counts as a failure, which lets
// callers read the first and last point unchecked.
std::optional<FoundPath> FindRoadRoutePath(engine::Pathfinder& pathfinder, engine::Vec3 from, engine::Vec3 to)
{
    engine::PathResult result = pathfinder.FindPath(engine::Int3::FromVec3(from), engine::Int3::FromVec3(to));
    if (!result.Ok() || result.Points.empty()) {
        engine::Log::Error("No path can be found for {Path}: {Error}", RouteLogging::FormatPath(from, to),
                           result.Ok() ? std::string("empty path") : result.Error);
        return std::nullopt;
    }
    FoundPath path;
    path.Points.reserve(result.Points.size() + 2);
    for (const engine::Int3& p : result.Points) {
        const engine::Vec3 v = p.ToVec3();
        if (!path.Points.empty()) path.Length += engine::Vec3::Distance(path.Points.back(), v);
        path.Points.push_back(v);
    }
    return path;
}

/// The path from `from` onwards when `path` passes through it: an optimal path's tail is optimal too.
std::optional<FoundPath> TailFrom(const FoundPath& path, engine::Vec3 from)
{
    auto at = std::find(path.Points.begin(), path.Points.end(), from);
    if (at == path.Points.end()) return std::nullopt;
    FoundPath tail;
    tail.Points.assign(at, path.Points.end());
    for (std::size_t i = 1; i < tail.Points.size(); ++i)
        tail.Length += engine::Vec3::Distance(tail.Points[i - 1], tail.Points[i]);
    return tail;
}

/// The shorter of the paths from the road piece's two ends. The end farther from the goal is searched first:
/// its path mostly runs over the nearer end, whose path is then that path's tail, and one search is saved.
std::optional<FoundPath> ShorterFromEitherEnd(engine::Pathfinder& pathfinder, engine::Vec3 a, engine::Vec3 b,
                                              engine::Vec3 end)
{
    const bool aFirst = engine::Vec3::Distance(a, end) >= engine::Vec3::Distance(b, end);
    const engine::Vec3 first = aFirst ? a : b, second = aFirst ? b : a;
    std::optional<FoundPath> fromFirst = FindRoadRoutePath(pathfinder, first, end);
    // The tail is looked up by exact equality, so the road end is first replaced by its nearest
    // node, whose position goes through the same conversion as the path's points.
    const engine::PointNode* secondNode = pathfinder.GetNearest(engine::Int3::FromVec3(second));
    if (fromFirst && secondNode)
        if (std::optional<FoundPath> tail = TailFrom(*fromFirst, secondNode->Position().ToVec3())) return tail;
    std::optional<FoundPath> fromSecond = FindRoadRoutePath(pathfinder, second, end);
    // Undoes the swap, so that the choice below does not depend on the search order: at equal
    // lengths b's path wins, and if just one end reaches the goal, that one is taken.
    std::optional<FoundPath>& fromA = aFirst ? fromFirst : fromSecond;
    std::optional<FoundPath>& fromB = aFirst ? fromSecond : fromFirst;
    if (fromA && fromB) return fromA->Length < fromB->Length ? std::move(fromA) : std::move(fromB);
    return fromA ? std::move(fromA) : std::move(fromB);
}

} // namespace

RoutePtr RoadRouteConstructor::GetRoadPath(engine::Vec3 start, engine::Vec3 end, IRouteFinder& routeFinder,
                                           engine::Pathfinder& pathfinder, const World::RoadNetwork* network)
{
    // Ends less than 0.01 km apart get a straight two-point route, which needs neither a road
    // network nor a search.
    if (engine::Vec3::Distance(start, end) < 0.01f)
        return std::make_shared<RoadRoute>(std::vector<engine::Vec3>{start, end}, routeFinder);

    Core::Ensure::That(network != nullptr, "There is no current road network.");
    const World::ClosestPiece piece = network->FindClosestPiece(start.x, start.y);
    const engine::Vec3 a{static_cast<float>(piece.Start.x), static_cast<float>(piece.Start.y), 0};
    const engine::Vec3 b{static_cast<float>(piece.End.x), static_cast<float>(piece.End.y), 0};

    std::optional<FoundPath> chosen;
    // The limit is PointEpsilon squared. A start lying on an end of its road piece can leave only
    // from there, so one search is enough.
    if (SqrDistance2D(start, piece.Start.x, piece.Start.y) < 1e-10f) {
        chosen = FindRoadRoutePath(pathfinder, a, end);
    } else if (SqrDistance2D(start, piece.End.x, piece.End.y) < 1e-10f) {
        chosen = FindRoadRoutePath(pathfinder, b, end);
    } else {
        chosen = ShorterFromEitherEnd(pathfinder, a, b, end);
    }
    if (!chosen) return nullptr;

    // The path's points are the waypoints, with the start and the end where they lie off its nodes.
    std::vector<engine::Vec3> waypoints;
    // Both ends are compared before the points are moved into the waypoints below; afterwards the
    // path would have no first or last point to read.
    const bool offStart = engine::Vec3::Distance(chosen->Points.front(), start) >= PointEpsilon;
    const bool offEnd = engine::Vec3::Distance(chosen->Points.back(), end) >= PointEpsilon;
    if (offStart) {
        waypoints.reserve(chosen->Points.size() + 2);
        waypoints.push_back(start);
        waypoints.insert(waypoints.end(), chosen->Points.begin(), chosen->Points.end());
    } else {
        waypoints = std::move(chosen->Points);
    }
    if (offEnd) waypoints.push_back(end);
    if (waypoints.size() < 2) waypoints.push_back(waypoints.back());
    // The route keeps a reference to the finder for later recalculations, so the finder must
    // outlive it.
    return std::make_shared<RoadRoute>(std::move(waypoints), routeFinder);
}

// A smooth step from 0 to 1 that is flat at both ends, so a climb starts and levels off without a
// kink: t = 0.25 gives 0.0625 * 2.5, about 0.16 of the height.
float PlaneRouteConstructor::AscendCurve(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float PlaneRouteConstructor::DescendCurve(float t)
{
    return 1 - AscendCurve(t);
}

RoutePtr PlaneRouteConstructor::GetPlanePath(engine::Vec3 start, engine::Vec3 end)
{
    const float d = engine::Vec3::Distance(start, end);
    // Returns before the division by the distance below.
    if (d <= 0.0001f) return std::make_shared<AirborneRoute>(std::vector<engine::Vec3>{start, end});
    // A flight too short for a full climb and descent turns around at its middle, with its peak
    // lowered in proportion. At a distance equal to FullAltitudeChangeDistance it climbs over half
    // of that and reaches half of MaxPossibleAltitude, so the average steepness matches a full
    // climb, and at twice that distance both cases agree.
    const bool shortHop = d < 2 * FullAltitudeChangeDistance;
    const float climb = shortHop ? d / 2 : FullAltitudeChangeDistance;
    const float top = shortHop ? MaxPossibleAltitude * d / (2 * FullAltitudeChangeDistance) : MaxPossibleAltitude;
    const float f = std::clamp(climb / d, 0.0f, 1.0f);
    const engine::Vec3 climbEnd = engine::Vec3::Lerp(start, end, f);
    const engine::Vec3 descentStart = engine::Vec3::Lerp(start, end, 1 - f);

    std::vector<engine::Vec3> waypoints;
    // Two curves of 11 samples each.
    waypoints.reserve(22);
    auto sample = [&](engine::Vec3 from, engine::Vec3 to, float (*curve)(float)) {
        for (int i = 0; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10.0f;
            engine::Vec3 p = engine::Vec3::Lerp(from, to, t);
            p.z -= curve(t) * top;
            waypoints.push_back(p);
        }
    };
    sample(start, climbEnd, &AscendCurve);
    // The cruise has no samples of its own: it is the straight piece between the last climb point
    // and the first descent point. On a short hop these two coincide, and the piece has length 0.
    sample(descentStart, end, &DescendCurve);
    return std::make_shared<AirborneRoute>(std::move(waypoints));
}

RouteFinder::RouteFinder(engine::Pathfinder& pathfinder, engine::SignalBus* bus) : pathfinder_(pathfinder), bus_(bus) {}

void RouteFinder::Initialize()
{
    // The handler only sets a flag, so several signals between two ticks cost one recalculation.
    if (bus_)
        onSpeedModified_ = bus_->Subscribe<Economy::MapSpeedModifiedSignal>(
            [this](const Economy::MapSpeedModifiedSignal&) { dirty_ = true; });
}

double RouteFinder::Hundredths(float value)
{
    if (!std::isfinite(value)) return value;
    const double a = std::abs(static_cast<double>(value));
    if (a * 1000 < 1) return 0; // its seven digits show no hundredth
    if (a >= 1e5) {
        // Seven digits round above the hundredths: no map lies this far, so the text itself is read.
        std::string digits = engine::FormatFloat(value, "F2");
        std::erase(digits, '.');
        double hundredths = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), hundredths);
        return hundredths;
    }
    // The text is the value's seven significant digits (correctly rounded, to even at a tie, as printf does)
    // rounded half away from zero to two decimals. Every product below is exact in a double.
    static constexpr double Powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    int digits = 5; // 10^(digits - 1) <= a < 10^digits
    // Values below 0.001 have already returned, so the digit count never needs to fall under -2,
    // which also keeps 7 - digits within the table's last index, 9.
    while (digits > -2 && (digits >= 1 ? a < Powers[digits - 1] : a * Powers[1 - digits] < 1))
        --digits;
    // For 12.345 the digit count is 2: the seven digits are 1234500 and the unit is 1000, so the
    // floor gives 1234, the remainder 500 is exactly half, and the result is 1235.
    const double seven = std::nearbyint(a * Powers[7 - digits]);
    const double unit = Powers[5 - digits];
    double hundredths = std::floor(seven / unit);
    if (2 * (seven - hundredths * unit) >= unit) hundredths += 1;
    // Zero is returned without a sign because KeyOf stores bit patterns, in which -0 and 0 differ.
    return value < 0 && hundredths != 0 ? -hundredths : hundredths;
}

// Points that round alike share one route: x = 3.141 and x = 3.144 both become 314, and the later
// request gets the route built for the earlier one. Start and end keep their order, so the way
// back has a key of its own.
RouteFinder::RouteKey RouteFinder::KeyOf(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode)
{
    RouteKey key;
    key.Mode = static_cast<int32_t>(mode);
    const float values[] = {start.x, start.y, start.z, end.x, end.y, end.z};
    for (std::size_t i = 0; i < key.Coordinates.size(); ++i) {
        const double h = Hundredths(values[i]);
        // Every NaN reads "NaN": one pattern, so that such a key equals itself.
        key.Coordinates[i] = std::isnan(h) ? 0x7ff8000000000000ull : std::bit_cast<uint64_t>(h);
    }
    return key;
}

std::size_t RouteFinder::RouteKeyHash::operator()(const RouteKey& key) const
{
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(key.Mode);
    for (const uint64_t c : key.Coordinates) {
        h ^= c + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    }
    // Small whole numbers stored as doubles differ mostly in their high bits; this shift brings
    // high bits down into the low ones.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

RoutePtr RouteFinder::GetFullRoute(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode)
{
    if (mode != DistanceCalculationMode::Driving && mode != DistanceCalculationMode::Flying)
        throw Core::ArgumentOutOfRangeError("type");
    const RouteKey key = KeyOf(start, end, mode);
    RoutePtr route;
    // A pair without a road is cached as none, so a repeat neither searches nor logs again.
    if (routes_.TryGet(key, route)) return route;
    if (mode == DistanceCalculationMode::Flying)
        route = PlaneRouteConstructor::GetPlanePath(start, end);
    else
        route = RoadRouteConstructor::GetRoadPath(start, end, *this, pathfinder_, World::RoadNetwork::Current());
    // Callers share the cached object, so a recalculation in Tick also reaches a route that is
    // already being travelled.
    routes_.Add(key, route);
    return route;
}

float RouteFinder::GetSpeedForLocation(engine::Vec3 position)
{
    engine::QueryFilter filter;
    filter.Mask = SpeedZoneLayerMask;
    const std::size_t found = engine::Physics2D::OverlapPoint(position.xy(), zoneBuffer_, filter);
    float speed = 1;
    for (std::size_t i = 0; i < found; ++i) {
        const engine::Collider2D* collider = zoneBuffer_[i];
        float value = zoneValues_.Get(collider);
        // Zero means that no value is cached yet. A zone without a booster is stored as 1, so its
        // parents are not searched again.
        if (value == 0) {
            auto* booster = collider->Object().GetComponentInParent<MapObjects::IRadialSpeedBoosterDefinition>(true);
            value = 1 + (booster ? booster->SpeedIncrease() : 0);
            if (!zoneValues_.Contains(collider)) zoneValues_.Add(collider, value);
        }
        // Overlapping zones do not add up: increases of 0.2 and 0.5 give 1.5.
        speed = std::max(speed, value);
    }
    return speed;
}

bool RouteFinder::HasSpeedZones() const
{
    return engine::Physics2D::World().CountOnLayers(SpeedZoneLayerMask) > 0;
}

void RouteFinder::DrawRoutesInEditor()
{
    // Routes append their lines, so those of the previous call are removed first.
    debugLines_.clear();
    for (const RoutePtr& route : routes_)
        if (route) route->DrawPathInEditor(debugLines_);
}

void RouteFinder::ClearSegmentCache()
{
    routes_.Clear();
}

void RouteFinder::Tick()
{
    // Routes over a graph that gained nodes or was replaced may be outdated, whoever else is told of it.
    const World::RoadNetwork* network = World::RoadNetwork::Current();
    const World::RoadGraph* graph = network ? network->Graph() : nullptr;
    const std::size_t nodes = graph ? graph->Nodes().size() : 0;
    if (graph != seenGraph_ || nodes != seenNodes_) {
        // The first graph seen is only recorded; later differences clear the cache, plane routes
        // included.
        if (seenGraph_ || seenNodes_) ClearSegmentCache();
        seenGraph_ = graph;
        seenNodes_ = nodes;
    }
    if (!dirty_) return;
    dirty_ = false;
    // The zone values go first, because the recalculation asks GetSpeedForLocation, which would
    // otherwise answer with the old speeds.
    zoneValues_.Clear();
    for (const RoutePtr& route : routes_)
        if (route) route->RecalculateRouteWeights();
}

} // namespace QMX::Transport
