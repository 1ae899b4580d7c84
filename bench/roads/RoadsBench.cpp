// Path finding, nearest-node search, closest-road queries and the road build on Bavaria's roads and on a
// synthetic network of 50,000 pieces: ours against Boost.Graph's A*, a Boost.Geometry R-tree and GEOS's
// projection, in the same run.

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/roads/RoadShoulders.hpp"

namespace {

using namespace QMX::World;
using engine::Int3;
using QMX::Core::Coord;
using QMX::Core::Geometry;

// Answers null for any pair of points. The road network's services need a route finder, but the
// benchmarks here search through the pathfinder and the graph directly, so no route is ever asked
// of this one on their behalf.
struct NoRoutes final : IRouteFinder
{
    std::shared_ptr<const IRoute> GetRoute(engine::Vec3, engine::Vec3, DistanceCalculationMode) override
    {
        return nullptr;
    }
    void ClearSegmentCache() override {}
};
struct NoClipboard final : engine::IClipboard
{
    void SetText(std::string_view) override {}
    std::string GetText() const override { return {}; }
};

/// One scene and the services a road network needs, for the whole run.
struct World
{
    // Member order is a rule here. Members are built from top to bottom, and jobs, scheduler,
    // scope and scene each bind to something declared above them. They are destroyed in reverse,
    // so the scenes, with the road networks in them, go while the pathfinder, console and jobs
    // they were given still exist.
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    NoClipboard clipboard;
    NoRoutes routes;
    engine::FrameClock frames;
    engine::ManualClock clock;
    QMX::Core::DeviceInfo device;
    QMX::Core::LoadingScreenSystem jobs{frames, device};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Bench");

    // Adds a new object on each call and leaves earlier ones in the scene, so a caller that builds
    // repeatedly has to destroy them itself. The mesh filters on the object and on its background
    // child are in place before the network is initialized. The shoulders may still be in work
    // when this returns; callers follow it with WaitForShoulders.
    RoadNetwork& Build(const Geometry& roads)
    {
        auto& object = scene.CreateObject("RoadNetwork");
        object.AddComponent<engine::MeshFilter>();
        object.AddChild(RoadNetwork::BackgroundName).AddComponent<engine::MeshFilter>();
        auto& network =
            object.AddComponent<RoadNetwork>(RoadNetworkServices{pathfinder, console, clipboard, routes, jobs});
        network.Initialize(roads);
        return network;
    }
    void WaitForShoulders(const RoadNetwork& network)
    {
        // Part of the shoulder work may need the main thread, which is this one, so the scheduler
        // has to be pumped while waiting. The sleep of 200 microseconds keeps the loop from
        // spinning. There is no time limit: the loop ends only when the network reports its
        // shoulders done.
        while (!network.ShouldersDone()) {
            scheduler.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    /// Made on first use, ended by main while GEOS's context of the thread still exists.
    static std::unique_ptr<World>& Holder()
    {
        static std::unique_ptr<World> world;
        return world;
    }
    static World& Get()
    {
        // Calling this after main has reset the holder would build a second world, so nothing may
        // ask for it once the benchmarks have run.
        if (!Holder()) Holder() = std::make_unique<World>();
        return *Holder();
    }
};

Geometry Bavaria()
{
    FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    // The atlas and its source are locals and end with this function, so the roads are cloned into
    // a geometry that owns its data.
    return QMX::Core::GeometryView(atlas.GetRegionData(1591).Roads()).Clone();
}

/// A jittered lattice of crossroads 4 units apart, every road between two of them bent at its middle: 50,624
/// pieces.
Geometry Synthetic()
{
    // 113 rows and 113 columns, each with 112 links of two pieces: 226 * 112 * 2 = 50,624.
    constexpr int n = 113;
    // The fixed seed makes the network the same from run to run, so that timings can be compared.
    std::mt19937 rng(1591);
    // Two neighbouring crossroads can come at most 1.2 closer than the spacing of 4, so they stay
    // at least 2.8 apart along their axis and the lattice does not fold over itself.
    std::uniform_real_distribution<double> jitter(-0.6, 0.6);
    std::vector<std::vector<Coord>> grid(n, std::vector<Coord>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid[i][j] = {1000 + 4.0 * i + jitter(rng), 6000 + 4.0 * j + jitter(rng)};
    std::vector<Geometry> lines;
    // Takes a function from step to crossroads, so rows and columns share one loop. Each step adds
    // the bent middle and then the next crossroads, which gives 1 + 112 * 2 = 225 coordinates per
    // line.
    const auto line = [&](auto at) {
        std::vector<Coord> coords{at(0)};
        for (int k = 1; k < n; ++k) {
            const Coord a = at(k - 1), b = at(k);
            coords.push_back({(a.x + b.x) / 2 + jitter(rng), (a.y + b.y) / 2 + jitter(rng)});
            coords.push_back(b);
        }
        lines.push_back(Geometry::MakeLineString(coords));
    };
    // The row and the column read the same grid entries, so where they cross both hold exactly
    // equal coordinates. Only the middles are drawn separately for each line.
    for (int i = 0; i < n; ++i) {
        line([&](int k) { return grid[i][k]; });
        line([&](int k) { return grid[k][i]; });
    }
    return Geometry::MakeCollection(QMX::Core::GeometryType::MultiLineString, std::move(lines));
}

struct Case
{
    std::string name;
    Geometry roads;
    // Not owned: the component belongs to an object in the world's scene. Null until Prepared
    // builds it, and null again after CreateRoadGraph has replaced its graph.
    RoadNetwork* network = nullptr;
    // Pointers into the nodes of the network's current graph. They are valid only as long as that
    // graph, which is why Prepared draws them again after each build.
    std::vector<std::pair<const engine::PointNode*, const engine::PointNode*>> routes;
    std::vector<Int3> points;
};

std::vector<Case>& Cases()
{
    // Built on the first call, which comes from Register, so Bavaria is loaded before the first
    // benchmark runs and not inside a timing.
    static std::vector<Case> cases = [] {
        std::vector<Case> c;
        c.push_back({"DE-BY", Bavaria(), nullptr, {}, {}});
        c.push_back({"synthetic50k", Synthetic(), nullptr, {}, {}});
        return c;
    }();
    return cases;
}

/// The case's network, built once, with fixed queries. Building a second case replaces the first's graph in
/// the path finder, so each benchmark asks for its case right before it runs.
Case& Prepared(std::size_t index)
{
    Case& c = Cases()[index];
    World& world = World::Get();
    // A network that has lost its graph counts as not built. Running the second case and then the
    // first again therefore builds the first anew, together with its queries.
    if (!c.network || !c.network->Graph()) {
        c.network = &world.Build(c.roads);
        world.WaitForShoulders(*c.network);
        std::vector<const engine::PointNode*> live;
        // Only nodes with at least one connection can be the end of a route. Two of them may still
        // lie in parts of the network that do not meet, so a query may have no path.
        for (const auto& n : c.network->Graph()->Nodes())
            if (n && n->HasConnectionList() && n->ConnectionCount() > 0) live.push_back(n.get());
        std::mt19937 rng(7);
        // Both bounds are inclusive, hence the minus one. At least one live node is required,
        // since 0 - 1 would wrap around to the largest size.
        std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
        // The old pairs point into the former graph and must go before new ones are added.
        c.routes.clear();
        for (int i = 0; i < 64; ++i)
            c.routes.emplace_back(live[pick(rng)], live[pick(rng)]);
        const auto box = c.network->Geometry().GetEnvelope();
        std::uniform_real_distribution<double> x(box.minX, box.maxX), y(box.minY, box.maxY);
        c.points.clear();
        // The integer positions are in thousandths of a map unit, which is why the closest-road
        // benchmarks divide them by 1000 again.
        for (int i = 0; i < 1024; ++i)
            c.points.push_back(Int3::FromVec3({float(x(rng)), float(y(rng)), 0}));
    }
    return c;
}

// Mean seconds per query of each peer, by benchmark family and case, so ours can report the ratio.
std::map<std::string, double>& PeerTimes()
{
    // Keys are the family and the case, such as "astar/DE-BY". The peers write them and
    // ReportRatio reads them, so both sides must spell a key alike.
    static std::map<std::string, double> times;
    return times;
}

// Reports our mean time divided by the peer's: 2 s for 64,000 queries is 31.25 us, and against a
// peer at 62.5 us that gives 0.5, so below 1 we are faster. When the peer has not run, for
// instance because a filter left it out, the counter is simply missing.
void ReportRatio(benchmark::State& state, const std::string& peer, double seconds, std::size_t queries)
{
    const double mean = seconds / double(queries);
    if (const auto it = PeerTimes().find(peer); it != PeerTimes().end())
        state.counters["time_vs_peer"] = mean / it->second;
}

// ---- A*

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, uint32_t>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// Carries nothing; throwing it is how a visitor ends Boost's search early, which has no return
// value for that.
struct FoundGoal
{};

struct GoalVisitor : boost::default_astar_visitor
{
    BoostVertex goal;
    // Boost calls this when a vertex is taken off the queue to be expanded, not when it is first
    // seen, so by then the goal's distance is the one the search settled on.
    template <class G> void examine_vertex(BoostVertex v, const G&)
    {
        if (v == goal) throw FoundGoal{};
    }
};

struct Heuristic : boost::astar_heuristic<BoostGraph, double>
{
    // Indexed by vertex descriptor. With vecS storage that is a plain number, and the graph is
    // filled so that it equals the node's index.
    const std::vector<Int3>* positions;
    Int3 goal;
    // The straight line to the goal, in the integer units of the positions. Edge costs have to be
    // on the same scale for it to be a useful lower bound.
    double operator()(BoostVertex v) const { return ((*positions)[v] - goal).Magnitude(); }
};

void BoostAStar(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    const auto& nodes = c.network->Graph()->Nodes();
    // One vertex for each slot, empty ones included, so that descriptors and node indices agree.
    // An empty slot becomes a vertex without edges.
    BoostGraph g(nodes.size());
    std::vector<Int3> positions(nodes.size());
    for (const auto& n : nodes) {
        if (!n) continue;
        positions[n->Index()] = n->Position();
        for (const auto& conn : n->Connections())
            if (conn.Node != n.get()) boost::add_edge(n->Index(), conn.Node->Index(), conn.Cost, g);
    }
    // Allocated once outside the timing. The search itself resets them for all vertices at its
    // start, and that work is part of the time measured for each query.
    std::vector<BoostVertex> parent(nodes.size());
    std::vector<double> distance(nodes.size()), rank(nodes.size());
    double seconds = 0;
    std::size_t queries = 0;
    uint64_t total = 0;
    for (auto _ : state) {
        // Timed by hand as well as by the library, because the ratio needs the seconds per query
        // as a number.
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [s, e] : c.routes) {
            GoalVisitor visitor;
            visitor.goal = e->Index();
            Heuristic h;
            h.positions = &positions;
            h.goal = e->Position();
            // When the goal cannot be reached the search returns normally, and the pair adds
            // nothing to the total.
            try {
                boost::astar_search(g, s->Index(), h,
                                    boost::visitor(visitor)
                                        .predecessor_map(parent.data())
                                        .distance_map(distance.data())
                                        .rank_map(rank.data()));
            } catch (const FoundGoal&) {
                total += uint64_t(distance[e->Index()]);
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.routes.size();
    }
    benchmark::DoNotOptimize(total);
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the entry, so the last and longest one stands.
    PeerTimes()["astar/" + c.name] = seconds / double(queries);
    state.SetItemsProcessed(int64_t(queries));
}

void RoadGraphAStar(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    engine::Pathfinder& pf = World::Get().pathfinder;
    double seconds = 0;
    std::size_t queries = 0;
    uint64_t total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The costs are summed and the sum kept alive below, so that the compiler cannot drop the
        // searches.
        for (const auto& [s, e] : c.routes)
            total += pf.FindPath(*s, *e).TotalCost;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.routes.size();
    }
    benchmark::DoNotOptimize(total);
    ReportRatio(state, "astar/" + c.name, seconds, queries);
    state.SetItemsProcessed(int64_t(queries));
}

// ---- Nearest node

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BoostEntry = std::pair<BoostPoint, uint32_t>;

void BoostRtreeNearest(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    std::vector<BoostEntry> entries;
    for (const auto& n : c.network->Graph()->Nodes())
        if (n && n->HasConnectionList()) entries.push_back({BoostPoint(n->Position().x, n->Position().y), n->Index()});
    // Built before the timing starts, so only the queries are compared. Height plays no part: the
    // entries hold x and y.
    const bgi::rtree<BoostEntry, bgi::quadratic<16>> tree(entries.begin(), entries.end());
    double seconds = 0;
    std::size_t queries = 0;
    uint64_t sum = 0;
    std::vector<BoostEntry> found;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Int3& p : c.points) {
            // The query appends to the vector. Without clearing it, found[0] would remain the
            // answer to the first point.
            found.clear();
            tree.query(bgi::nearest(BoostPoint(p.x, p.y), 1), std::back_inserter(found));
            sum += found[0].second;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.points.size();
    }
    benchmark::DoNotOptimize(sum);
    PeerTimes()["nearest/" + c.name] = seconds / double(queries);
    state.SetItemsProcessed(int64_t(queries));
}

void RoadGraphNearestNode(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    const RoadGraph& graph = *c.network->Graph();
    double seconds = 0;
    std::size_t queries = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Int3& p : c.points)
            sum += graph.GetNearest(p)->Index();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.points.size();
    }
    benchmark::DoNotOptimize(sum);
    ReportRatio(state, "nearest/" + c.name, seconds, queries);
    state.SetItemsProcessed(int64_t(queries));
}

// ---- Closest road

void GeosProjection(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    const auto roads = c.network->Geometry();
    const auto handle = QMX::Core::GeosContext::Handle();
    double seconds = 0, sum = 0;
    std::size_t queries = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Int3& p : c.points) {
            const Geometry point = Geometry::MakePoint({p.x / 1000.0, p.y / 1000.0});
            // GEOS gives the distance along the lines at which the nearest place lies; the next
            // call turns that length back into a point.
            const double d = GEOSProject_r(handle, roads.Get(), point.Get());
            GEOSGeometry* at = GEOSInterpolate_r(handle, roads.Get(), d);
            double x = 0;
            GEOSGeomGetX_r(handle, at, &x);
            // The interpolated point is a new geometry that belongs to the caller, so it has to be
            // destroyed for each query.
            GEOSGeom_destroy_r(handle, at);
            sum += x;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.points.size();
    }
    benchmark::DoNotOptimize(sum);
    PeerTimes()["closest/" + c.name] = seconds / double(queries);
    state.SetItemsProcessed(int64_t(queries));
}

void FindClosestRoad(benchmark::State& state, std::size_t index)
{
    Case& c = Prepared(index);
    double seconds = 0, sum = 0;
    std::size_t queries = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Int3& p : c.points)
            sum += c.network->FindClosestPiece(p.x / 1000.0f, p.y / 1000.0f).Closest.x;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        queries += c.points.size();
    }
    benchmark::DoNotOptimize(sum);
    ReportRatio(state, "closest/" + c.name, seconds, queries);
    state.SetItemsProcessed(int64_t(queries));
}

// ---- Building

void CreateRoadGraph(benchmark::State& state, std::size_t index)
{
    // Takes the case without Prepared, because building the network is what this one measures.
    Case& c = Cases()[index];
    World& world = World::Get();
    std::size_t triangles = 0;
    for (auto _ : state) {
        RoadNetwork& network = world.Build(c.roads);
        // Only Build is timed. Waiting for the shoulders and removing the network stay outside,
        // and the removal keeps networks from piling up in the scene over the iterations. The
        // triangle count must be read before the object is destroyed.
        state.PauseTiming();
        triangles = network.RoadMesh()->TriangleCount();
        world.WaitForShoulders(network);
        network.Object().Destroy();
        world.scenes.EndOfFrame();
        state.ResumeTiming();
    }
    c.network = nullptr; // its graph was replaced
    state.counters["triangles"] = double(triangles);
}

void RoadShoulderMesh(benchmark::State& state, std::size_t index)
{
    Case& c = Cases()[index];
    std::size_t triangles = 0;
    for (auto _ : state) {
        // Both steps are timed together, the polygon around the roads and its triangulation.
        // Neither needs the world or a prepared network.
        const Geometry polygon = RoadShoulders::ShoulderPolygon(c.roads);
        const auto mesh = QMX::Core::Triangulator::TriangulateWithConstraintMap(polygon, c.roads, {0.3f, 1.5f}, 1);
        triangles = mesh.TriangleCount();
    }
    state.counters["triangles"] = double(triangles);
}

// Registration order is run order: each peer right before ours, on the same prepared case.
void Register()
{
    // The index goes along as an extra argument and not a reference to the case, and each function
    // looks its case up when it runs.
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        const std::string name = Cases()[i].name;
        benchmark::RegisterBenchmark(("BoostAStar/" + name).c_str(), BoostAStar, i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RoadGraphAStar/" + name).c_str(), RoadGraphAStar, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BoostRtreeNearest/" + name).c_str(), BoostRtreeNearest, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RoadGraphNearestNode/" + name).c_str(), RoadGraphNearestNode, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("GeosProjection/" + name).c_str(), GeosProjection, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("FindClosestRoad/" + name).c_str(), FindClosestRoad, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("CreateRoadGraph/" + name).c_str(), CreateRoadGraph, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RoadShoulders/" + name).c_str(), RoadShoulderMesh, i)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both are emptied here and not left to the destruction of statics after main, because they
    // hold GEOS geometries.
    World::Holder().reset();
    Cases().clear();
    return 0;
}
