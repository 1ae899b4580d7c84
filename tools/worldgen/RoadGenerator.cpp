/*
 * Builds a connected road network inside a region's border from city positions and border
 * crossings. Nearby cities merge into junctions, a triangulation proposes links between them, each
 * link is drawn as a line that must stay inside, and roads not connected to the first city are
 * discarded. Crossings are attached last, to junctions already in the network. Edge ends,
 * union-find entries and positions in `plan.Nodes` share one numbering, so nodes are only ever
 * appended, and `Edges` and `Lines` must stay in step.
 */
#include "worldgen/RoadGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "core/geometry/geos/PreparedGeometry.hpp"

namespace QMX::Worldgen {
namespace {

using Core::Geometry;
using Core::GeometryType;
using XY = Core::Coord;

double Dist(XY a, XY b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Joining keeps the smaller index as the root, so node 0 is always the root of its own group.
// GenerateRoads depends on this: the root it remembers stays valid while nodes with higher indices
// are added.
struct UnionFind
{
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int Find(int x) { return parent[x] == x ? x : parent[x] = Find(parent[x]); }
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b) return false;
        parent[std::max(a, b)] = std::min(a, b);
        return true;
    }
};

class Builder
{
public:
    // Roads may touch the border line itself (at crossings), so they are tested against a slightly larger area.
    Builder(Core::GeometryView border, Core::DefaultRandomnessSource& rng, const RoadOptions& o)
        : rng_(rng), o_(o), inner_(InnerArea(border)), innerPrepared_(inner_), inside_(border.Buffer(0.05, 2)),
          prepared_(inside_)
    {}

    /// A gently curved, densified polyline from a to b that stays inside; empty when none does.
    std::vector<XY> Road(XY a, XY b)
    {
        const double len = Dist(a, b);
        // The bend is a share of the length. At 0.15, a 40 km road has its control point up to 6
        // km to the side, and the curve itself swings out half as far, 3 km. One number is drawn
        // per call, whether or not a road is found.
        const double bend = rng_.NextDouble(-o_.MaxBend, o_.MaxBend);
        for (double share : {bend, bend * 0.5, 0.0, -bend * 0.5})
            if (auto line = Curve(a, b, share * len); Inside(line)) return line;
        // Around a bend of the border: through one point between, pulled inside when it lies out.
        const XY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const XY normal{-(b.y - a.y) / std::max(len, 1e-9), (b.x - a.x) / std::max(len, 1e-9)};
        for (double share : {0.0, 0.25, -0.25, 0.5, -0.5}) {
            XY via = Pull({mid.x + normal.x * share * len, mid.y + normal.y * share * len});
            auto first = Curve(a, via, 0), second = Curve(via, b, 0);
            if (!Inside(first) || !Inside(second)) continue;
            // The via point ends the first half and starts the second, so one copy is skipped.
            first.insert(first.end(), second.begin() + 1, second.end());
            return first;
        }
        return {};
    }

private:
    std::vector<XY> Curve(XY a, XY b, double offset) const
    {
        const double len = Dist(a, b);
        // 7 km at a spacing of 2 km gives 4 pieces and 5 points. With at least 2 pieces, even a
        // very short road has a point between its ends.
        const int n = std::max(2, int(std::ceil(len / o_.PointSpacingKm)));
        const XY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const XY normal{-(b.y - a.y) / std::max(len, 1e-9), (b.x - a.x) / std::max(len, 1e-9)};
        const XY ctrl{mid.x + normal.x * offset, mid.y + normal.y * offset};
        std::vector<XY> pts;
        pts.reserve(n + 1);
        pts.push_back(a);
        for (int i = 1; i < n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            pts.push_back(
                {u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
        }
        // Both ends are copied, not computed from the curve formula, so the line meets its nodes
        // exactly.
        pts.push_back(b);
        return pts;
    }

    bool Inside(const std::vector<XY>& line) const { return prepared_.Covers(Geometry::MakeLineString(line)); }

    XY Pull(XY p) const
    {
        // A point outside the inner area moves to the nearest point of it, which leaves the two
        // halves of the road some room from the border.
        if (innerPrepared_.Contains(p)) return p;
        return inner_.NearestPointTo(Geometry::MakePoint(p)).value_or(p);
    }

    static Geometry InnerArea(Core::GeometryView border)
    {
        // A region too narrow to lose half a kilometre on each side shrinks to nothing; the border
        // itself then serves.
        auto inner = border.Buffer(-0.5, 2);
        return inner.IsEmpty() ? border.Clone() : std::move(inner);
    }

    Core::DefaultRandomnessSource& rng_;
    const RoadOptions& o_;
    // Members are initialised in the order declared here, and each prepared geometry is built from
    // the geometry just above it, so these pairs must keep their order.
    Geometry inner_;
    Core::PreparedGeometry innerPrepared_;
    Geometry inside_;
    Core::PreparedGeometry prepared_;
};

std::vector<std::pair<int, int>> DelaunayEdges(const std::vector<XY>& nodes)
{
    std::vector<std::pair<int, int>> edges;
    if (nodes.size() < 2) return edges;
    if (nodes.size() == 2) return {{0, 1}};
    std::map<std::pair<double, double>, int> index;
    std::vector<Geometry> points;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The triangulation hands back coordinates only; this map turns them into node indices
        // again. The lookup is exact, so an edge whose end matches no node is dropped below.
        index.emplace(std::pair{nodes[i].x, nodes[i].y}, int(i));
        points.push_back(Geometry::MakePoint(nodes[i]));
    }
    auto multi = Geometry::MakeCollection(GeometryType::MultiPoint, std::move(points));
    auto tri = multi.DelaunayTriangulation(0.0, true);
    for (int i = 0; i < tri.NumGeometries(); ++i) {
        auto pts = tri.Part(i).Coordinates();
        auto a = index.find({pts.front().x, pts.front().y});
        auto b = index.find({pts.back().x, pts.back().y});
        if (a == index.end() || b == index.end() || a->second == b->second) continue;
        edges.emplace_back(std::min(a->second, b->second), std::max(a->second, b->second));
    }
    if (edges.empty()) // collinear nodes: a chain in order along the line
    {
        // For nodes at x = 5, 0 and 9 on one line, the order is 1, 0, 2 and the chain is the edges
        // (0,1) and (0,2).
        std::vector<int> order(nodes.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return std::pair{nodes[a].x, nodes[a].y} < std::pair{nodes[b].x, nodes[b].y};
        });
        for (size_t i = 1; i < order.size(); ++i)
            edges.emplace_back(std::min(order[i - 1], order[i]), std::max(order[i - 1], order[i]));
    }
    // Each pair is stored smaller index first, so repeats of a link compare equal and end up side
    // by side for `unique`.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Keeps a link only if no other node lies inside the circle that has it as diameter. Between (0,0)
// and (10,0) a node at (5,1) is 1 from the middle, less than the radius 5, so the direct link
// fails and traffic goes through that node.
bool IsGabriel(const std::vector<XY>& nodes, int a, int b)
{
    const XY mid{(nodes[a].x + nodes[b].x) / 2, (nodes[a].y + nodes[b].y) / 2};
    const double r = Dist(nodes[a], nodes[b]) / 2;
    for (size_t c = 0; c < nodes.size(); ++c)
        if (int(c) != a && int(c) != b && Dist(nodes[c], mid) < r) return false;
    return true;
}

} // namespace

double PolylineLength(const std::vector<XY>& line)
{
    double l = 0;
    for (size_t i = 1; i < line.size(); ++i)
        l += Dist(line[i - 1], line[i]);
    return l;
}

RoadNetworkPlan GenerateRoads(Core::GeometryView border, const std::vector<XY>& cityNodes,
                              const std::vector<XY>& crossings, Core::DefaultRandomnessSource& rng,
                              const RoadOptions& options)
{
    Builder builder(border, rng, options);
    RoadNetworkPlan plan;

    // Nodes closer than the merge distance are one junction; the earlier (bigger) city wins.
    std::vector<int> nodeOf(cityNodes.size(), -1);
    for (size_t i = 0; i < cityNodes.size(); ++i) {
        for (size_t j = 0; j < plan.Nodes.size(); ++j)
            if (Dist(plan.Nodes[j], cityNodes[i]) < options.MergeNodesKm) nodeOf[i] = int(j);
        // City i becomes junction `nodeOf[i]`. After a merge there are fewer junctions than
        // cities, so the two indices must not be mixed; city 0 is always junction 0.
        if (nodeOf[i] < 0) {
            nodeOf[i] = int(plan.Nodes.size());
            plan.Nodes.push_back(cityNodes[i]);
        }
    }

    auto edges = DelaunayEdges(plan.Nodes);
    std::vector<std::pair<int, int>> gabriel, others;
    for (auto e : edges)
        (IsGabriel(plan.Nodes, e.first, e.second) ? gabriel : others).push_back(e);
    // Equal lengths fall back to the indices, which fixes the order in which roads are drawn and
    // so which random bend each one gets.
    auto byLength = [&](const std::pair<int, int>& x, const std::pair<int, int>& y) {
        double lx = Dist(plan.Nodes[x.first], plan.Nodes[x.second]);
        double ly = Dist(plan.Nodes[y.first], plan.Nodes[y.second]);
        return lx != ly ? lx < ly : x < y;
    };
    std::sort(gabriel.begin(), gabriel.end(), byLength);
    std::sort(others.begin(), others.end(), byLength);

    UnionFind uf(plan.Nodes.size());
    // The three updates belong together: the group search would otherwise disagree with the edges,
    // or an edge would lose its line.
    auto add = [&](int a, int b, std::vector<XY> line) {
        uf.Join(a, b);
        plan.Edges.emplace_back(a, b);
        plan.Lines.push_back(std::move(line));
    };
    for (auto [a, b] : gabriel)
        if (auto line = builder.Road(plan.Nodes[a], plan.Nodes[b]); !line.empty()) add(a, b, std::move(line));
    // Longer links only where they join parts the short ones left apart (a concave border can cut them).
    for (auto [a, b] : others)
        if (uf.Find(a) != uf.Find(b))
            if (auto line = builder.Road(plan.Nodes[a], plan.Nodes[b]); !line.empty()) add(a, b, std::move(line));

    // Keep the part that holds the biggest city.
    const int root = plan.Nodes.empty() ? -1 : uf.Find(0);
    std::vector<std::pair<int, int>> keptEdges;
    std::vector<std::vector<XY>> keptLines;
    // Only edges and lines are filtered. Cut-off nodes stay in `plan.Nodes`, because removing them
    // would shift the indices that edges use.
    for (size_t i = 0; i < plan.Edges.size(); ++i) {
        if (uf.Find(plan.Edges[i].first) != root) continue;
        keptEdges.push_back(plan.Edges[i]);
        keptLines.push_back(std::move(plan.Lines[i]));
    }
    plan.Edges = std::move(keptEdges);
    plan.Lines = std::move(keptLines);
    // These indices refer to `cityNodes`, not to junctions; a merged city shares the fate of its
    // junction.
    for (size_t i = 0; i < cityNodes.size(); ++i)
        if (uf.Find(nodeOf[i]) != root) plan.Unreached.push_back(int(i));

    // Each crossing joins the nearest reachable junction it can reach inside the border.
    for (XY crossing : crossings) {
        std::vector<int> order;
        for (size_t j = 0; j < plan.Nodes.size(); ++j)
            if (uf.Find(int(j)) == root) order.push_back(int(j));
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            double da = Dist(plan.Nodes[a], crossing), db = Dist(plan.Nodes[b], crossing);
            return da != db ? da < db : a < b;
        });
        // Only the six nearest junctions are tried. If none can be reached, the crossing gets
        // neither a node nor a road.
        if (order.size() > 6) order.resize(6);
        for (int j : order) {
            // The crossing already coincides with a junction, so no road is needed.
            if (Dist(plan.Nodes[j], crossing) < 1e-6) break;
            if (auto line = builder.Road(plan.Nodes[j], crossing); !line.empty()) {
                int node = int(plan.Nodes.size());
                plan.Nodes.push_back(crossing);
                // The new node needs its own union-find entry before `add` can join it. It then
                // counts as reachable, so later crossings may connect to it.
                uf.parent.push_back(node);
                add(j, node, std::move(line));
                break;
            }
        }
    }
    return plan;
}

} // namespace QMX::Worldgen
