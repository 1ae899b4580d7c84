// Constrained triangulation of region-like polygons: ours against CGAL's and GEOS's in the same run.

#include <chrono>
#include <cmath>
#include <list>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <unordered_set>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"

using namespace QMX::Core;

namespace {

// ---- Region-like input: a noisy star-shaped border, holes, and an inner constraint ring.

struct Region
{
    // The rings here are open: the last point does not repeat the first. RunCgal joins the ends by
    // a modulo, and RegionFor closes a copy of innerRing by hand for the line string.
    std::vector<Coord> shell;
    std::vector<std::vector<Coord>> holes;
    std::vector<Coord> innerRing;
    Geometry polygon;
    Geometry constraints;
};

// Walks n evenly spaced angles around c and scales the radius at each by harmonics plus a small
// jitter. The result depends on the order of draws from rng, so an added or moved draw changes
// this ring and those made after it from the same generator.
std::vector<Coord> NoisyRing(std::mt19937& rng, Coord c, double r, int n, double roughness)
{
    // Sum of a few random harmonics: a border with bays and capes, like a coastline at low detail.
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi), amp(0, 1), jitter(-1, 1);
    double ph[6], am[6];
    for (int k = 0; k < 6; ++k) {
        ph[k] = phase(rng);
        // The k-th amplitude is below roughness / (k + 1), so the six add up to less than 2.45 *
        // roughness. At 0.25 that is 0.6125, and with the 0.01 jitter the factor rr stays above
        // 0.377. A positive radius at rising angles is what keeps the ring from crossing itself.
        am[k] = amp(rng) * roughness / (k + 1);
    }
    std::vector<Coord> ring;
    ring.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        double rr = 1;
        // The frequencies are the whole numbers 2 to 7, so each wave ends a full turn where it
        // began and the ring has no step between its last and first points.
        for (int k = 0; k < 6; ++k)
            rr += am[k] * std::sin((k + 2) * a + ph[k]);
        rr += 0.01 * jitter(rng);
        ring.push_back({c.x + r * rr * std::cos(a), c.y + r * rr * std::sin(a)});
    }
    return ring;
}

// Builds the region for a case once and hands out the cached one after that, so the peers measure
// the same input. Map entries do not move when others are added, so a returned reference stays
// good for the whole run.
const Region& RegionFor(int vertices, int holes)
{
    static std::map<std::pair<int, int>, Region> cache;
    auto it = cache.find({vertices, holes});
    if (it != cache.end()) return it->second;
    // The seed comes from the case alone, so the same sizes give the same region on every run with
    // the same standard library.
    std::mt19937 rng(static_cast<uint32_t>(vertices * 31 + holes));
    Region r;
    // The test on holes avoids a division by zero. With 1000 vertices and 20 holes the share would
    // be 5 points a hole, which the minimum raises to 8.
    const int holeVertices = holes ? std::max(8, vertices / 10 / holes) : 0;
    const int ringVertices = std::max(16, vertices / 10);
    // The shell takes what is left, so the total is exactly the requested count: 1000 - 20 * 8 -
    // 100 = 740. The count must be large enough to keep this positive.
    const int shellVertices = vertices - holes * holeVertices - ringVertices;
    r.shell = NoisyRing(rng, {0, 0}, 500, shellVertices, 0.25);
    for (int h = 0; h < holes; ++h) {
        const double a = 2 * std::numbers::pi * h / holes;
        // Alternating distances keep crowded holes apart. With 20 of them, neighbours are 18
        // degrees apart at 260 and 300, so their centres are about 96 apart, while a hole reaches
        // at most 1.5 * 25 = 37.5 from its centre.
        const double d = 260 + 40 * (h % 2);
        r.holes.push_back(NoisyRing(rng, {d * std::cos(a), d * std::sin(a)}, 25, holeVertices, 0.2));
    }
    r.innerRing = NoisyRing(rng, {0, 0}, 150, ringVertices, 0.2);
    r.polygon = Geometry::MakePolygon(r.shell, r.holes);
    auto closed = r.innerRing;
    closed.push_back(closed.front());
    r.constraints = Geometry::MakeLineString(closed);
    // The ranges alone do not rule out a shell bay cutting into a hole, so the polygon is checked.
    // The throw comes before the cache is filled, so an invalid region is not kept.
    if (!r.polygon.IsValid()) throw std::runtime_error("benchmark region is not valid: " + r.polygon.ValidityReason());
    return cache.emplace(std::make_pair(vertices, holes), std::move(r)).first->second;
}

// ---- CGAL: the constrained Delaunay triangulation with exact predicates, inexact constructions.

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct FaceInfo
{
    // -1 marks a face not reached yet. The outside is 0, and each border crossed adds one, so odd
    // levels lie inside the polygon.
    int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbb = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbb>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// The standard library has no hash for pairs. Lookups need exactly equal coordinates, which holds
// because the set and the triangulation are filled from the same doubles.
struct PointHash
{
    std::size_t operator()(const std::pair<double, double>& p) const noexcept
    {
        return std::hash<double>()(p.first) * 31 ^ std::hash<double>()(p.second);
    }
};

// The usual nesting-level flood fill, with only the polygon's own rings as borders.
std::size_t CgalInsideFaces(Cdt& cdt, const std::unordered_set<std::pair<double, double>, PointHash>& ringPoints)
{
    // An edge is named by a face and the index of the vertex opposite it, so its ends are the
    // other two vertices. Inner-ring edges are constrained too, but their ends are not in
    // ringPoints, so the fill passes through them without changing level.
    auto isBorder = [&](const Cdt::Edge& e) {
        if (!cdt.is_constrained(e)) return false;
        const auto& a = e.first->vertex(Cdt::cw(e.second))->point();
        const auto& b = e.first->vertex(Cdt::ccw(e.second))->point();
        return ringPoints.count({a.x(), a.y()}) && ringPoints.count({b.x(), b.y()});
    };
    for (auto f : cdt.all_face_handles())
        f->info().nesting = -1;
    std::list<Cdt::Edge> border;
    auto fill = [&](Cdt::Face_handle start, int level) {
        if (start->info().nesting != -1) return;
        std::list<Cdt::Face_handle> queue{start};
        while (!queue.empty()) {
            auto fh = queue.front();
            queue.pop_front();
            // A face can be queued by several neighbours before its turn comes; only the first
            // visit counts.
            if (fh->info().nesting != -1) continue;
            fh->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                Cdt::Edge e(fh, i);
                auto n = fh->neighbor(i);
                if (n->info().nesting != -1) continue;
                if (isBorder(e))
                    border.push_back(e);
                else
                    queue.push_back(n);
            }
        }
    };
    fill(cdt.infinite_face(), 0);
    while (!border.empty()) {
        auto e = border.front();
        border.pop_front();
        auto n = e.first->neighbor(e.second);
        // The far side may already have been filled through another edge of the same ring.
        // Otherwise it starts one level deeper than the face this edge was stored from, which
        // always has its level by now.
        if (n->info().nesting == -1) fill(n, e.first->info().nesting + 1);
    }
    std::size_t inside = 0;
    for (auto f : cdt.finite_face_handles())
        inside += f->info().nesting % 2 == 1;
    return inside;
}

std::size_t RunCgal(const Region& r)
{
    std::vector<K::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    std::unordered_set<std::pair<double, double>, PointHash> ringPoints;
    auto addRing = [&](const std::vector<Coord>& ring, bool border) {
        // Segments index into the shared point list, so each ring offsets by the points before it.
        // A ring of 4 starting at 10 gives 10-11, 11-12, 12-13 and 13-10.
        const std::size_t base = points.size();
        for (const auto& c : ring) {
            points.emplace_back(c.x, c.y);
            if (border) ringPoints.insert({c.x, c.y});
        }
        for (std::size_t i = 0; i < ring.size(); ++i)
            segments.emplace_back(base + i, base + (i + 1) % ring.size());
    };
    addRing(r.shell, true);
    for (const auto& h : r.holes)
        addRing(h, true);
    addRing(r.innerRing, false);
    Cdt cdt;
    cdt.insert_constraints(points.begin(), points.end(), segments.begin(), segments.end());
    return CgalInsideFaces(cdt, ringPoints);
}

// ---- GEOS: its constrained Delaunay of the polygon (it takes no extra constraint lines).

std::size_t RunGeos(const Region& r)
{
    // Without the inner ring GEOS has fewer points to join. For 1000 vertices and no holes it gets
    // the 900 of the shell and makes 898 triangles, where an inner ring lying wholly inside brings
    // the count to 1098. Its time is therefore for a smaller problem.
    auto t = Geometry::Own(GEOSConstrainedDelaunayTriangulation_r(GeosContext::Handle(), r.polygon.Get()),
                           "constrained Delaunay");
    return static_cast<std::size_t>(t.NumGeometries());
}

std::size_t RunOurs(const Region& r)
{
    ConstrainedDelaunay cd;
    cd.GenerateTriangles(r.polygon, r.constraints);
    return cd.Triangles().size() / 3;
}

// Mean seconds per run of each peer, by case, so later benchmarks can report ratios.
std::map<std::string, double>& Means()
{
    static std::map<std::string, double> m;
    return m;
}

using Runner = std::size_t (*)(const Region&);

void Triangulate(benchmark::State& state, Runner run, const char* peer)
{
    const int vertices = static_cast<int>(state.range(0));
    const int holes = static_cast<int>(state.range(1));
    const Region& r = RegionFor(vertices, holes);
    std::size_t triangles = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        triangles = run(r);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(triangles);
    }
    const std::string key = std::to_string(vertices) + "/" + std::to_string(holes);
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the mean, so the one from the last call remains.
    const double mean = seconds / static_cast<double>(state.iterations());
    Means()[std::string(peer) + key] = mean;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["vertices"] = static_cast<double>(vertices);
    if (std::string(peer) == "ours") {
        // A peer left out by a filter has no entry, and then the ratio is left out as well.
        // Looking it up with find avoids adding a zero to divide by.
        if (auto it = Means().find("cgal" + key); it != Means().end())
            state.counters["time_vs_cgal"] = mean / it->second;
        if (auto it = Means().find("geos" + key); it != Means().end())
            state.counters["time_vs_geos"] = mean / it->second;
    }
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int vertices : {1000, 5000, 20000})
        for (int holes : {0, 5, 20})
            b->Args({vertices, holes});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// Registration order is run order: the peers first, so that ours can report the ratios.
BENCHMARK_CAPTURE(Triangulate, cgal, &RunCgal, "cgal")->Apply(Cases);
BENCHMARK_CAPTURE(Triangulate, geos, &RunGeos, "geos")->Apply(Cases);
BENCHMARK_CAPTURE(Triangulate, ours, &RunOurs, "ours")->Apply(Cases);

BENCHMARK_MAIN();
