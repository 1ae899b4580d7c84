/*
 * Turns polygons into flat meshes at z = 0 by two routes. Some entry points hand the polygon to
 * ConstrainedDelaunay and differ in the constraint geometry, UV ranges and channel they pass. The
 * others walk a collection of triangle geometries and copy the corners out, so triangles there
 * share no vertices and the indices simply count up.
 */
#include "core/geometry/mesh/Triangulator.hpp"

#include <cmath>

#include "core/geometry/geos/PreparedGeometry.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"
#include "core/geometry/triangulation/RobustPredicates.hpp"

namespace QMX::Core {

namespace {

engine::Vec3 ToVertex(Coord c)
{
    return {static_cast<float>(c.x), static_cast<float>(c.y), 0.0f};
}

// Call this after the last vertex is pushed, since the index count is taken from the vertex count:
// two triangles give six vertices and the indices 0 to 5.
void FillIndices(MeshData& mesh)
{
    mesh.Indices.resize(mesh.Vertices.size());
    for (uint32_t i = 0; i < mesh.Indices.size(); ++i)
        mesh.Indices[i] = i;
}

} // namespace

MeshData Triangulator::Triangulate(GeometryView polygon, GeometryView constraints)
{
    return ConstrainedDelaunay().Triangulate(polygon, constraints, std::nullopt, std::nullopt, 0);
}

MeshData Triangulator::TriangulateWithFadeout(GeometryView polygon, float width, Range rangeX,
                                              std::optional<Range> rangeY, int channel)
{
    // A negative buffer distance shrinks the polygon: a width of 5 on a 20 x 20 square leaves a 10
    // x 10 inner outline.
    const Geometry inner = polygon.Buffer(-static_cast<double>(width));
    // A band wider than the polygon leaves no inner outline: the whole mesh is border, so it still gets the
    // border's UVs and the shader sees a uniform fade value.
    if (inner.IsEmpty()) return ConstrainedDelaunay().Triangulate(polygon, {}, rangeX, rangeY, channel);
    return ConstrainedDelaunay().Triangulate(polygon, inner, rangeX, rangeY, channel);
}

MeshData Triangulator::TriangulateWithConstraintMap(GeometryView polygon, GeometryView constraints, Range range,
                                                    int channel)
{
    return ConstrainedDelaunay().Triangulate(polygon, constraints, range, std::nullopt, channel);
}

engine::Task<engine::Mesh> Triangulator::TriangulateWithConstraintMapAsync(GeometryView polygon,
                                                                           GeometryView constraints, Range range,
                                                                           int channel)
{
    return ConstrainedDelaunay::TriangulateAsync(polygon, constraints, range, std::nullopt, channel);
}

MeshData Triangulator::TriangulateNts(GeometryView polygon)
{
    MeshData mesh;
    TriangulateNts(polygon, mesh);
    return mesh;
}

void Triangulator::TriangulateNts(GeometryView polygon, MeshData& mesh)
{
    const Geometry triangles = Geometry::Own(
        GEOSConstrainedDelaunayTriangulation_r(GeosContext::Handle(), polygon.Get()), "constrained Delaunay");
    // Prepared once, because the same polygon is tested against the centroid of each triangle in
    // the loop.
    const PreparedGeometry prepared(polygon);
    // Drops whatever the caller's mesh held before, UVs included, so a reused mesh carries nothing
    // over.
    mesh = MeshData{};
    const int count = triangles.NumGeometries();
    mesh.Vertices.reserve(static_cast<std::size_t>(count) * 3);
    for (int k = 0; k < count; ++k) {
        const GeometryView t = triangles.Part(k);
        // Triangles can also cover holes and notches of the polygon. Constrained edges keep a
        // triangle from straddling the border, so testing its centroid decides for the whole
        // triangle.
        if (t.IsEmpty() || !prepared.Contains(Geometry::MakePoint(t.Centroid()))) continue;
        const auto c = t.ExteriorRing().Coordinates();
        if (c.size() < 3) continue;
        // Corners in reverse order, then made clockwise whatever GEOS's ring orientation was.
        Coord a = c[2], b = c[1], d = c[0];
        // The ring (0,0), (0,1), (1,0) reverses to (1,0), (0,1), (0,0), which is counterclockwise,
        // so the last two corners swap and give (1,0), (0,0), (0,1). Swapping two corners flips
        // the winding without changing the triangle.
        if (RobustPredicates::Orient2D(a.x, a.y, b.x, b.y, d.x, d.y) > 0) std::swap(b, d);
        mesh.Vertices.push_back(ToVertex(a));
        mesh.Vertices.push_back(ToVertex(b));
        mesh.Vertices.push_back(ToVertex(d));
    }
    FillIndices(mesh);
}

MeshData Triangulator::TriangulateFromTriangles(GeometryView triangles, bool stretchMeridian180, bool leftHanded)
{
    MeshData mesh;
    const int count = triangles.NumGeometries();
    mesh.Vertices.reserve(static_cast<std::size_t>(count) * 3);
    for (int k = 0; k < count; ++k) {
        const GeometryView t = triangles.Part(k);
        // Members that are not polygons supply their coordinates directly. Only the first three
        // are used, so the closing point that a ring repeats is ignored.
        const auto c = t.Type() == GeometryType::Polygon ? t.ExteriorRing().Coordinates() : t.Coordinates();
        if (c.size() < 3)
            throw TriangulationError("Member " + std::to_string(k) + " of the triangle collection is not a triangle");
        // Winding is not normalised here, unlike in TriangulateNts: the corners keep the order of
        // the input or have it reversed, so the caller must know which way the input runs.
        if (leftHanded) {
            mesh.Vertices.push_back(ToVertex(c[2]));
            mesh.Vertices.push_back(ToVertex(c[1]));
            mesh.Vertices.push_back(ToVertex(c[0]));
        } else {
            mesh.Vertices.push_back(ToVertex(c[0]));
            mesh.Vertices.push_back(ToVertex(c[1]));
            mesh.Vertices.push_back(ToVertex(c[2]));
        }
    }
    if (stretchMeridian180) {
        // The sign of x is kept, so both sides move outwards: 20100 becomes 23100 and -20100
        // becomes -23100, while a vertex exactly on the meridian stays.
        constexpr auto meridian = static_cast<float>(MeridianInQmxUnits);
        for (auto& v : mesh.Vertices)
            if (std::fabs(v.x) > meridian) v.x += std::copysign(3000.0f, v.x);
    }
    FillIndices(mesh);
    return mesh;
}

} // namespace QMX::Core
