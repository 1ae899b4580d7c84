#pragma once
/// A plausible road network for a region, made from its cities: no open road data reaches this tool.

#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/random/DefaultRandomnessSource.hpp"

namespace QMX::Worldgen {

struct RoadNetworkPlan
{
    std::vector<Core::Coord> Nodes;
    /// One polyline per edge, from Nodes[Edges[i].first] to Nodes[Edges[i].second] exactly.
    std::vector<std::pair<int, int>> Edges;
    std::vector<std::vector<Core::Coord>> Lines;
    /// Input nodes the network could not reach inside the border.
    std::vector<int> Unreached;
};

struct RoadOptions
{
    double PointSpacingKm = 2.0;
    double MaxBend = 0.15; // control-point offset as a share of the edge length
    double MergeNodesKm = 1.0;
};

/// `cityNodes[0]` (the biggest city) anchors the network; `crossings` lie on the border and each joins the
/// network by one road. The result is connected; it holds at least one road.
RoadNetworkPlan GenerateRoads(Core::GeometryView border, const std::vector<Core::Coord>& cityNodes,
                              const std::vector<Core::Coord>& crossings, Core::DefaultRandomnessSource& rng,
                              const RoadOptions& options = {});

double PolylineLength(const std::vector<Core::Coord>& line);

} // namespace QMX::Worldgen
