/*
 * Builds a triangle mesh by an incremental sweep: Sweep picks a seed triangle, adds the other
 * points to a growing hull by distance from its circumcentre, and Legalize flips edges after new
 * triangles are attached. Points that no hull edge sees are placed by Locate and InsertDeferred
 * once the sweep is over. The steps share flat half-edge arrays, where Link keeps twins symmetric.
 * While vertexEdge_ and constrained_ are still empty their upkeep is switched off; the constructor
 * fills them last, and from then on Flip and SplitEdge keep them current for FindEdge and
 * InsideRegion.
 */
#include "core/geometry/triangulation/HalfEdgeTriangulation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/geometry/triangulation/RobustPredicates.hpp"

namespace QMX::Core {

namespace {

double Dist2(Coord a, Coord b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Works relative to a, so (x, y) is the offset from a to the circumcentre. For (0,0), (2,0), (0,2)
// d is 0.125, the offset is (1, 1) and the result 2. Collinear points divide by zero; the infinite
// or NaN outcome becomes infinity, which can never win the "r < best" test in Sweep.
double CircumRadius2(Coord a, Coord b, Coord c)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double ex = c.x - a.x, ey = c.y - a.y;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double d = 0.5 / (dx * ey - dy * ex);
    const double x = (ey * bl - dy * cl) * d, y = (dx * cl - ex * bl) * d;
    const double r = x * x + y * y;
    return std::isfinite(r) ? r : std::numeric_limits<double>::infinity();
}

Coord CircumCentre(Coord a, Coord b, Coord c)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double ex = c.x - a.x, ey = c.y - a.y;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double d = 0.5 / (dx * ey - dy * ex);
    return {a.x + (ey * bl - dy * cl) * d, a.y + (dx * cl - ex * bl) * d};
}

// Monotonic in the angle of (dx, dy), in [0, 1).
double PseudoAngle(double dx, double dy)
{
    // Runs clockwise from the left without trigonometry: (-1,0) gives 0, (0,-1) gives 0.25, (1,0)
    // gives 0.5 and (0,1) gives 0.75.
    const double p = dx / (std::fabs(dx) + std::fabs(dy));
    return (dy > 0 ? 3 - p : 1 + p) / 4;
}

} // namespace

HalfEdgeTriangulation::HalfEdgeTriangulation(std::vector<Coord> points) : points_(std::move(points))
{
    if (points_.size() < 3)
        throw TriangulationError("Triangulation needs at least three distinct points, got " +
                                 std::to_string(points_.size()));
    if (points_.size() >= None / 3) throw TriangulationError("Too many points to triangulate");
    Sweep();
    // Has to follow Sweep, because it reads the finished triangles. The two flag arrays come after
    // it and start at zero, one entry per half-edge.
    BuildVertexEdges();
    constrained_.assign(twins_.size(), 0);
    boundary_.assign(twins_.size(), 0);
}

// Positive when c lies to the left of a->b with y up, zero when the three are collinear. Only the
// sign is used by the callers here.
double HalfEdgeTriangulation::Orient(uint32_t a, uint32_t b, uint32_t c) const
{
    const Coord &pa = points_[a], &pb = points_[b], &pc = points_[c];
    return RobustPredicates::Orient2D(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y);
}

// Expects a, b, c counter-clockwise. A point exactly on the circle counts as outside, so four
// cocircular points do not make Legalize flip the same diagonal back and forth.
bool HalfEdgeTriangulation::InCircle(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const
{
    const Coord &pa = points_[a], &pb = points_[b], &pc = points_[c], &pd = points_[d];
    return RobustPredicates::InCircle(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y, pd.x, pd.y) > 0;
}

// Returns the first half-edge of the new triangle, not its number, so the result is a multiple of
// 3. The corners must be counter-clockwise, and ta, tb, tc are the twins of a->b, b->c, c->a, with
// None for an open side.
uint32_t HalfEdgeTriangulation::AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t ta, uint32_t tb, uint32_t tc)
{
    const auto t = static_cast<uint32_t>(triangles_.size());
    triangles_.push_back(a);
    triangles_.push_back(b);
    triangles_.push_back(c);
    twins_.resize(t + 3, None);
    // The flag arrays must stay as long as twins_, but during construction they do not exist yet
    // and the constructor sizes them at the end.
    if (!constrained_.empty()) {
        constrained_.resize(t + 3, 0);
        boundary_.resize(t + 3, 0);
    }
    Link(t, ta);
    Link(t + 1, tb);
    Link(t + 2, tc);
    return t;
}

void HalfEdgeTriangulation::Link(uint32_t a, uint32_t b)
{
    twins_[a] = b;
    if (b != None) twins_[b] = a;
}

// Turns the diagonal shared by two triangles. Before: a = pr->pl with p0 opposite, its twin b = pl->pr with
// p1 opposite. After: a = p1->pl, b = p0->pr, and the new diagonal is ar = p0->p1 / bl = p1->p0.
void HalfEdgeTriangulation::Flip(uint32_t a)
{
    // Needs a real twin, so a must not be a hull edge. With a = 0 and b = 5 the neighbours are al
    // = 1, ar = 2, bl = 4, br = 3. Rewriting the starts of a and b alone is enough to turn both
    // triangles; the other four starts stay valid.
    const uint32_t b = twins_[a];
    const uint32_t a0 = a - a % 3, b0 = b - b % 3;
    const uint32_t al = a0 + (a + 1) % 3, ar = a0 + (a + 2) % 3;
    const uint32_t bl = b0 + (b + 2) % 3, br = b0 + (b + 1) % 3;
    const uint32_t p0 = triangles_[ar], pr = triangles_[a], pl = triangles_[al], p1 = triangles_[bl];

    triangles_[a] = p1;
    triangles_[b] = p0;
    // The outer twins are saved first because linking ar to bl below overwrites these slots.
    const uint32_t hbl = twins_[bl], har = twins_[ar];
    if (!constrained_.empty()) {
        // Index a takes over the edge p1->pl (was bl), index b the edge p0->pr (was ar).
        constrained_[a] = constrained_[bl];
        boundary_[a] = boundary_[bl];
        constrained_[b] = constrained_[ar];
        boundary_[b] = boundary_[ar];
        constrained_[ar] = constrained_[bl] = 0;
        boundary_[ar] = boundary_[bl] = 0;
    }
    Link(a, hbl);
    Link(b, har);
    Link(ar, bl);

    // An outer edge that lay on the hull has moved to another index, so its start vertex must
    // point to the new one. The sweep attaches later triangles through hullTri_.
    if (sweeping_) {
        if (hbl == None) hullTri_[p1] = a;
        if (har == None) hullTri_[p0] = b;
    }
    // Indices a and b now start at different points, so the entries of all four corners are reset
    // to half-edges that really leave them.
    if (!vertexEdge_.empty()) {
        vertexEdge_[p1] = a;
        vertexEdge_[pl] = al;
        vertexEdge_[p0] = ar;
        vertexEdge_[pr] = br;
    }
}

// The corner opposite a must be the newly added point. After a flip two edges face that point:
// index a itself, which the loop tests again at once, and pr->p1, which goes on the stack. The
// loop ends when an edge needs no flip and the stack is empty. Hull edges and constrained edges
// are left alone.
uint32_t HalfEdgeTriangulation::Legalize(uint32_t a)
{
    stack_.clear();
    while (true) {
        const uint32_t b = twins_[a];
        bool flipped = false;
        if (b != None && (constrained_.empty() || !constrained_[a])) {
            const uint32_t a0 = a - a % 3, b0 = b - b % 3;
            const uint32_t p0 = triangles_[a0 + (a + 2) % 3], pr = triangles_[a], pl = triangles_[a0 + (a + 1) % 3];
            const uint32_t p1 = triangles_[b0 + (b + 2) % 3];
            if (InCircle(p0, pr, pl, p1)) {
                Flip(a);
                stack_.push_back(b0 + (b + 1) % 3);
                flipped = true;
            }
        }
        if (!flipped) {
            if (stack_.empty()) break;
            a = stack_.back();
            stack_.pop_back();
        }
    }
    return a;
}

void HalfEdgeTriangulation::Sweep()
{
    const auto n = static_cast<uint32_t>(points_.size());
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Coord& p : points_) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            throw TriangulationError("Triangulation input has a coordinate that is not a finite number");
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const Coord centre{(minX + maxX) / 2, (minY + maxY) / 2};

    // The seed is the point nearest the middle of the bounding box, its nearest neighbour, and the
    // point that gives the smallest circumcircle with those two.
    uint32_t i0 = 0, i1 = None, i2 = None;
    double best = std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < n; ++i)
        if (const double d = Dist2(centre, points_[i]); d < best) {
            i0 = i;
            best = d;
        }
    best = std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < n; ++i)
        if (const double d = Dist2(points_[i0], points_[i]); i != i0 && d < best) {
            i1 = i;
            best = d;
        }
    best = std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < n; ++i) {
        if (i == i0 || i == i1) continue;
        if (const double r = CircumRadius2(points_[i0], points_[i1], points_[i]); r < best) {
            i2 = i;
            best = r;
        }
    }
    // The radius is computed with rounding, so the exact test has the last word on whether the
    // three are collinear. If they are, any point off the line i0-i1 will do, and if there is
    // none, no triangle exists.
    if (i2 == None || Orient(i0, i1, i2) == 0) {
        i2 = None;
        for (uint32_t i = 0; i < n && i2 == None; ++i)
            if (i != i0 && i != i1 && Orient(i0, i1, i) != 0) i2 = i;
        if (i2 == None) throw TriangulationError("Triangulation needs points that are not all on one line");
    }
    // The hull tests below read a negative orientation as "outside", which holds only if the seed,
    // and so the hull, runs counter-clockwise.
    if (Orient(i0, i1, i2) < 0) std::swap(i1, i2);

    const Coord cc = CircumCentre(points_[i0], points_[i1], points_[i2]);
    std::vector<double> dists(n);
    for (uint32_t i = 0; i < n; ++i)
        dists[i] = Dist2(points_[i], cc);
    std::vector<uint32_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    // Breaking ties by index gives a strict total order, so equal distances cannot make the result
    // depend on the sort implementation.
    std::sort(ids.begin(), ids.end(),
              [&](uint32_t a, uint32_t b) { return dists[a] < dists[b] || (dists[a] == dists[b] && a < b); });

    // The hull is a ring linked by point index. hullTri_[v] is the half-edge from v to
    // hullNext_[v], and a point taken off the hull is marked by hullNext_[v] == v.
    hullPrev_.assign(n, None);
    hullNext_.assign(n, None);
    hullTri_.assign(n, None);
    // About sqrt(n) buckets by angle around cc, each remembering one hull point. For n = 10 there
    // are 4, and a pseudo-angle of 0.75 falls in bucket 3. The modulo wraps an angle that rounds
    // up to 1 back to bucket 0.
    const auto hashSize = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<uint32_t> hullHash(hashSize, None);
    auto hashKey = [&](uint32_t i) {
        const double a = PseudoAngle(points_[i].x - cc.x, points_[i].y - cc.y);
        return static_cast<uint32_t>(std::floor(a * hashSize)) % hashSize;
    };

    // A triangulation of n points with h on the hull has 2n - 2 - h triangles, and h is at least
    // 3. Three points give 1.
    const std::size_t maxTriangles = std::max<std::size_t>(2 * n - 5, 1);
    triangles_.reserve(maxTriangles * 3);
    twins_.reserve(maxTriangles * 3);

    sweeping_ = true;
    hullNext_[i0] = hullPrev_[i2] = i1;
    hullNext_[i1] = hullPrev_[i0] = i2;
    hullNext_[i2] = hullPrev_[i1] = i0;
    hullTri_[i0] = 0;
    hullTri_[i1] = 1;
    hullTri_[i2] = 2;
    hullHash[hashKey(i0)] = i0;
    hullHash[hashKey(i1)] = i1;
    hullHash[hashKey(i2)] = i2;
    AddTriangle(i0, i1, i2, None, None, None);

    std::vector<uint32_t> deferred;
    for (const uint32_t i : ids) {
        if (i == i0 || i == i1 || i == i2) continue;

        // A hull edge that sees the point, starting near its angle.
        uint32_t start = None;
        const uint32_t key = hashKey(i);
        for (uint32_t j = 0; j < hashSize; ++j) {
            start = hullHash[(key + j) % hashSize];
            // Buckets are not cleared when a point leaves the hull, so an entry linked to itself
            // is stale and the probe moves on.
            if (start != None && start != hullNext_[start]) break;
        }
        start = hullPrev_[start];
        uint32_t e = start;
        // An edge sees the point only if the point is strictly to its right. Collinear points do
        // not count, as they would make a triangle without area.
        while (Orient(e, hullNext_[e], i) >= 0) {
            e = hullNext_[e];
            if (e == start) {
                e = None;
                break;
            }
        }
        if (e == None) {
            // Inside or on the hull (possible for ties in the sweep order): inserted afterwards.
            deferred.push_back(i);
            continue;
        }

        // Going e, i, next is counter-clockwise because i is to the right of e->next. The third
        // side becomes the twin of the old hull edge.
        uint32_t t = AddTriangle(e, i, hullNext_[e], None, None, hullTri_[e]);
        // Both entries are set before Legalize, since a flip may move these hull edges to other
        // indices and then corrects the entries.
        hullTri_[i] = t + 1;
        hullTri_[e] = t;
        Legalize(t + 2);

        uint32_t nx = hullNext_[e];
        // Goes forward while the next hull edge also sees i. Each triangle covers one more edge
        // and takes nx off the hull.
        while (true) {
            const uint32_t q = hullNext_[nx];
            if (Orient(nx, q, i) >= 0) break;
            t = AddTriangle(nx, i, q, hullTri_[i], None, hullTri_[nx]);
            hullTri_[i] = t + 1;
            Legalize(t + 2);
            hullNext_[nx] = nx;
            nx = q;
        }
        // If the search moved past start, it has already found the edge before e not visible. Only
        // when it stopped at once can edges further back see the point as well.
        if (e == start) {
            while (true) {
                const uint32_t q = hullPrev_[e];
                if (Orient(q, e, i) >= 0) break;
                t = AddTriangle(q, i, e, None, hullTri_[e], hullTri_[q]);
                hullTri_[q] = t;
                Legalize(t + 2);
                hullNext_[e] = e;
                e = q;
            }
        }
        hullPrev_[i] = e;
        hullNext_[e] = i;
        hullPrev_[nx] = i;
        hullNext_[i] = nx;
        hullHash[hashKey(i)] = i;
        hullHash[hashKey(e)] = e;
    }
    // Cleared before the hull arrays are emptied, because Flip would otherwise write into hullTri_
    // while the deferred points go in.
    sweeping_ = false;
    hullPrev_ = {};
    hullNext_ = {};
    hullTri_ = {};
    for (const uint32_t p : deferred)
        InsertDeferred(p);
}

// Walks from triangle 0 across any edge that has p strictly on its right. The edge tried first
// rotates with the step count, which helps to break cycles, and the step limit (56 for 10
// triangles) hands over to a full scan. Hull edges are not crossed, so a point beyond the hull can
// still get a triangle back; InsertDeferred checks for that.
uint32_t HalfEdgeTriangulation::Locate(uint32_t p) const
{
    const uint32_t count = TriangleCount();
    uint32_t t = 0;
    for (uint32_t steps = 0; steps < 4 * count + 16; ++steps) {
        bool moved = false;
        for (uint32_t j = 0; j < 3 && !moved; ++j) {
            const uint32_t e = 3 * t + (j + steps) % 3;
            if (Orient(Start(e), End(e), p) < 0 && twins_[e] != None) {
                t = twins_[e] / 3;
                moved = true;
            }
        }
        if (!moved) return t;
    }
    for (t = 0; t < count; ++t) // the walk cycled: scan
        if (Orient(triangles_[3 * t], triangles_[3 * t + 1], p) >= 0 &&
            Orient(triangles_[3 * t + 1], triangles_[3 * t + 2], p) >= 0 &&
            Orient(triangles_[3 * t + 2], triangles_[3 * t], p) >= 0)
            return t;
    throw TriangulationError("A point could not be placed in the triangulation");
}

void HalfEdgeTriangulation::InsertDeferred(uint32_t p)
{
    const uint32_t t = Locate(p);
    const uint32_t e0 = 3 * t;
    uint32_t onEdge = None;
    for (uint32_t j = 0; j < 3; ++j) {
        const double o = Orient(Start(e0 + j), End(e0 + j), p);
        if (o < 0) throw TriangulationError("A point lies outside the triangulation");
        if (o == 0) onEdge = e0 + j;
    }
    // Strictly inside, (a, b, c) becomes (a, b, p), (b, c, p) and (c, a, p). The first reuses the
    // old slots, so the twins of b->c and c->a are read before they change.
    if (onEdge == None) {
        const uint32_t a = triangles_[e0], b = triangles_[e0 + 1], c = triangles_[e0 + 2];
        const uint32_t tb = twins_[e0 + 1], tc = twins_[e0 + 2];
        triangles_[e0 + 2] = p;
        const uint32_t t1 = AddTriangle(b, c, p, tb, None, None);
        const uint32_t t2 = AddTriangle(c, a, p, tc, None, None);
        // The old slots of b->c and c->a now hold inner edges, so the marks move along with the
        // outer edges. AddTriangle must have grown the arrays by then.
        MoveFlags(e0 + 1, t1);
        MoveFlags(e0 + 2, t2);
        if (!vertexEdge_.empty()) {
            if (vertexEdge_.size() <= p) vertexEdge_.resize(p + 1, None);
            vertexEdge_[p] = e0 + 2;
            vertexEdge_[a] = e0;
            vertexEdge_[b] = t1;
            vertexEdge_[c] = t2;
        }
        Link(e0 + 1, t1 + 2);
        Link(t1 + 1, t2 + 2);
        Link(t2 + 1, e0 + 2);
        Legalize(e0);
        Legalize(t1);
        Legalize(t2);
        return;
    }
    SplitEdge(onEdge, p);
}

void HalfEdgeTriangulation::MoveFlags(uint32_t from, uint32_t to)
{
    // Empty flags mean that the constructor is still running and nothing can be marked.
    if (constrained_.empty()) return;
    constrained_[to] = constrained_[from];
    boundary_[to] = boundary_[from];
    constrained_[from] = 0;
    boundary_[from] = 0;
}

// The edge a->b (opposite c) and, when it is not on the hull, its twin b->a (opposite d) become a->p, p->b
// and b->p, p->a.
void HalfEdgeTriangulation::SplitEdge(uint32_t e, uint32_t p)
{
    const uint32_t en = Next(e), ep = Prev(e);
    const uint32_t a = triangles_[e], b = triangles_[en], c = triangles_[ep];
    const uint32_t f = twins_[e];
    // Read before AddTriangle links en to the new inner edge and so overwrites this twin.
    const uint32_t tb = twins_[en];
    triangles_[en] = p; // e: a->p, en: p->c, ep: c->a
    const uint32_t n1 = AddTriangle(p, b, c, None, tb, en);
    MoveFlags(en, n1 + 1); // b->c now lives in the new triangle
    // Copied, not moved: e is now a->p and n1 is p->b, and both halves stay part of the
    // constraint.
    if (!constrained_.empty()) {
        constrained_[n1] = constrained_[e];
        boundary_[n1] = boundary_[e];
    }
    uint32_t d = None, fp = None, n2 = None;
    if (f != None) {
        const uint32_t fn = Next(f);
        fp = Prev(f);
        d = triangles_[fp];
        const uint32_t td = twins_[fn];
        triangles_[fn] = p; // f: b->p, fn: p->d, fp: d->b
        n2 = AddTriangle(p, a, d, e, td, fn);
        MoveFlags(fn, n2 + 1);
        if (!constrained_.empty()) {
            constrained_[n2] = constrained_[f];
            boundary_[n2] = boundary_[f];
        }
        Link(n1, f);
    } else {
        twins_[e] = None;
    }
    if (!vertexEdge_.empty()) {
        if (vertexEdge_.size() <= p) vertexEdge_.resize(p + 1, None);
        vertexEdge_[p] = n1;
        vertexEdge_[a] = e;
        vertexEdge_[b] = n1 + 1;
        vertexEdge_[c] = ep;
        if (d != None) vertexEdge_[d] = fp;
    }
    // The outer sides of the split quad, each facing p as Legalize requires. They wait until all
    // links and vertex entries are in place, because flips read and rewrite them.
    Legalize(ep);
    Legalize(n1 + 1);
    if (f != None) {
        Legalize(fp);
        Legalize(n2 + 1);
    }
}

void HalfEdgeTriangulation::BuildVertexEdges()
{
    vertexEdge_.assign(points_.size(), None);
    for (uint32_t e = 0; e < triangles_.size(); ++e)
        vertexEdge_[triangles_[e]] = e;
}

// Turns counter-clockwise around a, from each outgoing edge to the twin of the edge coming in.
// Back at start, all neighbours have been seen. If the hull stops the turn, a second pass goes
// clockwise from start to the other hull side. A hull edge exists in one direction only, so
// callers may have to ask for b->a too.
uint32_t HalfEdgeTriangulation::FindEdge(uint32_t a, uint32_t b) const
{
    const uint32_t start = vertexEdge_[a];
    if (start == None) return None;
    uint32_t e = start;
    do {
        if (End(e) == b) return e;
        e = twins_[Prev(e)];
    } while (e != None && e != start);
    if (e == start) return None;
    e = start;
    while (true) {
        const uint32_t t = twins_[e];
        if (t == None) return None;
        e = Next(t);
        if (End(e) == b) return e;
    }
}

// Depth is the smallest number of region borders crossed on the way in from outside the hull.
// Within a shell it is 1 and in a hole of that shell 2, so odd means inside. Only the parity of
// boundary_ counts: an edge shared by two rings is no border.
std::vector<bool> HalfEdgeTriangulation::InsideRegion() const
{
    const uint32_t count = TriangleCount();
    constexpr uint32_t Unset = UINT32_MAX;
    std::vector<uint32_t> depth(count, Unset);
    std::vector<uint32_t> front, back; // 0-1 breadth-first search over border crossings
    for (uint32_t e = 0; e < twins_.size(); ++e) {
        if (twins_[e] != None) continue;
        const uint32_t t = e / 3, d = boundary_[e] & 1u;
        if (d < depth[t]) {
            depth[t] = d;
            (d == 0 ? front : back).push_back(t);
        }
    }
    uint32_t level = 0;
    while (!front.empty() || !back.empty()) {
        // The current level is used up, so the triangles one border deeper come next.
        if (front.empty()) {
            std::swap(front, back);
            ++level;
        }
        const uint32_t t = front.back();
        front.pop_back();
        // A triangle may be queued at depth 1 and later be reached at depth 0; the older entry is
        // then out of date.
        if (depth[t] != level) continue;
        for (uint32_t j = 0; j < 3; ++j) {
            const uint32_t e = 3 * t + j, f = twins_[e];
            if (f == None) continue;
            const uint32_t nt = f / 3, crossing = boundary_[e] & 1u, nd = level + crossing;
            if (nd < depth[nt]) {
                depth[nt] = nd;
                (crossing == 0 ? front : back).push_back(nt);
            }
        }
    }
    std::vector<bool> inside(count);
    for (uint32_t t = 0; t < count; ++t)
        inside[t] = depth[t] != Unset && (depth[t] & 1u) == 1u;
    return inside;
}

} // namespace QMX::Core
