/*
 * Turns the road graph into one flat mesh of textured strips and crossroad joints. Joints are
 * built first and record the vertex pair at the end of each arm; a walk over each connected piece
 * then draws the strips between ordinary nodes and records where they arrive at a crossroad. Tie
 * closes the gap between each arrival and its joint, and passes pairs of neighbouring crossroads
 * on to Links. The steps share vertex indices through the builder's maps, so their order matters.
 * The graph itself changes in one respect: crossroads lose zero-cost connections to themselves.
 */
#include "world/roads/RoadMeshBuilder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.hpp"

namespace QMX::World {

using engine::PointNode;
using engine::Vec2;
using engine::Vec3;

namespace {

const engine::Logger log{"Roads"};

constexpr float HalfWidth = RoadMeshBuilder::RoadWidth * 0.5f;

// Node positions are whole thousandths of a unit, so 12500 becomes 12.5; the height is dropped.
Vec2 Pos(const PointNode& n)
{
    return {static_cast<float>(n.Position().x / 1000.0), static_cast<float>(n.Position().y / 1000.0)};
}

// Points that practically coincide give a zero vector instead of a division by zero.
Vec2 Dir(Vec2 from, Vec2 to)
{
    const Vec2 d = to - from;
    const float len = d.Length();
    return len <= 1e-5f ? Vec2{} : d / len;
}

// The offset from the centre line to the left edge when looking along d; for d (1,0) it points to
// positive y.
Vec2 Lf(Vec2 d)
{
    return Vec2{-d.y, d.x} * HalfWidth;
}

/// Two nearly parallel edges meet far away and would draw a spike across the map: a meeting point farther
/// than this from the node counts as none.
constexpr float MaxMeetingDistance = 20.0f;

std::optional<Vec2> Near(std::optional<Vec2> p, Vec2 node)
{
    if (p && (*p - node).Length() > MaxMeetingDistance) return std::nullopt;
    return p;
}

bool IsCrossroad(const PointNode& n)
{
    return n.ConnectionCount() >= 3;
}

// The two edge vertices where a strip or joint stops, as indices into the vertex list. In joints_
// left and right are seen looking out from the crossroad, in arrivals_ looking towards it, so the
// left of one faces the right of the other.
struct End
{
    const PointNode* Neighbour;
    int Left, Right;
};

// A step still to be taken, with the vertex pair its previous node ended on, so that a branch
// picked up later continues from the right place.
struct WalkEntry
{
    PointNode* Node;
    PointNode* Previous;
    int Left, Right;
};

/// The working state of one build.
class Builder
{
public:
    explicit Builder(RoadGraph& graph) : graph_(graph) {}

    engine::Mesh Run();

private:
    // Vertices and uvs grow together, so one index names both. Callers that add a pair keep the
    // first index and reach the second as index + 1, so nothing may be added in between.
    int Add(Vec2 p, Vec3 uvw)
    {
        vertices_.push_back(Vec3{p, 0});
        uvs_.push_back(uvw);
        return static_cast<int>(vertices_.size() - 1);
    }
    void Triangle(int a, int b, int c)
    {
        indices_.push_back(uint32_t(a));
        indices_.push_back(uint32_t(b));
        indices_.push_back(uint32_t(c));
    }
    Vec2 V(int i) const { return vertices_[std::size_t(i)].xy(); }

    /// With `loops`, a ring of two-way nodes can start too.
    PointNode* FindStart(bool loops) const;
    void Joint(PointNode& o);
    void Walk(PointNode& start);
    void Tie();
    void Links();
    const End* JointEnd(const PointNode& o, const PointNode& towards) const;

    RoadGraph& graph_;
    // In the uvs, x advances by 0.5 per unit of road, y runs from 0 to 1 across it, and z leaves 0
    // only on joint vertices whose edge a side road cuts.
    std::vector<Vec3> vertices_, uvs_;
    std::vector<uint32_t> indices_;
    std::vector<PointNode*> crossroads_;
    std::unordered_map<const PointNode*, std::vector<End>> joints_, arrivals_;
    std::vector<std::pair<const PointNode*, const PointNode*>> links_;
    std::vector<char> visited_;
};

// Walk treats a start with two connections as a ring, so such a node is handed out only when no
// unvisited end or crossroad is left. Nodes without connections, such as those taken out of the
// graph, never start a walk.
PointNode* Builder::FindStart(bool loops) const
{
    PointNode* crossroad = nullptr;
    PointNode* loop = nullptr;
    for (const auto& slot : graph_.Nodes()) {
        if (!slot || visited_[slot->Index()]) continue;
        if (slot->ConnectionCount() == 1) return slot.get();
        if (!crossroad && slot->ConnectionCount() > 2) crossroad = slot.get();
        if (!loop && slot->ConnectionCount() == 2) loop = slot.get();
    }
    // What is left without an end or a crossroad is a ring of its own: it starts anywhere on it.
    return crossroad ? crossroad : loops ? loop : nullptr;
}

struct Arm
{
    const PointNode* node;
    double angle;
};

/// The connections by angle, largest first, and the list positions of the through pair.
std::vector<Arm> SortedArms(const PointNode& o, int& ia, int& ib)
{
    std::vector<Arm> arms;
    for (const auto& c : o.Connections())
        arms.push_back({c.Node, RoadMeshBuilder::AngleBetween(o, *c.Node)});
    std::stable_sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.angle > b.angle; });
    const int n = static_cast<int>(arms.size());
    double best = 1000;
    ia = 0;
    ib = 1;
    for (int i = 0; i <= n - 2; ++i)
        for (int k = 1; i + k < n; ++k) {
            // How many places apart the two arms are, going the shorter way round: of four arms,
            // the first and last are 1 apart, not 3.
            const int circular = std::min((n - k) % n, k % n);
            // How far the two arms are from forming a straight line. Arms at 10 and 200 degrees
            // differ by 190 and miss it by 10, just as a difference of 170 would, so the jump at
            // 360 degrees needs no special case.
            const double d =
                std::fabs(std::numbers::pi - std::fabs(arms[std::size_t(i)].angle - arms[std::size_t(i + k)].angle));
            // From four arms on, neighbours in the circle cannot be the through pair, which leaves
            // at least one side road on either side of it. On a tie the first pair found stays.
            if (d < best && (n < 4 || circular > 1)) {
                ia = i;
                ib = i + k;
                best = d;
            }
        }
    return arms;
}

// Draws the two straightest arms as one road bent at the crossroad, then attaches each remaining
// arm as a side piece to the edge it leaves from. Needs at least three arms, which Run ensures.
void Builder::Joint(PointNode& o)
{
    const Vec2 O = Pos(o);
    int ia = 0, ib = 1;
    const std::vector<Arm> arms = SortedArms(o, ia, ib);
    const int n = static_cast<int>(arms.size());
    // Arms lying between A and B in the sorted order belong to the K2 side, the others to the K
    // side. With five arms, ia 0 and ib 2, arm 1 goes to K2 and arms 3 and 4 go to K.
    const int between = ib - ia - 1;
    const auto P = [&](const PointNode& x) { return O + Dir(O, Pos(x)) * RoadMeshBuilder::Reach(o, x); };

    const PointNode& A = *arms[std::size_t(ia)].node;
    const PointNode& B = *arms[std::size_t(ib)].node;
    const Vec2 nA = Lf(Dir(O, Pos(A)));
    // Negated because B points the opposite way from A: nA and nB then lie on the same side of the
    // through road.
    const Vec2 nB = -Lf(Dir(O, Pos(B)));
    const Vec2 pA = P(A), pB = P(B);
    // The corner where both left edges meet. On a straight road they are parallel and have no
    // meeting point, so the corner is simply half a width from the centre.
    const Vec2 K = Near(RoadMeshBuilder::FindIntersection(pA + nA, O + nA, pB + nB, O + nB), O).value_or(O + nA);
    const Vec2 K2 = O * 2 - K;
    const float uA = 0.5f * (pA - O).Length(), uB = 0.5f * (pB - O).Length();
    const int v0 = Add(pA + nA, {uA, 1, 0});
    const int v1 = Add(pA - nA, {uA, 0, 0});
    const int v2 = Add(pB + nB, {uB, 1, 0});
    const int v3 = Add(pB - nB, {uB, 0, 0});
    const int k = Add(K, {0, 1, 0});
    const int k2 = Add(K2, {0, 0, 0});
    Triangle(v0, v1, k);
    Triangle(v1, k2, k);
    Triangle(k, k2, v2);
    Triangle(k2, v3, v2);
    auto& ends = joints_[&o];
    ends.push_back({&A, v0, v1});
    ends.push_back({&B, v3, v2});

    // Side roads on the K side, then on the mirrored side.
    const auto sidePiece = [&](const PointNode& s, int cornerIndex, Vec2 corner, int edge1, int edge2, bool kSide) {
        const Vec2 nS = Lf(Dir(O, Pos(s)));
        const Vec2 pS = P(s);
        // The side road's own edges are cut where they cross the through road's edge, so that the
        // piece ends flush with the joint.
        const Vec2 i1 = Near(RoadMeshBuilder::FindIntersection(pS + nS, O + nS, V(edge1), corner), O).value_or(O + nS);
        const Vec2 i2 = Near(RoadMeshBuilder::FindIntersection(pS - nS, O - nS, V(edge2), corner), O).value_or(O - nS);
        const float h = 0.5f * (corner - O).Length();
        const float vOut = kSide ? 0.0f : 1.0f;
        // The five vertices take base to base + 4 in this order; the triangles and the recorded
        // end below count on it.
        const int base = Add(pS + nS, {h, vOut, 0});
        Add(i1, {0, vOut, 0});
        Add(pS - nS, {h, 1 - vOut, 0});
        Add(i2, {0, 1 - vOut, 0});
        const float cornerV = std::min((kSide ? (corner - i1) : (corner - i2)).Length() / 5.0f, 1.0f);
        Add(corner, {0, cornerV, 0});
        // Where the side road's edges cut the joint's edges w passes -1, 0.15 units before the cut.
        uvs_[std::size_t(cornerIndex)].z = -2;
        // With the edge vertex 10 units from the corner and the cut at 2.65, z is 10 / 2.5 - 2 =
        // 2. Interpolated from -2 at the corner, it reaches -1 at 2.5 units.
        uvs_[std::size_t(edge1)].z = (V(edge1) - corner).Length() / ((i1 - corner).Length() - 0.15f) - 2;
        uvs_[std::size_t(edge2)].z = (V(edge2) - corner).Length() / ((i2 - corner).Length() - 0.15f) - 2;
        Triangle(base + 1, base, base + 4);
        Triangle(base + 2, base + 3, base + 4);
        Triangle(base + 2, base + 4, base);
        ends.push_back({&s, base, base + 2});
    };
    for (int t = 0; t <= n - between - 3; ++t)
        sidePiece(*arms[std::size_t((ia + between + 2 + t) % n)].node, k, K, v2, v0, true);
    for (int i = 0; i < between; ++i)
        sidePiece(*arms[std::size_t((ia + 1 + i) % n)].node, k2, K2, v1, v3, false);
}

// Visits one connected piece depth first with its own stack, adding a vertex pair at each ordinary
// node. Crossroads reached on the way get no vertices here; strips stop before them and leave an
// arrival for Tie.
void Builder::Walk(PointNode& start)
{
    const bool ring = start.ConnectionCount() == 2;
    int ringStart = -1;
    std::vector<WalkEntry> stack;
    WalkEntry entry{&start, nullptr, -1, -1};
    for (;;) {
        PointNode& node = *entry.Node;
        int l = -1;
        if (entry.Previous && !IsCrossroad(node)) {
            const PointNode& prev = *entry.Previous;
            const Vec2 N = Pos(node), Pr = Pos(prev);
            const Vec2 dIn = Dir(Pr, N);
            Vec2 d = dIn;
            std::optional<Vec2> left;
            if (node.ConnectionCount() == 2) {
                const PointNode* next = nullptr;
                for (const auto& c : node.Connections())
                    if (c.Node != &prev) {
                        next = c.Node;
                        break;
                    }
                if (next) {
                    const Vec2 Nx = Pos(*next);
                    const Vec2 dNext = Dir(N, Nx);
                    // The left edges of the incoming and outgoing stretch are extended until they
                    // meet, which keeps the road's edge unbroken through the bend; the right
                    // vertex is the mirror image through the node.
                    left = Near(
                        RoadMeshBuilder::FindIntersection(Pr + Lf(dIn), N + Lf(dIn), Nx + Lf(dNext), N + Lf(dNext)), N);
                    // Without a usable meeting point, as on a straight stretch, the edge stands at
                    // right angles to the mean of both directions.
                    if (!left) d = Dir({}, dIn + dNext);
                }
            }
            const Vec2 lv = left ? *left : N + Lf(d);
            const Vec2 rv = left ? N * 2 - *left : N - Lf(d);
            if (!IsCrossroad(prev)) {
                // Carries the texture on from the previous pair: a stretch of 10 units adds 5.
                const float u = uvs_[std::size_t(entry.Left)].x + 0.5f * (N - Pr).Length();
                l = Add(lv, {u, 0, 0});
                const int r = Add(rv, {u, 1, 0});
                Triangle(entry.Left, l, entry.Right);
                Triangle(entry.Right, l, r);
            } else {
                // After a crossroad the strip starts afresh at 0 with no triangles, since the
                // stretch back to the joint is left to Tie.
                l = Add(lv, {0, 0, 0});
                Add(rv, {0, 1, 0});
            }
        } else if (!entry.Previous) {
            const Vec2 N = Pos(node);
            Vec2 d = node.ConnectionCount() ? Dir(N, Pos(*node.Connections()[0].Node)) : Vec2{};
            // A ring's start lies between its two neighbours; the walk leaves it towards the second.
            if (ring) d = Dir(Pos(*node.Connections()[0].Node), Pos(*node.Connections()[1].Node));
            l = Add(N + Lf(d), {0, 0, 0});
            Add(N - Lf(d), {0, 1, 0});
            ringStart = l;
        }
        for (const auto& c : node.Connections()) {
            PointNode& x = *c.Node;
            // The check on the previous node stops the ring from closing on its first step. In a
            // ring A, B, C started at A and left towards C, C sees A as its previous node and goes
            // on; B then finds A again and closes the ring.
            if (ring && &x == &start && &node != &start && &x != entry.Previous && l >= 0) {
                // Back at the ring's start: the last piece closes it, on vertices of its own for the u.
                const float u = uvs_[std::size_t(l)].x + 0.5f * (Pos(start) - Pos(node)).Length();
                const int q = Add(V(ringStart), {u, 0, 0});
                Add(V(ringStart + 1), {u, 1, 0});
                Triangle(l, q, l + 1);
                Triangle(l + 1, q, q + 1);
            }
            // A node can be stacked from several neighbours before its turn comes, which is why
            // visited is tested again when it is popped.
            if (!visited_[x.Index()]) stack.push_back({&x, &node, l, l + 1});
            if (IsCrossroad(x))
                arrivals_[&x].push_back(&x == entry.Previous ? End{&node, l + 1, l} : End{&node, l, l + 1});
        }
        visited_[node.Index()] = 1;
        bool more = false;
        while (!stack.empty()) {
            entry = stack.back();
            stack.pop_back();
            if (!visited_[entry.Node->Index()]) {
                more = true;
                break;
            }
        }
        if (!more) return;
    }
}

const End* Builder::JointEnd(const PointNode& o, const PointNode& towards) const
{
    const auto it = joints_.find(&o);
    if (it == joints_.end()) return nullptr;
    for (const auto& e : it->second)
        if (e.Neighbour == &towards) return &e;
    return nullptr;
}

void Builder::Tie()
{
    for (PointNode* o : crossroads_) {
        const auto& ends = joints_[o];
        const auto& arrivals = arrivals_[o];
        for (std::size_t i = 0; i < ends.size() && i < arrivals.size(); ++i) {
            const End arrival = arrivals[i];
            const End* j = JointEnd(*o, *arrival.Neighbour);
            if (!j) continue;
            // No strip lies between two crossroads, and the vertex indices in such an arrival are
            // not meant to be read, as l can still be -1.
            if (IsCrossroad(*arrival.Neighbour)) {
                links_.emplace_back(o, arrival.Neighbour);
                continue;
            }
            const Vec3 ta = uvs_[std::size_t(arrival.Left)];
            // The joint's corners are added again because a vertex holds one uv and the joint
            // already uses its own.
            const int q = Add(V(j->Left), {});
            Add(V(j->Right), {});
            const float dist = (V(arrival.Right) - V(q)).Length();
            // An arrival whose strip has already run on continues upwards: 5 with a gap of 4 gives
            // 7. One at 0 is where a strip began, so the gap runs backwards to -2 and the texture
            // stays continuous either way.
            const float u = ta.x > 0.01f ? ta.x + 0.5f * dist : -0.5f * dist;
            // The joint's left vertex lies across from the arrival's right one, so it takes the
            // opposite y.
            uvs_[std::size_t(q)] = {u, 1 - ta.y, 0};
            uvs_[std::size_t(q + 1)] = {u, ta.y, 0};
            Triangle(arrival.Left, q, arrival.Right);
            Triangle(q, arrival.Left, q + 1);
        }
    }
}

void Builder::Links()
{
    while (!links_.empty()) {
        const auto [o1, o2] = links_.front();
        links_.erase(links_.begin());
        // Each crossroad of a pair reports the other, so the reverse entry is struck out to avoid
        // drawing the stretch twice.
        const auto back = std::find(links_.begin(), links_.end(), std::make_pair(o2, o1));
        if (back != links_.end()) links_.erase(back);
        const End* e1 = JointEnd(*o1, *o2);
        const End* e2 = JointEnd(*o2, *o1);
        if (!e1 || !e2) continue;
        const float u = 0.5f * (Pos(*o1) - Pos(*o2)).Length();
        // Left as seen from o1 is right as seen from o2, so y is taken from the opposite vertex
        // and stays constant along each edge.
        const int p = Add(V(e1->Left), {u, uvs_[std::size_t(e2->Right)].y, 0});
        Add(V(e1->Right), {u, uvs_[std::size_t(e2->Left)].y, 0});
        Triangle(e2->Left, p + 1, p);
        Triangle(e2->Left, p, e2->Right);
    }
}

engine::Mesh Builder::Run()
{
    const auto started = std::chrono::steady_clock::now();
    visited_.assign(graph_.NodeCount(), 0);
    PointNode* start = FindStart(false);
    // A graph with neither an end nor a crossroad, such as an empty one or a lone ring, is
    // refused; rings are drawn only alongside a piece that has one.
    if (!start) throw std::invalid_argument("Graph has no start node.");

    for (const auto& slot : graph_.Nodes())
        if (slot && slot->ConnectionCount() > 2) crossroads_.push_back(slot.get());
    // Runs backwards so that erasing an entry does not shift those still to come. It must precede
    // the joints: a connection to itself has no direction to draw an arm in, and a node left with
    // two connections is drawn by Walk as plain road.
    for (std::size_t i = crossroads_.size(); i-- > 0;) {
        PointNode& o = *crossroads_[i];
        for (std::size_t c = o.ConnectionCount(); c-- > 0;)
            if (o.Connections()[c].Node == &o && o.Connections()[c].Cost == 0) {
                log.Debug("Removing invalid connection.");
                o.RemoveConnection(o);
            }
        if (o.ConnectionCount() <= 2) crossroads_.erase(crossroads_.begin() + std::ptrdiff_t(i));
    }

    for (PointNode* o : crossroads_)
        Joint(*o);
    // Road data in several unconnected pieces: each piece gets its own walk, by the same start rules, and a
    // ring of its own once no piece with an end or a crossroad is left.
    for (PointNode* s = start; s; s = FindStart(true))
        Walk(*s);
    Tie();
    Links();

    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::size_t present = 0;
    for (const auto& slot : graph_.Nodes())
        present += slot ? 1 : 0;
    log.Verbose("Building road mesh from graph in {0} ms. Visited nodes: {1}", static_cast<int64_t>(ms), present);

    engine::Mesh mesh;
    // The lists are moved out, so a Builder serves for a single Run.
    mesh.Vertices = std::move(vertices_);
    mesh.UV0 = std::move(uvs_);
    mesh.UV0Components = 3;
    mesh.Indices = std::move(indices_);
    mesh.MarkChanged();
    return mesh;
}

} // namespace

engine::Mesh RoadMeshBuilder::Build(RoadGraph& graph)
{
    return Builder(graph).Run();
}

// Treats both pairs as endless lines, so the result may lie beyond the given points. The lines
// (0,0)-(2,0) and (5,-1)-(5,1) give den -4 and t 2.5, hence (5,0). Parallel lines make den vanish
// and give none.
std::optional<Vec2> RoadMeshBuilder::FindIntersection(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4)
{
    const Vec2 d1 = p2 - p1, d2 = p4 - p3;
    const float den = d1.y * d2.x - d1.x * d2.y;
    const float t = ((p1.x - p3.x) * d2.y + (p3.y - p1.y) * d2.x) / den;
    if (std::isinf(t) || std::isnan(t) || std::fabs(den) < 0.01f) return std::nullopt;
    return p1 + d1 * t;
}

// How far a joint extends along an arm. Two neighbouring crossroads 10 units apart take 4.5 each,
// leaving 1 unit for Links to fill; towards an ordinary node 10 units away it is 8, and the cap of
// 10 applies from 12.5 units on.
float RoadMeshBuilder::Reach(const PointNode& crossroad, const PointNode& neighbour)
{
    const float f = IsCrossroad(neighbour) ? 0.45f : 0.8f;
    return std::min(10.0f, f * (Pos(neighbour) - Pos(crossroad)).Length());
}

std::pair<const PointNode*, const PointNode*> RoadMeshBuilder::ThroughPair(const PointNode& o)
{
    int ia = 0, ib = 1;
    const auto arms = SortedArms(o, ia, ib);
    if (arms.size() < 2) return {nullptr, nullptr};
    return {arms[std::size_t(ia)].node, arms[std::size_t(ib)].node};
}

double RoadMeshBuilder::AngleBetween(const PointNode& node1, const PointNode& node2)
{
    const double theta =
        std::atan2(double(node1.Position().y) - node2.Position().y, double(node2.Position().x) - node1.Position().x);
    // Gives the counterclockwise angle from the positive x axis, above 0 and up to a full turn: a
    // neighbour towards positive y gives a quarter turn, one towards negative y three quarters,
    // and one straight along positive x a full turn rather than 0.
    return theta < 0 ? -theta : 2 * std::numbers::pi - theta;
}

} // namespace QMX::World
