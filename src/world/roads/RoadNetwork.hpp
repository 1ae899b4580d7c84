#pragma once
/// The roads of the playable region: their geometry with its linear-referencing views, every vertex and
/// piece, the road graph with its surface and shoulder meshes, and the queue of entrances to splice in.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/tasks/Task.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"
#include "world/roads/IRouteFinder.hpp"
#include "world/roads/LinearReferencing.hpp"
#include "world/roads/RoadGraph.hpp"
#include "world/roads/RoadPieceTree.hpp"
#include "world/roads/RoadSegment.hpp"

namespace QMX::Core {
class CrashReportProfiledOperation;
}

namespace QMX::World {

/// The services a road network is made with.
struct RoadNetworkServices
{
    engine::Pathfinder& Pathfinder;
    engine::ConsoleRegistry& Console;
    engine::IClipboard& Clipboard;
    IRouteFinder& RouteFinder;
    Core::LoadingScreenSystem& LoadingScreen;
};

/// The straight piece of road nearest to a point, and the nearest point on the roads.
struct ClosestPiece
{
    Core::Coord Start, End, Closest;
};

class RoadNetwork final : public engine::Component
{
public:
    static constexpr float RoadWidth = 5.0f;
    static constexpr float RoadBackgroundWidth = 5.0f;
    /// Cost limit (thousandths of a unit) of the thinning near crossroads.
    static constexpr int CrossroadsSimplifyingDistance = 5000;
    /// The physics layer of the network's object, which decoration probes test against.
    static constexpr int Layer = 12;
    static constexpr const char* BackgroundName = "RoadBackground";

    explicit RoadNetwork(RoadNetworkServices services);
    ~RoadNetwork() override;

    /// The network whose graph was built last; empty once it was destroyed.
    static RoadNetwork* Current() { return current_.Get(); }

    /// Builds everything from the region's roads (game-plane units): views, vertices, pieces, graph, meshes.
    void Initialize(Core::GeometryView roads);

    Core::GeometryView Geometry() const { return roadGeometry_; }
    /// Null before a graph was built, or once another network's graph replaced it in the path finder.
    RoadGraph* Graph() const;
    const std::vector<engine::Vec3>& AllVertices() const { return allVertices_; }
    void SetAllVertices(std::vector<engine::Vec3> v) { allVertices_ = std::move(v); }
    const std::vector<RoadSegment>& AllSegments() const { return allSegments_; }
    const LocationIndexedLine& LocationIndexedRoads() const { return *locationIndexed_; }
    const LengthIndexedLine& LengthIndexedroads() const { return *lengthIndexed_; }

    /// The nearest piece and point, without making geometries (for per-frame callers).
    ClosestPiece FindClosestPiece(float x, float y) const;
    /// The nearest piece as a two-point line in the geometry's direction, and the nearest point.
    std::pair<Core::Geometry, Core::Coord> FindClosestRoad(float x, float y) const;
    /// The position of the graph node nearest to (x, y, 0).
    engine::Vec3 FindClosestNode(float x, float y) const;
    void EnqueueNodeAddition(engine::Vec3 value) { roadNodeAdditionQueue_.push_back(value); }
    std::size_t PendingNodeAdditions() const { return roadNodeAdditionQueue_.size(); }

    /// Builds and returns the shoulder mesh; does not set it.
    engine::Task<engine::Mesh> RunDeferredShoulderMeshing();

    /// The graph as WKT: one two-point line per connection, so every edge twice.
    std::string GraphDumpWkt() const;

    static std::optional<engine::Vec2> FindIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                                        engine::Vec2 p4);
    static double AngleBetween(const engine::PointNode& node1, const engine::PointNode& node2);

    /// The surface and shoulder meshes, once made.
    std::shared_ptr<engine::Mesh> RoadMesh() const;
    std::shared_ptr<engine::Mesh> BackgroundMesh() const;
    /// True once the shoulder work ended, with or without a mesh.
    bool ShouldersDone() const { return shouldersDone_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CreateRoadGraph(Core::GeometryView roads);
    void CreateRoadMesh(RoadGraph& graph);
    void AddGraphNode(engine::Vec3 p);
    void FindMeshHolders();
    static engine::Task<> SetShoulders(engine::Ref<RoadNetwork> self, engine::Task<engine::Mesh> work,
                                       std::unique_ptr<Core::CrashReportProfiledOperation> span);

    static inline engine::Ref<RoadNetwork> current_;

    RoadNetworkServices services_;
    OwnedConsoleCommand roadsCommand_;
    engine::MeshFilter* roadMeshFilter_ = nullptr;
    engine::MeshFilter* backgroundMeshFilter_ = nullptr;
    std::deque<engine::Vec3> roadNodeAdditionQueue_;
    Core::Geometry roadGeometry_;
    LinearGeometry lines_;
    std::unique_ptr<LocationIndexedLine> locationIndexed_;
    std::unique_ptr<LengthIndexedLine> lengthIndexed_;
    std::unique_ptr<RoadPieceTree> pieceTree_;
    std::vector<RoadSegment> allSegments_;
    std::vector<engine::Vec3> allVertices_;
    RoadGraph* graph_ = nullptr;
    uint64_t graphId_ = 0;
    bool shouldersDone_ = false;
};

} // namespace QMX::World
