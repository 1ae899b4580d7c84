#pragma once
/// A Delaunay triangulation in half-edge arrays, with constraint edges forced in and holes cut out.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

/// Raised for input that has no triangulation (fewer than three distinct points, all points collinear) or
/// that breaks a rule of the input (a ring through the same point twice).
class TriangulationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Triangle t owns half-edges 3t, 3t+1, 3t+2; half-edge e starts at `Triangles()[e]` and ends where its
/// next half-edge starts; `Twins()[e]` is the half-edge of the neighbouring triangle, or -1 on the hull.
/// Triangles are counter-clockwise internally (x right, y up); the mesh output turns them clockwise.
class HalfEdgeTriangulation
{
public:
    static constexpr uint32_t None = UINT32_MAX;

    /// Delaunay triangulation of distinct points (a sweep around the seed triangle, then Lawson flips with
    /// exact predicates). Throws TriangulationError when no triangle exists.
    explicit HalfEdgeTriangulation(std::vector<Coord> points);

    std::span<const Coord> Points() const { return points_; }
    std::span<const uint32_t> Triangles() const { return triangles_; }
    std::span<const uint32_t> Twins() const { return twins_; }
    uint32_t TriangleCount() const { return static_cast<uint32_t>(triangles_.size() / 3); }

    static uint32_t Next(uint32_t e) { return e % 3 == 2 ? e - 2 : e + 1; }
    static uint32_t Prev(uint32_t e) { return e % 3 == 0 ? e + 2 : e - 1; }
    uint32_t Start(uint32_t e) const { return triangles_[e]; }
    uint32_t End(uint32_t e) const { return triangles_[Next(e)]; }

    /// Forces the segment a-b into the triangulation by flipping the edges it crosses, splitting it at
    /// vertices that lie exactly on it, then restores the Delaunay property around it. `boundary` marks it
    /// as a border of the region (its edges count for inside/outside). Where it crosses an earlier constraint
    /// a vertex is added at the crossing (Points() grows) and both are split there. Returns false, leaving
    /// the triangulation valid, when the crossing point cannot be placed.
    bool InsertConstraint(uint32_t a, uint32_t b, bool boundary);

    bool IsConstrained(uint32_t e) const { return constrained_[e] != 0; }
    /// The half-edge a->b, or None.
    uint32_t FindEdge(uint32_t a, uint32_t b) const;

    /// Per triangle: true when an odd number of region borders separates it from the outside of the hull
    /// (inside the shell and not inside a hole).
    std::vector<bool> InsideRegion() const;

private:
    uint32_t AddTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t ta, uint32_t tb, uint32_t tc);
    void Link(uint32_t a, uint32_t b);
    void Flip(uint32_t a);
    uint32_t Legalize(uint32_t a);
    void Sweep();
    void InsertDeferred(uint32_t p);
    /// Splits half-edge e (and its twin) at point p, which must lie within the quad of its two triangles;
    /// the halves keep the edge's constraint marks.
    void SplitEdge(uint32_t e, uint32_t p);
    void MoveFlags(uint32_t from, uint32_t to);
    /// Adds the crossing point of segment a-b with the constrained half-edge h and splits h there; None
    /// when the rounded point would not lie inside the two triangles of h.
    uint32_t AddCrossingPoint(uint32_t a, uint32_t b, uint32_t h);
    uint32_t Locate(uint32_t p) const;
    void BuildVertexEdges();
    void RestoreDelaunay(std::vector<uint32_t>& edges);
    double Orient(uint32_t a, uint32_t b, uint32_t c) const;
    bool InCircle(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const;
    bool InsertConstraintSegment(uint32_t a, uint32_t b, bool boundary, int depth);

    std::vector<Coord> points_;
    std::vector<uint32_t> triangles_;
    std::vector<uint32_t> twins_;
    std::vector<uint8_t> constrained_;
    std::vector<uint8_t> boundary_;    // number of region rings running along the edge
    std::vector<uint32_t> vertexEdge_; // one outgoing half-edge per point

    // Sweep state.
    std::vector<uint32_t> hullPrev_, hullNext_, hullTri_;
    bool sweeping_ = false;
    std::vector<uint32_t> stack_;
};

} // namespace QMX::Core
