#pragma once
/// The entry points the map calls to get a mesh for a polygon: plain, with a fade-out band, with marked
/// constraint vertices, and two paths over GEOS's own triangulations.

#include <optional>

#include "core/geometry/MeshData.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Core {

class Triangulator
{
public:
    using Range = engine::Vec2;

    /// Half the width of the world in game-plane units: vertices beyond it lie past the 180 degree meridian.
    static constexpr double MeridianInQmxUnits = 20037.0;

    /// No UVs.
    static MeshData Triangulate(GeometryView polygon, GeometryView constraints = {});
    /// The polygon with its inward buffer by `width` as a constraint: border vertices get the `.x` values of
    /// the ranges, inner-outline vertices the `.y` values, so a shader can fade across the band. When the
    /// band swallows the polygon every vertex gets the `.x` values.
    static MeshData TriangulateWithFadeout(GeometryView polygon, float width, Range rangeX, std::optional<Range> rangeY,
                                           int channel);
    /// UV x = `range.y` on constraint vertices, `range.x` elsewhere; UV y = 0.
    static MeshData TriangulateWithConstraintMap(GeometryView polygon, GeometryView constraints, Range range,
                                                 int channel);
    /// The same with the triangulation on a pool thread and the engine mesh made on the main thread.
    static engine::Task<engine::Mesh> TriangulateWithConstraintMapAsync(GeometryView polygon, GeometryView constraints,
                                                                        Range range, int channel);
    /// GEOS's constrained Delaunay of the polygon, keeping triangles whose centroid lies inside it.
    static MeshData TriangulateNts(GeometryView polygon);
    static void TriangulateNts(GeometryView polygon, MeshData& mesh);
    /// A mesh from a collection of triangle polygons. `leftHanded` reverses each triangle's corners;
    /// `stretchMeridian180` pushes vertices beyond the meridian 3000 further out.
    static MeshData TriangulateFromTriangles(GeometryView triangles, bool stretchMeridian180, bool leftHanded);
};

} // namespace QMX::Core
