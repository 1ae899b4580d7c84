/*
 * Turns the region's road geometry into lookup views, a path-finding graph, colliders and two
 * meshes, then answers nearest-road and nearest-node queries. Initialize must run before the
 * indexed lines are used; it builds the views first, then the graph, thins it, and makes the
 * surface from what is left. The shoulder mesh follows later from a task nobody waits for, which
 * sets a flag when it ends. The path finder owns the graph, so the network looks it up again on
 * each use. Queued entrance points are added to the graph in Update.
 */
#include "world/roads/RoadNetwork.hpp"

#include <chrono>
#include <cstdio>
#include <map>

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/roads/RoadMeshBuilder.hpp"
#include "world/roads/RoadNetworkTemplate.hpp"
#include "world/roads/RoadShoulders.hpp"

namespace QMX::World {

using Core::Coord;
using engine::Int3;
using engine::Vec2;
using engine::Vec3;

namespace {

const engine::Logger log{"Roads"};

/// Two points closer than this are one point.
constexpr float VectorTolerance = 9.99999944e-11f;

bool SamePoint(Vec3 a, Vec3 b)
{
    // The tolerance is held against the squared distance, so points merge when they are less than
    // about 0.00001 units apart.
    return (a - b).SqrLength() < VectorTolerance;
}

std::string Text(Vec3 v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return buffer;
}

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

RoadNetwork::RoadNetwork(RoadNetworkServices services) : services_(services) {}

RoadNetwork::~RoadNetwork() = default;

// Looks up only the filters still missing, so it can be called again at any stage. Either may stay
// null when the object has no such component or child, and users of the filters check for that.
void RoadNetwork::FindMeshHolders()
{
    if (!roadMeshFilter_) roadMeshFilter_ = Object().GetComponent<engine::MeshFilter>();
    if (!backgroundMeshFilter_)
        if (engine::SceneObject* child = Object().FindChild(BackgroundName))
            backgroundMeshFilter_ = child->GetComponent<engine::MeshFilter>();
}

void RoadNetwork::Awake()
{
    // Taken now as well as at start: the region build initialises the network before its first frame.
    FindMeshHolders();
    // The commands are there as soon as the network is, like the region's own.
    const engine::Ref<RoadNetwork> self(this);
    // The command holds a Ref instead of a bare pointer, so running it after the network is gone
    // does nothing.
    services_.Console.Register("graph_dump", "Dumps graph to clipboard as WKT", [self] {
        if (RoadNetwork* n = self.Get()) n->services_.Clipboard.SetText(n->GraphDumpWkt());
    });
    const engine::Ref<engine::SceneObject> object(&Object());
    // Only the value 1 turns the roads on; every other number turns them off.
    roadsCommand_.RegisterInt(services_.Console, "roads", "Turns roads on or off", [object](int value) {
        if (engine::SceneObject* o = object.Get()) o->SetActive(value == 1);
    });
}

void RoadNetwork::Start()
{
    FindMeshHolders();
}

void RoadNetwork::OnDestroy()
{
    // Whichever network registered it last: the dump goes with any network; the switch stays with the newest.
    services_.Console.Unregister("graph_dump");
    roadsCommand_.Release();
}

// The stored pointer is compared but not followed until it is found among the path finder's
// graphs. The id is needed as well, because a later graph could be allocated at the address of a
// removed one.
RoadGraph* RoadNetwork::Graph() const
{
    for (const auto& g : services_.Pathfinder.Graphs())
        if (g && g.get() == graph_ && g->Id() == graphId_) return graph_;
    return nullptr;
}

void RoadNetwork::Initialize(Core::GeometryView roads)
{
    // A missing geometry becomes an empty MultiLineString, so the steps below need no null checks.
    roadGeometry_ = roads ? roads.Clone() : Core::Geometry::MakeEmpty(Core::GeometryType::MultiLineString);
    lines_ = LinearGeometry::From(roadGeometry_);
    // The views and the piece tree are all built from the same lines_, which lets FindClosestPiece
    // take a location from the tree and resolve it through locationIndexed_.
    locationIndexed_ = std::make_unique<LocationIndexedLine>(lines_);
    lengthIndexed_ = std::make_unique<LengthIndexedLine>(lines_);
    pieceTree_ = std::make_unique<RoadPieceTree>(lines_);

    allVertices_.clear();
    for (const auto& line : lines_.Lines)
        for (const Coord c : line)
            allVertices_.push_back({float(c.x), float(c.y), 0});

    const auto started = std::chrono::steady_clock::now();
    allSegments_.clear();
    // One less than the vertex count is enough, since each line has fewer pieces than vertices:
    // lines of 3 and 2 vertices reserve 4 and give at most 3. The empty check keeps the unsigned
    // subtraction from wrapping to a huge number.
    allSegments_.reserve(allVertices_.empty() ? 0 : allVertices_.size() - 1);
    for (const auto& line : lines_.Lines)
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec3 a{float(line[i].x), float(line[i].y), 0}, b{float(line[i + 1].x), float(line[i + 1].y), 0};
            if (!SamePoint(a, b)) allSegments_.emplace_back(a, b);
        }
    log.Debug("Road decomposition took {0} ms", static_cast<int64_t>(Ms(started)));

    // Held until this method returns, so the graph is replaced, thinned and meshed during the
    // pause.
    auto pause = services_.Pathfinder.PausePathfinding();
    CreateRoadGraph(roadGeometry_);
}

void RoadNetwork::CreateRoadGraph(Core::GeometryView roads)
{
    auto graphSpan = std::make_unique<Core::CrashReportProfiledOperation>("graph");
    auto& pathfinder = services_.Pathfinder;
    // Only the first graph is looked at, and only a RoadGraph is removed. If it belonged to
    // another network, that network's Graph() returns null from here on.
    if (!pathfinder.Graphs().empty() && dynamic_cast<RoadGraph*>(pathfinder.Graphs()[0].get()))
        pathfinder.RemoveGraph(*pathfinder.Graphs()[0]);
    RoadGraph& graph = pathfinder.AddGraph<RoadGraph>(pathfinder);
    log.Debug("Adding graph to pathfinder, total graphs: {0}", pathfinder.Graphs().size());
    graph.Use2DPhysics = true;

    auto started = std::chrono::steady_clock::now();
    for (const auto& line : LinearGeometry::From(roads).Lines)
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec3 a{float(line[i].x), float(line[i].y), 0}, b{float(line[i + 1].x), float(line[i + 1].y), 0};
            if (SamePoint(a, b)) continue;
            engine::PointNode& first = graph.AddNode(Int3::FromVec3(a));
            engine::PointNode& second = graph.AddNode(Int3::FromVec3(b));
            RoadGraph::Connect(first, second);
            // Colliders come from the pieces before thinning, so they follow the original roads
            // even where the graph loses nodes below.
            auto& edge = Object().AddComponent<engine::EdgeCollider2D>();
            edge.SetEdgeRadius(1);
            edge.SetPoints({a.xy(), b.xy()});
        }
    // Ended by hand, as it would otherwise last to the end of the method and overlap the meshing
    // span.
    graphSpan.reset();
    log.Debug("Building road graph done in {0} ms.", static_cast<int64_t>(Ms(started)));

    const Core::CrashReportProfiledOperation meshingSpan("meshing");

    started = std::chrono::steady_clock::now();
    const int dissolved = graph.Dissolve();
    log.Debug("Road graph dissolved in {0:F2} ms. {1} nodes were removed.", Ms(started), dissolved);

    started = std::chrono::steady_clock::now();
    int simplified = 0;
    // Removing nodes can make others removable, so passes repeat until one removes nothing. Passes
    // that remove 4, 1 and 0 nodes add up to 5.
    for (int pass; (pass = graph.SimplifyNearCrossroads(CrossroadsSimplifyingDistance)) != 0;)
        simplified += pass;
    log.Debug("Road graph simplified in {0:F2} ms. {1} nodes were removed.", Ms(started), simplified);

    // The surface is made from the thinned graph. Build throws when the graph has no start node,
    // and the fields below are then not set, so Graph() does not hand out the new graph.
    CreateRoadMesh(graph);
    graph_ = &graph;
    graphId_ = graph.Id();
    current_ = engine::Ref<RoadNetwork>(this);
}

void RoadNetwork::CreateRoadMesh(RoadGraph& graph)
{
    auto mesh = std::make_shared<engine::Mesh>(RoadMeshBuilder::Build(graph));
    FindMeshHolders();
    if (roadMeshFilter_) roadMeshFilter_->Mesh = std::move(mesh);
    auto span = std::make_unique<Core::CrashReportProfiledOperation>("road_shoulders",
                                                                     std::map<std::string, std::string>{}, true);
    // The span is moved into the task because the work outlives this method. Nothing awaits the
    // task; its end shows only through ShouldersDone().
    SetShoulders(engine::Ref<RoadNetwork>(this), RunDeferredShoulderMeshing(), std::move(span)).Forget();
}

engine::Task<engine::Mesh> RoadNetwork::RunDeferredShoulderMeshing()
{
    // Passes on a copy of the geometry, because a later Initialize replaces roadGeometry_.
    return RoadShoulders::Build(roadGeometry_.Clone(), services_.LoadingScreen);
}

// Static, with a Ref in place of `this`, because the network may be destroyed while the work is
// awaited. Members may be touched only after self.Get() has returned non-null.
engine::Task<> RoadNetwork::SetShoulders(engine::Ref<RoadNetwork> self, engine::Task<engine::Mesh> work,
                                         std::unique_ptr<Core::CrashReportProfiledOperation> span)
{
    std::optional<engine::Mesh> mesh;
    try {
        mesh = co_await work;
    } catch (const std::exception& e) {
        // The loading job was completed all the same; the region plays on without shoulders.
        log.Error(e, "Road shoulders could not be built");
    }
    // Comes before the check on the network, so the span ends even when the network is gone.
    span->Dispose();
    RoadNetwork* network = self.Get();
    if (!network) co_return;
    // Set after a failure too, or code polling ShouldersDone() would wait in vain. No co_await
    // follows, so a poller on the same thread sees the flag and the mesh together.
    network->shouldersDone_ = true;
    network->FindMeshHolders();
    if (mesh && network->backgroundMeshFilter_) {
        // Shading changes the mesh in place, so it comes before the mesh is moved into the shared
        // pointer.
        RoadNetworkTemplate::ShadeShoulders(*mesh);
        network->backgroundMeshFilter_->Mesh = std::make_shared<engine::Mesh>(std::move(*mesh));
    }
}

std::shared_ptr<engine::Mesh> RoadNetwork::RoadMesh() const
{
    return roadMeshFilter_ ? roadMeshFilter_->Mesh : nullptr;
}

std::shared_ptr<engine::Mesh> RoadNetwork::BackgroundMesh() const
{
    return backgroundMeshFilter_ ? backgroundMeshFilter_->Mesh : nullptr;
}

ClosestPiece RoadNetwork::FindClosestPiece(float x, float y) const
{
    // Before Initialize, or with no pieces, the caller gets a default ClosestPiece.
    if (!pieceTree_ || pieceTree_->PieceCount() == 0) return {};
    const Coord p{x, y};
    const LinearLocation at = pieceTree_->Nearest(p);
    const auto [a, b] = locationIndexed_->Segment(at);
    return {a, b, locationIndexed_->ExtractPoint(at)};
}

std::pair<Core::Geometry, Coord> RoadNetwork::FindClosestRoad(float x, float y) const
{
    const ClosestPiece piece = FindClosestPiece(x, y);
    const Coord line[2] = {piece.Start, piece.End};
    return {Core::Geometry::MakeLineString(line), piece.Closest};
}

Vec3 RoadNetwork::FindClosestNode(float x, float y) const
{
    const RoadGraph* graph = Graph();
    const engine::PointNode* node = graph ? graph->GetNearest(Int3::FromVec3({x, y, 0})) : nullptr;
    if (!node) return {};
    const Int3 p = node->Position();
    // Node positions are whole thousandths of a unit, so 12340 becomes 12.34.
    return {static_cast<float>(p.x / 1000.0), static_cast<float>(p.y / 1000.0), static_cast<float>(p.z / 1000.0)};
}

void RoadNetwork::Update()
{
    if (roadNodeAdditionQueue_.empty()) return;
    while (!roadNodeAdditionQueue_.empty()) {
        const Vec3 p = roadNodeAdditionQueue_.front();
        roadNodeAdditionQueue_.pop_front();
        AddGraphNode(p);
        log.Verbose("Added graph node at " + Text(p));
    }
    // Cleared once for the whole batch, since cached segments may predate the added nodes.
    services_.RouteFinder.ClearSegmentCache();
}

void RoadNetwork::AddGraphNode(Vec3 p)
{
    RoadGraph* graph = Graph();
    // The point is dropped here, not retried: Update has already taken it off the queue.
    if (!graph) return;
    const ClosestPiece piece = FindClosestPiece(p.x, p.y);
    const double dx = piece.Closest.x - p.x, dy = piece.Closest.y - p.y;
    // The limit applies to the squared distance, so it is about 0.32 units: a point 0.3 away gives
    // 0.09 and passes, one 0.4 away gives 0.16 and is skipped. Height counts too, as the roads lie
    // at z = 0.
    if (dx * dx + dy * dy + double(p.z) * p.z > 0.1) {
        log.Verbose("Closest point on the road is too far away from node. Skipping node {0} addition.", Text(p));
        return;
    }
    graph->AddNode(p.xy(), Vec2{float(piece.Start.x), float(piece.Start.y)},
                   Vec2{float(piece.End.x), float(piece.End.y)});
}

std::string RoadNetwork::GraphDumpWkt() const
{
    std::vector<Core::Geometry> lines;
    if (const RoadGraph* graph = Graph())
        for (const auto& node : graph->Nodes()) {
            // Empty node slots and nodes without a connection list add no lines; with no graph at
            // all the dump is an empty MultiLineString.
            if (!node || !node->HasConnectionList()) continue;
            for (const auto& c : node->Connections()) {
                const Coord ends[2] = {{node->Position().x / 1000.0, node->Position().y / 1000.0},
                                       {c.Node->Position().x / 1000.0, c.Node->Position().y / 1000.0}};
                lines.push_back(Core::Geometry::MakeLineString(ends));
            }
        }
    return Core::Geometry::MakeCollection(Core::GeometryType::MultiLineString, std::move(lines)).ToWkt();
}

std::optional<Vec2> RoadNetwork::FindIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4)
{
    return RoadMeshBuilder::FindIntersection(p1, p2, p3, p4);
}

double RoadNetwork::AngleBetween(const engine::PointNode& node1, const engine::PointNode& node2)
{
    return RoadMeshBuilder::AngleBetween(node1, node2);
}

} // namespace QMX::World
