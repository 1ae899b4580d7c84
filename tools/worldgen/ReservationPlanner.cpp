/*
 * Chooses where a region's reserved plots go, given its border, road network and cities. The
 * headquarters comes first, on a road; road distances from it then rank candidate sites sampled
 * along the roads, resource plots are picked from those in bands, and placeholders are scattered
 * last at random points. `taken` collects the centres and `shapes` the outlines used so far, and
 * later plots are tested against both, so the stages cannot be reordered. All random choices draw
 * on the one `rng`: adding, removing or moving a draw shifts the plots that follow.
 */
#include "worldgen/ReservationPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

#include "core/geometry/geos/PreparedGeometry.hpp"

#include "world/geodata/CityProps.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace QMX::Worldgen {
namespace {

using Core::Geometry;
using XY = Core::Coord;

double Dist(XY a, XY b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Corners are spaced evenly from a random starting angle, each at its own random distance: a
// jitter of 0.2 puts them between 0.8 and 1.2 radii from the centre. The first corner is repeated
// at the end, so 10 corners give a closed ring of 11 points.
std::vector<XY> RoundPlot(XY c, double radius, int corners, Core::DefaultRandomnessSource& rng, double jitter)
{
    std::vector<XY> ring;
    const double turn = rng.NextDouble(0, 2 * std::numbers::pi);
    for (int i = 0; i < corners; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / corners;
        const double r = radius * (1 + rng.NextDouble(-jitter, jitter));
        ring.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

/// A point `at` km along a polyline, and the direction there.
std::pair<XY, XY> Along(const std::vector<XY>& line, double at)
{
    // `at` shrinks by each segment passed: 5 km along segments of 3 and 4 km ends 2 km into the
    // second, at t = 0.5. The last segment takes whatever is left and the clamp stops it there, so
    // a distance past the end gives the end point.
    for (size_t i = 1; i < line.size(); ++i) {
        const double l = Dist(line[i - 1], line[i]);
        if (at <= l || i + 1 == line.size()) {
            const double t = l > 0 ? std::clamp(at / l, 0.0, 1.0) : 0;
            XY p{line[i - 1].x + (line[i].x - line[i - 1].x) * t, line[i - 1].y + (line[i].y - line[i - 1].y) * t};
            XY d{(line[i].x - line[i - 1].x) / std::max(l, 1e-9), (line[i].y - line[i - 1].y) / std::max(l, 1e-9)};
            return {p, d};
        }
        at -= l;
    }
    return {line.front(), {1, 0}};
}

struct Candidate
{
    XY Centre;
    // Sort key for the bands: the shorter way through either end of the site's road, plus the
    // sideways offset from that road.
    double RoadKm;
};

} // namespace

std::vector<Plot> PlanReservations(int32_t regionId, Core::GeometryView border, const RoadNetworkPlan& roads,
                                   const std::vector<PlannedCity>& cities, Core::DefaultRandomnessSource& rng,
                                   const ReservationOptions& options)
{
    if (roads.Lines.empty()) throw World::WorldgenException(regionId, "has no roads to place the headquarters by");
    // Plots keep a few metres off the line so that rounding in the files cannot push them across.
    const Geometry inner = border.Buffer(-0.02, 2);
    const Core::PreparedGeometry prepared(inner);
    const double area = border.Area();
    const double scale = std::sqrt(area); // about the region's width

    // Headquarters: on the longest road out of the biggest city, a little outside the city.
    size_t hqEdge = 0;
    double best = -1;
    for (size_t i = 0; i < roads.Edges.size(); ++i) {
        // Node 0 is the first city handed to GenerateRoads. If no road ends there, `best` stays
        // negative and edge 0 is used with its own length.
        if (roads.Edges[i].first != 0 && roads.Edges[i].second != 0) continue;
        double l = PolylineLength(roads.Lines[i]);
        if (l > best) {
            best = l;
            hqEdge = i;
        }
    }
    if (best < 0) best = PolylineLength(roads.Lines[0]);
    std::vector<XY> hqLine = roads.Lines[hqEdge];
    int hqFrom = roads.Edges[hqEdge].first, hqTo = roads.Edges[hqEdge].second;
    // Turned round so that distances along `hqLine` count from the city, whichever end the edge
    // stores first. The node indices must be swapped along with the line, because they seed the
    // distance search below.
    if (hqTo == 0) {
        std::swap(hqFrom, hqTo);
        std::reverse(hqLine.begin(), hqLine.end());
    }
    // The 40% cap matters on short roads: with a 10 km road the headquarters lies at most 4 km
    // from the start.
    const double hqAt = std::min(World::CityRadiusKm::Main + 4.0, 0.4 * best);
    const XY hq = Along(hqLine, hqAt).first;
    double hqRadius = std::clamp(scale / 40, 1.0, 5.0);
    std::vector<XY> hqRing;
    // Shrinks until the plot fits inside the region: from 5 km the radii run 5, 3, 1.8 and so on.
    for (int tries = 0; tries < 8; ++tries, hqRadius *= 0.6) {
        hqRing = RoundPlot(hq, hqRadius, 12, rng, 0);
        if (prepared.Covers(Geometry::MakePolygon(hqRing))) break;
    }

    // Road distances from the headquarters over the network.
    const size_t n = roads.Nodes.size();
    std::vector<std::vector<std::pair<int, double>>> adj(n);
    for (size_t i = 0; i < roads.Edges.size(); ++i) {
        double l = PolylineLength(roads.Lines[i]);
        adj[roads.Edges[i].first].push_back({roads.Edges[i].second, l});
        adj[roads.Edges[i].second].push_back({roads.Edges[i].first, l});
    }
    std::vector<double> dist(n, 1e300);
    using QE = std::pair<double, int>;
    std::priority_queue<QE, std::vector<QE>, std::greater<>> queue;
    // The headquarters lies partway along an edge, not at a node, so the search starts from both
    // ends of that edge. On a 20 km road with the headquarters 8 km out, the seeds are 8 and 12.
    dist[hqFrom] = hqAt;
    dist[hqTo] = std::max(0.0, PolylineLength(hqLine) - hqAt);
    queue.push({dist[hqFrom], hqFrom});
    queue.push({dist[hqTo], hqTo});
    while (!queue.empty()) {
        auto [d, u] = queue.top();
        queue.pop();
        // Queue entries are not updated in place. A shorter way pushes a second entry, and the
        // older, longer one is dropped here.
        if (d > dist[u]) continue;
        for (auto [v, w] : adj[u])
            if (d + w < dist[v]) queue.push({dist[v] = d + w, v});
    }

    std::vector<Plot> plots;
    plots.push_back({std::string(World::ReservationNames::RegionalHq) + "0", hqRing, 0.0});

    // Resource sites: astride the roads, so that an extractor's entrance can stand on a road inside its patch;
    // spread out, in bands of road distance so some are near and some far.
    const double plotRadius = std::clamp(scale / 45, 0.3, 4.0);
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < roads.Edges.size(); ++i) {
        const auto& line = roads.Lines[i];
        const double len = PolylineLength(line);
        const double da = dist[roads.Edges[i].first], db = dist[roads.Edges[i].second];
        // Sampling starts one plot radius in, so a road no longer than that yields no sites.
        for (double s = plotRadius; s < len; s += std::max(0.5, plotRadius)) {
            auto [p, dir] = Along(line, s);
            const double side = rng.NextDouble() < 0.5 ? -1 : 1;
            // An eighth to a half of the radius off the road: well inside the plot, whose corners vary by a fifth.
            const double offset = plotRadius * rng.NextDouble(0.5, 2.0) / 4;
            XY c{p.x - dir.y * offset * side, p.y + dir.x * offset * side};
            candidates.push_back({c, std::min(da + s, db + len - s) + offset});
        }
    }
    // The bands below are slices by index, so they are distance bands only because of this sort.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.RoadKm < b.RoadKm; });

    // One plot per 1500 square km, rounded, within the limits. With the default 8 and 16, an area
    // of 15,000 gives 10, while 3,000 gives 2 and is raised to 8.
    const int target = std::clamp(int(std::lround(area / 1500.0)), options.MinResourcePlots, options.MaxResourcePlots);
    const double hqClear = std::min<double>(World::ReservationDimensions::RegionalHqRadius, 0.12 * scale);
    std::vector<Plot> resources;
    std::vector<XY> taken{hq};
    // Every accepted plot, so that no two of any kind touch (the spacing rules alone allow it at the jitter).
    std::vector<Geometry> shapes;
    shapes.push_back(Geometry::MakePolygon(hqRing));
    // Centre spacing alone is not enough: the tightest spread is 2.25 radii, but two plots with
    // corners at 1.2 radii can reach 2.4 between them.
    auto clear = [&](Core::GeometryView poly) {
        for (const auto& other : shapes)
            if (poly.Distance(other) < 0.1) return false;
        return true;
    };
    int nearHq = 0, crowded = 0, inCity = 0, outside = 0;
    // Runs at most three passes, at 4, 3 and 2.25 radii. A tighter pass starts only while plots
    // are still wanted, and it keeps those already accepted.
    for (double spread = 4.0 * plotRadius; spread >= 2.2 * plotRadius && int(resources.size()) < target;
         spread *= 0.75) {
        // Tests on the centre alone, done before a polygon is built. The counters feed the error
        // message and run across all passes, so one site can be counted several times; a site
        // accepted earlier counts as crowded when met again, at distance 0 from itself.
        auto fits = [&](XY c) {
            if (Dist(c, hq) < hqClear + plotRadius) return ++nearHq, false;
            for (XY t : taken)
                if (Dist(c, t) < spread) return ++crowded, false;
            for (const auto& city : cities)
                if (city.Placed() &&
                    Dist(c, city.Position) <
                        std::min(0.5 * World::CityProps::RadiusOf(city.Rank == "main"  ? World::CityRank::Main
                                                                  : city.Rank == "big" ? World::CityRank::Big
                                                                                       : World::CityRank::Small),
                                 0.1 * scale) +
                            plotRadius)
                    return ++inCity, false;
            return true;
        };
        const size_t bands = size_t(std::max(1, options.Bands));
        for (size_t band = 0; band < bands && int(resources.size()) < target; ++band) {
            // Integer division gives adjoining slices with no gaps: 10 candidates in 4 bands are
            // cut at 0, 2, 5, 7 and 10.
            const size_t from = candidates.size() * band / bands, to = candidates.size() * (band + 1) / bands;
            std::vector<size_t> order;
            for (size_t i = from; i < to; ++i)
                order.push_back(i);
            // Shuffles the band so that its sites are not tried in road distance order. The drawn
            // index has to stay below i.
            for (size_t i = order.size(); i > 1; --i)
                std::swap(order[i - 1], order[size_t(rng.NextInt(0, int(i)))]);
            int inBand = 0;
            // Rounded up, so 10 plots over 4 bands allow 3 per band; if the first three fill up,
            // the last gets 1. The count restarts with every pass.
            const int bandTarget = (target + int(bands) - 1) / int(bands);
            for (size_t i : order) {
                if (inBand >= bandTarget || int(resources.size()) >= target) break;
                const auto& c = candidates[i];
                if (!fits(c.Centre)) continue;
                auto ring = RoundPlot(c.Centre, plotRadius, 10, rng, 0.2);
                auto poly = Geometry::MakePolygon(ring);
                if (!prepared.Covers(poly)) {
                    ++outside;
                    continue;
                }
                if (!clear(poly)) {
                    ++crowded;
                    continue;
                }
                shapes.push_back(std::move(poly));
                // The name has to wait for the final order. The distance must be set here, since
                // the sort below dereferences it.
                resources.push_back({"", std::move(ring), std::round(c.RoadKm * 10) / 10});
                taken.push_back(c.Centre);
                ++inBand;
            }
        }
    }
    // Falling short of `target` is accepted; only falling below the minimum is an error.
    if (int(resources.size()) < options.MinResourcePlots)
        throw World::WorldgenException(
            regionId, "only " + std::to_string(resources.size()) + " resource plots fit, " +
                          std::to_string(options.MinResourcePlots) + " are needed (" +
                          std::to_string(candidates.size()) + " sites by the roads: " + std::to_string(nearHq) +
                          " by the headquarters, " + std::to_string(crowded) + " crowded, " + std::to_string(inCity) +
                          " in cities, " + std::to_string(outside) + " outside)");
    // Named nearest first, as the game hands out products.
    std::stable_sort(resources.begin(), resources.end(),
                     [](const Plot& a, const Plot& b) { return *a.HqDistanceKm < *b.HqDistanceKm; });
    for (size_t i = 0; i < resources.size(); ++i) {
        resources[i].Name = std::string(World::ReservationNames::ResourcePatch) + std::to_string(i);
        plots.push_back(std::move(resources[i]));
    }

    // Placeholders: future plots off the roads, away from everything else.
    std::vector<Geometry> lines;
    for (const auto& l : roads.Lines)
        lines.push_back(Geometry::MakeLineString(l));
    auto roadSet = Geometry::MakeCollection(Core::GeometryType::MultiLineString, std::move(lines));
    const double holder = std::min<double>(World::ReservationDimensions::PlaceholderPlot, scale / 8) / 2;
    const int holders = std::clamp(int(area / 5000.0), 2, 8);
    const auto env = border.GetEnvelope();
    int placed = 0;
    // Points come from the bounding box, so some miss the region itself. The attempt limit ends
    // the search, and finding fewer than `holders` raises no error.
    for (int attempt = 0; attempt < 400 && placed < holders; ++attempt) {
        XY c{rng.NextDouble(env.minX, env.maxX), rng.NextDouble(env.minY, env.maxY)};
        bool ok = true;
        for (XY t : taken)
            if (Dist(c, t) < holder + 2 * plotRadius) ok = false;
        for (const auto& city : cities)
            if (ok && city.Placed() && Dist(c, city.Position) < holder + 0.1 * scale) ok = false;
        if (!ok) continue;
        auto ring = RoundPlot(c, holder, 8, rng, 0);
        auto poly = Geometry::MakePolygon(ring);
        if (!prepared.Covers(poly)) continue;
        if (poly.Distance(roadSet) < 1.0 || !clear(poly)) continue;
        shapes.push_back(std::move(poly));
        taken.push_back(c);
        // `placed` advances only on acceptance, so the names are numbered without gaps.
        plots.push_back({std::string(World::ReservationNames::PlaceholderPlot) + std::to_string(placed++),
                         std::move(ring), std::nullopt});
    }
    return plots;
}

} // namespace QMX::Worldgen
