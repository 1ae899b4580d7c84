/*
 * Provides three independent checks that tests can run on a triangulation, with the text in what
 * naming the case in failure messages. ExpectValidStructure looks at the full half-edge mesh,
 * whose triangles run counter-clockwise. ExpectCoversPolygon and ExpectSampledCoverage look at the
 * triangles kept for the polygon, which run clockwise. Orientation and circle tests use
 * RobustPredicates, as plain rounding could flip a sign; areas use ordinary doubles with a
 * tolerance.
 */
#pragma once
// Invariants every constrained triangulation must satisfy, checked against GEOS and brute force.

#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/geometry/geos/PreparedGeometry.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"
#include "core/geometry/triangulation/RobustPredicates.hpp"

namespace TriangulationChecks {

using namespace QMX::Core;

// Positive for counter-clockwise corners and negative for clockwise ones: (0,0), (1,0), (0,1)
// gives 0.5.
inline double SignedArea(Coord a, Coord b, Coord c)
{
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

/// Structure of the whole triangulation: mutual twins, twins run the other way, every triangle
/// counter-clockwise, and the Delaunay property across every edge that is not a constraint.
inline void ExpectValidStructure(const HalfEdgeTriangulation& t, const std::string& what)
{
    const auto tris = t.Triangles();
    const auto twins = t.Twins();
    const auto pts = t.Points();
    int delaunayViolations = 0;
    for (uint32_t e = 0; e < tris.size(); ++e) {
        const uint32_t f = twins[e];
        // Half-edges e, e + 1 and e + 2 form triangle e / 3, so this runs once per triangle. It
        // comes before the twin test so that triangles on the outside are checked as well.
        if (e % 3 == 0) {
            const Coord a = pts[tris[e]], b = pts[tris[e + 1]], c = pts[tris[e + 2]];
            ASSERT_GT(RobustPredicates::Orient2D(a.x, a.y, b.x, b.y, c.x, c.y), 0) << what << " triangle " << e / 3;
        }
        // No twin means an outer edge, with no neighbour to compare against.
        if (f == HalfEdgeTriangulation::None) continue;
        ASSERT_EQ(twins[f], e) << what;
        ASSERT_EQ(t.Start(f), t.End(e)) << what;
        ASSERT_EQ(t.End(f), t.Start(e)) << what;
        // A constraint has to stay even where flipping it would give better triangles, so the
        // circle rule does not apply across it.
        if (t.IsConstrained(e)) continue;
        // a and b are the ends of the shared edge, c is the third corner on this side and d the
        // one on the other side.
        const Coord a = pts[t.Start(e)], b = pts[t.End(e)], c = pts[tris[HalfEdgeTriangulation::Prev(e)]];
        const Coord d = pts[tris[HalfEdgeTriangulation::Prev(f)]];
        // Only a point strictly inside the circle counts. Zero means four points on one circle, as
        // with the corners of a square, where either diagonal is valid. Both half-edges of an edge
        // are visited, so one bad edge can count twice.
        if (RobustPredicates::InCircle(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y) > 0) ++delaunayViolations;
    }
    EXPECT_EQ(delaunayViolations, 0) << what;
}

/// The kept triangles against the polygon: all clockwise and non-degenerate, total area equal to the
/// polygon's, every ring and constraint segment an edge, no directed edge used twice.
inline void ExpectCoversPolygon(const ConstrainedDelaunay& cd, GeometryView polygon, GeometryView constraints,
                                const std::string& what)
{
    const auto& pts = cd.Points();
    const auto& tris = cd.Triangles();
    double area = 0;
    std::set<std::pair<uint32_t, uint32_t>> directed;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        const Coord a = pts[tris[i]], b = pts[tris[i + 1]], c = pts[tris[i + 2]];
        ASSERT_LT(RobustPredicates::Orient2D(a.x, a.y, b.x, b.y, c.x, c.y), 0) << what << ": not clockwise";
        // Kept triangles are clockwise, so their signed area is negative and is turned round to
        // add up to the polygon's.
        area += -SignedArea(a, b, c);
        // Neighbours of equal winding cross their shared edge in opposite directions. The same
        // direction twice means two triangles on the same side, so they overlap.
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(directed.emplace(tris[i + k], tris[i + (k + 1) % 3]).second) << what << ": edge used twice";
    }
    EXPECT_NEAR(area, polygon.Area(), 1e-9 * std::max(1.0, polygon.Area())) << what;

    // Every segment of every ring and constraint line is an edge of the triangulation.
    std::map<std::pair<double, double>, uint32_t> index;
    // Finds vertices by exact coordinates. A ring or constraint point that is not among the
    // vertices makes index.at throw, which also fails the test.
    for (uint32_t i = 0; i < pts.size(); ++i)
        index[{pts[i].x, pts[i].y}] = i;
    const auto* t = cd.Triangulation();
    // A lambda cannot call itself by name here, so it receives itself as self to descend into
    // rings and parts.
    auto expectSegments = [&](GeometryView g, auto& self) -> void {
        if (!g || g.IsEmpty()) return;
        switch (g.Type()) {
        case GeometryType::Polygon:
            self(g.ExteriorRing(), self);
            for (int i = 0; i < g.NumInteriorRings(); ++i)
                self(g.InteriorRing(i), self);
            return;
        case GeometryType::LineString:
        case GeometryType::LinearRing: {
            const auto c = g.Coordinates();
            for (std::size_t i = 1; i < c.size(); ++i) {
                const uint32_t a = index.at({c[i - 1].x, c[i - 1].y}), b = index.at({c[i].x, c[i].y});
                // Repeated points give a segment of no length, which has no edge to find.
                if (a == b) continue;
                // A segment through other vertices is kept as a chain of edges along it.
                bool found = t->FindEdge(a, b) != HalfEdgeTriangulation::None ||
                             t->FindEdge(b, a) != HalfEdgeTriangulation::None;
                // Walks from a to b over the vertices in between. With a = (0,0), b = (4,0) and a
                // vertex at (2,0), the steps are 0 to 2 and 2 to 4. The guard bounds the walk at
                // 1000 steps.
                if (!found) {
                    uint32_t cur = a;
                    for (int guard = 0; guard < 1000 && cur != b; ++guard) {
                        uint32_t next = HalfEdgeTriangulation::None;
                        for (uint32_t v = 0; v < pts.size() && next == HalfEdgeTriangulation::None; ++v) {
                            if (v == cur) continue;
                            // Both directions are tried because an outer edge has a half-edge in
                            // one direction only.
                            const bool edge = t->FindEdge(cur, v) != HalfEdgeTriangulation::None ||
                                              t->FindEdge(v, cur) != HalfEdgeTriangulation::None;
                            const Coord pa = pts[a], pb = pts[b], pv = pts[v], pc = pts[cur];
                            // The vertex must lie exactly on the line through a and b, and the
                            // positive dot product puts it ahead of cur, so the walk cannot turn
                            // back.
                            const bool on = RobustPredicates::Orient2D(pa.x, pa.y, pb.x, pb.y, pv.x, pv.y) == 0 &&
                                            (pv.x - pc.x) * (pb.x - pa.x) + (pv.y - pc.y) * (pb.y - pa.y) > 0;
                            if (edge && on) next = v;
                        }
                        // A gap in the chain leaves cur short of b, which is then reported as a
                        // missing segment.
                        if (next == HalfEdgeTriangulation::None) break;
                        cur = next;
                    }
                    found = cur == b;
                }
                EXPECT_TRUE(found) << what << ": missing segment (" << c[i - 1].x << " " << c[i - 1].y << ") - ("
                                   << c[i].x << " " << c[i].y << ")";
            }
            return;
        }
        default:
            // Collections are taken apart here. A single geometry can be its own only part, so the
            // pointer comparison stops endless recursion.
            for (int i = 0; i < g.NumGeometries(); ++i)
                if (g.NumGeometries() > 1 || g.Type() != GeometryType::MultiPoint)
                    if (g.Part(i).Get() != g.Get()) self(g.Part(i), self);
        }
    };
    expectSegments(polygon, expectSegments);
    expectSegments(constraints, expectSegments);
}

/// Brute force: sample points strictly inside or outside the polygon are covered by exactly one or no
/// kept triangle.
inline void ExpectSampledCoverage(const ConstrainedDelaunay& cd, GeometryView polygon, int samples,
                                  const std::string& what)
{
    const auto& pts = cd.Points();
    const auto& tris = cd.Triangles();
    const Envelope env = polygon.GetEnvelope();
    PreparedGeometry prepared(polygon);
    auto boundary = polygon.Boundary();
    const double tol = 1e-9 * std::max(env.Width(), env.Height());
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the other 24 by 2^24, giving a value from 0 up to but
        // not including 1.
        return (seed >> 8) / double(1u << 24);
    };
    for (int s = 0; s < samples; ++s) {
        const Coord p{env.minX + rnd() * env.Width(), env.minY + rnd() * env.Height()};
        auto point = Geometry::MakePoint(p);
        // This close to the boundary, rounding could make the two inside tests disagree, so the
        // point is skipped.
        if (boundary.Distance(point) < tol) continue;
        const int expected = prepared.Contains(p) ? 1 : 0;
        int covering = 0;
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            const Coord a = pts[tris[i]], b = pts[tris[i + 1]], c = pts[tris[i + 2]];
            // Clockwise: inside when the point is right of (or on) every edge.
            if (SignedArea(a, b, p) <= 0 && SignedArea(b, c, p) <= 0 && SignedArea(c, a, p) <= 0) ++covering;
        }
        // Inside the polygon, 0 means a gap and 2 an overlap; outside, anything above 0 means a
        // triangle was kept that does not belong.
        ASSERT_EQ(covering, expected) << what << " at (" << p.x << ", " << p.y << ")";
    }
}

} // namespace TriangulationChecks
