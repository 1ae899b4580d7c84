#pragma once
/// Turns a map polygon, with optional constraint geometry inside it, into a flat triangle mesh.

#include <memory>
#include <optional>
#include <vector>

#include "core/geometry/MeshData.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/triangulation/HalfEdgeTriangulation.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Core {

/// Single use: one instance per triangulation. Every distinct input coordinate becomes a vertex; the rings
/// of `polygon` and every line or ring of `constraints` are kept as edges; triangles inside holes and outside
/// the shell are dropped. UVs, when asked for, tell vertices of `constraints` (`.y` of the ranges) from the
/// rest (`.x`).
class ConstrainedDelaunay
{
public:
    /// A pair of floats (x = value for ring vertices, y = value for constraint vertices).
    using Range = engine::Vec2;

    struct Buffers
    {
        std::vector<engine::Vec3> Vertices;
        std::vector<uint32_t> Indices;
        std::vector<engine::Vec2> Uvs;
    };

    /// GenerateTriangles, then TriangulateInternal, into a mesh (UVs on `channel` when `rangeX` is given).
    MeshData Triangulate(GeometryView polygon, GeometryView constraints = {}, std::optional<Range> rangeX = {},
                         std::optional<Range> rangeY = {}, int channel = 0);

    /// The same on a pool thread: the inputs are copied on the calling (main) thread, the engine mesh is
    /// created and filled there; the triangulation runs on one pool worker and touches no engine object.
    /// Faults complete the task.
    static engine::Task<engine::Mesh> TriangulateAsync(GeometryView polygon, GeometryView constraints = {},
                                                       std::optional<Range> rangeX = {},
                                                       std::optional<Range> rangeY = {}, int channel = 0);

    /// Builds and trims the triangulation. Throws TriangulationError for input without a triangulation and
    /// GeosError for geometry GEOS cannot read.
    void GenerateTriangles(GeometryView polygon, GeometryView constraints = {});
    /// Unshared vertices, three per remaining triangle, clockwise; indices 0 .. 3T-1 in order.
    Buffers TriangulateInternal(std::optional<Range> rangeX, std::optional<Range> rangeY) const;

    /// After GenerateTriangles: the distinct points, and the remaining triangles as clockwise index triples.
    const std::vector<Coord>& Points() const { return points_; }
    const std::vector<uint32_t>& Triangles() const { return kept_; }
    bool BelongsToConstraint(uint32_t point) const { return belongsToConstraint_[point] != 0; }
    /// Vertices added where constraint segments cross.
    std::size_t SteinerPoints() const { return steiner_; }
    /// Constraint segments that could not be kept (a crossing point too close to other vertices to add).
    std::size_t SkippedConstraintSegments() const { return skipped_; }
    const HalfEdgeTriangulation* Triangulation() const { return triangulation_.get(); }

    /// Collinear points count as clockwise.
    static bool IsTriangleOrientedClockwise(Coord p1, Coord p2, Coord p3);
    static bool IsQuadrilateralConvex(Coord a, Coord b, Coord c, Coord d);
    /// Segment p1-p2 against p3-p4; touching at an end point counts, parallel or collinear ones do not.
    static bool AreLinesIntersecting(Coord p1, Coord p2, Coord p3, Coord p4);

private:
    struct LocalGeometry
    {
        std::vector<uint32_t> Points;
        bool IsLoop = false;
        bool IsConstraint = false;
        bool IsBoundary = false; // a ring of the polygon itself
    };

    void ProcessGeometry(std::vector<LocalGeometry>& list, GeometryView geometry, bool boundary);
    uint32_t PointOf(Coord c);

    std::vector<Coord> points_;
    std::vector<uint8_t> belongsToConstraint_;
    std::vector<uint32_t> kept_;
    std::unique_ptr<HalfEdgeTriangulation> triangulation_;
    std::size_t skipped_ = 0;
    std::size_t steiner_ = 0;
    struct CoordIndex;
    std::shared_ptr<CoordIndex> index_;
};

} // namespace QMX::Core
