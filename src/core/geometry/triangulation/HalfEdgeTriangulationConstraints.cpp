// Constraint insertion for HalfEdgeTriangulation: flip away the crossed edges, then restore Delaunay.

#include <algorithm>
#include <deque>
#include <utility>

#include "core/geometry/triangulation/HalfEdgeTriangulation.hpp"

namespace QMX::Core {

namespace {
// Limits how deeply splits may nest in InsertConstraintSegment; beyond it the insertion returns
// false instead of recursing on.
constexpr int MaxSplitDepth = 64;
}

bool HalfEdgeTriangulation::InsertConstraint(uint32_t a, uint32_t b, bool boundary)
{
    return InsertConstraintSegment(a, b, boundary, 0);
}

// An existing edge is only marked. Otherwise the method finds the corner at a through which the
// segment leaves, lists the edges it crosses, flips them away and marks the resulting edge a-b. A
// vertex on the way or an earlier constraint cuts the segment in two, and each part starts again
// from the top.
bool HalfEdgeTriangulation::InsertConstraintSegment(uint32_t a, uint32_t b, bool boundary, int depth)
{
    if (a == b) return true;
    if (depth > MaxSplitDepth) return false;

    auto mark = [&](uint32_t e) {
        const uint32_t t = twins_[e];
        constrained_[e] = 1;
        // A count rather than a flag, so that rings sharing an edge cancel out in InsideRegion.
        // Both twins get the same value, which makes a crossing count equally from either side.
        if (boundary) ++boundary_[e];
        if (t != None) {
            constrained_[t] = 1;
            if (boundary) ++boundary_[t];
        }
    };
    if (const uint32_t e = FindEdge(a, b); e != None) {
        mark(e);
        return true;
    }
    if (const uint32_t e = FindEdge(b, a); e != None) {
        mark(e);
        return true;
    }

    const Coord pa = points_[a], pb = points_[b];
    auto onSegmentSide = [&](uint32_t p) { // p collinear with a-b, ahead of a
        const Coord pp = points_[p];
        // The dot product tells ahead from behind. With a = (0,0) and b = (4,0), the point (2,0)
        // gives 8 and (-1,0) gives -4.
        return (pp.x - pa.x) * (pb.x - pa.x) + (pp.y - pa.y) * (pb.y - pa.y) > 0;
    };

    // The triangle at a through which the segment leaves: b lies strictly inside its corner at a.
    uint32_t crossed = None;
    uint32_t split = None;
    auto tryCorner = [&](uint32_t e) { // e = a->p in triangle (a, p, q)
        const uint32_t p = End(e), q = triangles_[Prev(e)];
        const double op = Orient(a, b, p);
        if (op == 0 && onSegmentSide(p)) {
            split = p;
            return true;
        }
        const double oq = Orient(a, b, q);
        if (oq == 0 && onSegmentSide(q)) {
            split = q;
            return true;
        }
        // With p to the right and q to the left of a counter-clockwise corner, the segment leaves
        // through p->q. For a corner pointing away from b the signs are the other way round.
        if (op < 0 && oq > 0) {
            crossed = Next(e);
            return true;
        }
        return false;
    };
    {
        const uint32_t start = vertexEdge_[a];
        if (start == None) return false;
        uint32_t e = start;
        bool found = false;
        do {
            if (tryCorner(e)) {
                found = true;
                break;
            }
            e = twins_[Prev(e)];
        } while (e != None && e != start);
        // The turn hit the hull, so the corners on the other side of start are tried clockwise, as
        // in FindEdge.
        if (!found && e == None) {
            e = start;
            while (!found) {
                const uint32_t t = twins_[e];
                if (t == None) break;
                e = Next(t);
                found = tryCorner(e);
            }
        }
        if (!found) return false;
    }
    if (split != None)
        return InsertConstraintSegment(a, split, boundary, depth + 1) &&
               InsertConstraintSegment(split, b, boundary, depth + 1);

    // Walk along the segment, collecting the crossed edges (each runs from the right side to the left).
    std::deque<std::pair<uint32_t, uint32_t>> queue;
    uint32_t h = crossed;
    while (true) {
        // Nothing has been flipped yet at this point, so the collected queue can simply be
        // dropped. Splitting h changes the triangles around it, hence the fresh start from a.
        if (constrained_[h]) {
            // Crossing an earlier constraint: both get a vertex where they cross.
            const uint32_t p = AddCrossingPoint(a, b, h);
            if (p == None) return false;
            return InsertConstraintSegment(a, p, boundary, depth + 1) &&
                   InsertConstraintSegment(p, b, boundary, depth + 1);
        }
        // Stored as point pairs because Flip gives half-edge indices to other edges.
        queue.emplace_back(Start(h), End(h));
        const uint32_t t = twins_[h];
        if (t == None) return false;
        const uint32_t r = triangles_[Prev(t)];
        if (r == b) break;
        const double o = Orient(a, b, r);
        if (o == 0)
            return InsertConstraintSegment(a, r, boundary, depth + 1) &&
                   InsertConstraintSegment(r, b, boundary, depth + 1);
        // Picks the side of the next triangle that the segment leaves through, keeping its start
        // on the right: r->v when r is on the right, u->r when it is on the left, for h = u->v.
        h = o < 0 ? Prev(t) : Next(t);
    }

    // Flip the crossed edges until none crosses (a flip is only possible in a strictly convex quad).
    std::vector<uint32_t> created;
    // Bounds the requeueing below; three crossed edges allow 1600 rounds.
    std::size_t guard = 64 * queue.size() * queue.size() + 1024;
    while (!queue.empty()) {
        if (guard-- == 0) return false;
        const auto [u, v] = queue.front();
        queue.pop_front();
        const uint32_t e = FindEdge(u, v);
        if (e == None) return false;
        const uint32_t x = triangles_[Prev(e)], y = triangles_[Prev(twins_[e])];
        const double ou = Orient(x, y, u), ov = Orient(x, y, v);
        // Unless u and v lie strictly on opposite sides of x-y, the flip would produce a flat or
        // inverted triangle. The edge goes to the back, as flips of its neighbours can change the
        // quad.
        if (!((ou > 0 && ov < 0) || (ou < 0 && ov > 0))) {
            queue.emplace_back(u, v);
            continue;
        }
        Flip(e);
        // A diagonal that ends at a or b meets the segment only there, so it is done and needs
        // just the Delaunay check.
        if (x == a || x == b || y == a || y == b) {
            created.push_back(x);
            created.push_back(y);
            continue;
        }
        const double ox = Orient(a, b, x), oy = Orient(a, b, y);
        if ((ox > 0 && oy < 0) || (ox < 0 && oy > 0))
            queue.emplace_back(x, y);
        else {
            created.push_back(x);
            created.push_back(y);
        }
    }
    const uint32_t e = FindEdge(a, b);
    if (e == None) return false;
    // Marked before the repair, since RestoreDelaunay could otherwise flip the new edge away
    // again.
    mark(e);
    RestoreDelaunay(created);
    return true;
}

uint32_t HalfEdgeTriangulation::AddCrossingPoint(uint32_t a, uint32_t b, uint32_t h)
{
    const uint32_t f = twins_[h];
    if (f == None) return None;
    const uint32_t u = Start(h), v = End(h), c = triangles_[Prev(h)], d = triangles_[Prev(f)];
    const Coord pa = points_[a], pb = points_[b], pu = points_[u], pv = points_[v];
    const double rx = pb.x - pa.x, ry = pb.y - pa.y, qx = pv.x - pu.x, qy = pv.y - pu.y;
    const double denom = rx * qy - ry * qx;
    if (denom == 0) return None;
    // Solves for the position along a-b. For a = (0,0), b = (4,0), u = (1,-1), v = (1,1) denom is
    // 8 and t is 0.25, which gives (1, 0).
    const double t = std::clamp(((pu.x - pa.x) * qy - (pu.y - pa.y) * qx) / denom, 0.0, 1.0);
    const auto p = static_cast<uint32_t>(points_.size());
    points_.push_back({pa.x + t * rx, pa.y + t * ry});
    // The rounded point must see all four sides of the quad around the crossed edge.
    if (!(Orient(v, c, p) > 0 && Orient(c, u, p) > 0 && Orient(u, d, p) > 0 && Orient(d, v, p) > 0)) {
        points_.pop_back();
        return None;
    }
    SplitEdge(h, p);
    return p;
}

// Lawson flips from the given edges (pairs of points), never across constraints.
void HalfEdgeTriangulation::RestoreDelaunay(std::vector<uint32_t>& edges)
{
    // If this runs out, the loop just stops; the mesh stays consistent but may keep edges that
    // still fail the circle test.
    std::size_t guard = 64 * edges.size() + 100000;
    while (edges.size() >= 2 && guard-- > 0) {
        const uint32_t v = edges.back();
        edges.pop_back();
        const uint32_t u = edges.back();
        edges.pop_back();
        const uint32_t e = FindEdge(u, v);
        // A pair may be gone because an earlier flip replaced it; a constraint or a hull edge must
        // stay.
        if (e == None || constrained_[e] || twins_[e] == None) continue;
        const uint32_t x = triangles_[Prev(e)], y = triangles_[Prev(twins_[e])];
        if (!InCircle(u, v, x, y)) continue;
        Flip(e);
        // The flip changed the triangles on both sides of the quad, so its four sides have to be
        // tested again.
        const uint32_t quad[] = {v, x, x, u, u, y, y, v};
        edges.insert(edges.end(), std::begin(quad), std::end(quad));
    }
}

} // namespace QMX::Core
