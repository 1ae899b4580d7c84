#pragma once
/// Turns a finished road graph into the road surface: a band along every road, a joint piece at every
/// crossroad and the quads that tie road ends to joints, in one mesh with (u, v, w) texture coordinates.

#include <optional>
#include <utility>

#include "engine/math/Vector.hpp"
#include "engine/render/Mesh.hpp"
#include "world/roads/RoadGraph.hpp"

namespace QMX::World {

class RoadMeshBuilder
{
public:
    /// Full width of the road surface in units.
    static constexpr float RoadWidth = 5.0f;

    /// Builds the mesh; removes zero-cost self-connections at crossroads from the graph first. Throws
    /// std::invalid_argument "Graph has no start node." when the graph has neither a dead end nor a crossroad.
    static engine::Mesh Build(RoadGraph& graph);

    /// Where the infinite lines p1-p2 and p3-p4 cross; none when they are (nearly) parallel.
    static std::optional<engine::Vec2> FindIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                                        engine::Vec2 p4);
    /// How far a crossroad's joint arm reaches towards a neighbour: 0.8 of the way to a road node, 0.45 to
    /// another crossroad, at most 10 units.
    static float Reach(const engine::PointNode& crossroad, const engine::PointNode& neighbour);
    /// The two roads that run most nearly straight through a crossroad; from four roads up never two that
    /// are neighbours in angle order. The first is the one with the larger angle.
    static std::pair<const engine::PointNode*, const engine::PointNode*> ThroughPair(const engine::PointNode& o);
    /// The counter-clockwise angle of `node2 - node1` from +x in (0, 2π]; +x itself gives 2π.
    static double AngleBetween(const engine::PointNode& node1, const engine::PointNode& node2);
};

} // namespace QMX::World
