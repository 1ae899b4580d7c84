#pragma once
/// Owning and borrowed handles over GEOS geometries, with the operations the map code uses.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <geos_c.h>

#include "core/geometry/geos/GeosContext.hpp"

namespace QMX::Core {

/// A planar coordinate: longitude/latitude in degrees for geodata, kilometres in the game plane.
struct Coord
{
    double x = 0;
    double y = 0;
    bool operator==(const Coord&) const = default;
};

/// Axis-aligned bounds; `IsNull` for the bounds of an empty geometry.
struct Envelope
{
    double minX = 0, minY = 0, maxX = -1, maxY = -1;

    bool IsNull() const { return maxX < minX || maxY < minY; }
    double Width() const { return IsNull() ? 0 : maxX - minX; }
    double Height() const { return IsNull() ? 0 : maxY - minY; }
    Coord Centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
    bool Intersects(const Envelope& o) const
    {
        return !IsNull() && !o.IsNull() && o.minX <= maxX && o.maxX >= minX && o.minY <= maxY && o.maxY >= minY;
    }
    bool Contains(Coord c) const { return c.x >= minX && c.x <= maxX && c.y >= minY && c.y <= maxY; }
    void ExpandToInclude(Coord c);
    bool operator==(const Envelope&) const = default;
};

/// GEOS's own type ids.
enum class GeometryType : int
{
    Point = GEOS_POINT,
    LineString = GEOS_LINESTRING,
    LinearRing = GEOS_LINEARRING,
    Polygon = GEOS_POLYGON,
    MultiPoint = GEOS_MULTIPOINT,
    MultiLineString = GEOS_MULTILINESTRING,
    MultiPolygon = GEOS_MULTIPOLYGON,
    GeometryCollection = GEOS_GEOMETRYCOLLECTION,
};

class Geometry;

/// A borrowed, read-only geometry (a part of a collection, a ring of a polygon, or any owned geometry).
class GeometryView
{
public:
    GeometryView() = default;
    explicit GeometryView(const GEOSGeometry* g) : g_(g) {}

    const GEOSGeometry* Get() const { return g_; }
    explicit operator bool() const { return g_ != nullptr; }

    GeometryType Type() const;
    /// "Point", "LineString", "Polygon", ...
    std::string TypeName() const;
    bool IsEmpty() const;
    bool IsValid() const;
    std::string ValidityReason() const;

    /// Members of a collection; a single geometry counts as one member, itself.
    int NumGeometries() const;
    GeometryView Part(int i) const;
    /// Polygon rings.
    GeometryView ExteriorRing() const;
    int NumInteriorRings() const;
    GeometryView InteriorRing(int i) const;
    /// Coordinates of a point, line string or ring, in order (a closed ring repeats its first coordinate).
    std::vector<Coord> Coordinates() const;
    /// Every coordinate of any geometry: polygon shells before their holes, collection members in order.
    std::vector<Coord> AllCoordinates() const;
    int NumCoordinates() const;
    /// Orientation of a ring or line's coordinates.
    bool IsCounterClockwise() const;
    /// A polygon's rings as coordinates, shell first, then holes; none for an empty polygon.
    std::vector<std::vector<Coord>> Rings() const;

    double Area() const;
    double Length() const;
    double Distance(GeometryView other) const;
    Envelope GetEnvelope() const;
    Coord Centroid() const;

    bool Intersects(GeometryView other) const;
    bool Contains(GeometryView other) const;
    bool Covers(GeometryView other) const;
    bool Within(GeometryView other) const;
    /// Topological equality (same point set).
    bool EqualsTopo(GeometryView other) const;
    /// Same structure and coordinates within `tolerance`.
    bool EqualsExact(GeometryView other, double tolerance = 0) const;

    Geometry Clone() const;
    /// Round buffer; a negative distance shrinks polygons and may give an empty geometry.
    Geometry Buffer(double distance, int quadrantSegments = 8) const;
    /// Simplification that keeps rings valid and holes inside their shells.
    Geometry SimplifyPreserveTopology(double tolerance) const;
    /// Douglas–Peucker; may make a polygon invalid where the topology-preserving form would not.
    Geometry Simplify(double tolerance) const;
    Geometry Union(GeometryView other) const;
    Geometry UnaryUnion() const;
    Geometry Intersection(GeometryView other) const;
    Geometry Difference(GeometryView other) const;
    Geometry Boundary() const;
    Geometry ConvexHull() const;
    Geometry EnvelopeGeometry() const;
    Geometry PointOnSurface() const;
    /// A valid geometry of the same area; an invalid ring may come back split into a collection.
    Geometry MakeValid() const;
    /// Joins touching lines end to end.
    Geometry LineMerge() const;
    /// The faces that the lines of this geometry enclose, as a collection.
    Geometry Polygonize() const;
    /// The point `distance` along a line; `InterpolateNormalized` takes a share of the line's length.
    Geometry Interpolate(double distance) const;
    Geometry InterpolateNormalized(double share) const;
    /// How far along this line the point nearest `point` lies.
    double Project(GeometryView point) const;
    /// The Delaunay triangulation of this geometry's vertices: its edges as lines, or its triangles.
    Geometry DelaunayTriangulation(double tolerance, bool onlyEdges) const;
    /// The point of this geometry nearest `other`; none when either is empty.
    std::optional<Coord> NearestPointTo(GeometryView other) const;
    /// A copy with every (x, y) replaced by `fn(x, y)`; z is kept.
    Geometry Transformed(const std::function<Coord(double x, double y)>& fn) const;

    /// WKT; `decimals` < 0 writes full precision. Trailing zeros are trimmed.
    std::string ToWkt(int decimals = -1) const;
    /// GeoJSON geometry text; `indent` < 0 writes it on one line.
    std::string ToGeoJson(int indent = -1) const;

protected:
    /// The handle for a GEOS call; a null view throws instead of crashing inside GEOS.
    const GEOSGeometry* G() const;

    const GEOSGeometry* g_ = nullptr;
};

/// An owned GEOS geometry (move-only), destroyed with it.
class Geometry : public GeometryView
{
public:
    Geometry() = default;
    /// Takes ownership; a null pointer (GEOS failed) throws a GeosError naming `operation`.
    static Geometry Own(GEOSGeometry* g, std::string_view operation);

    Geometry(Geometry&& o) noexcept : GeometryView(o.g_) { o.g_ = nullptr; }
    Geometry& operator=(Geometry&& o) noexcept;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;
    ~Geometry();

    GEOSGeometry* GetMutable() const { return const_cast<GEOSGeometry*>(g_); }
    /// Gives up ownership (for GEOS calls that take it).
    GEOSGeometry* Release();

    /// Replaces every (x, y) in place (the envelope is recomputed).
    void TransformInPlace(const std::function<Coord(double x, double y)>& fn);

    static Geometry MakePoint(Coord c);
    static Geometry MakeLineString(std::span<const Coord> coords);
    /// Closes the ring when the last coordinate differs from the first.
    static Geometry MakeLinearRing(std::span<const Coord> coords);
    static Geometry MakePolygon(std::span<const Coord> shell, std::span<const std::vector<Coord>> holes = {});
    /// Shell first, then holes; no rings give an empty polygon.
    static Geometry MakePolygonFromRings(std::span<const std::vector<Coord>> rings);
    static Geometry MakeMultiPoint(std::span<const Coord> coords);
    /// A multi-geometry or collection owning `parts`.
    static Geometry MakeCollection(GeometryType type, std::vector<Geometry> parts);
    static Geometry MakeEmpty(GeometryType type);

    static Geometry ReadWkt(std::string_view wkt);
    /// A GeoJSON geometry, feature or feature collection (as a geometry collection). Feature properties are
    /// dropped: read them with the JSON library.
    static Geometry ReadGeoJson(std::string_view geojson);
};

} // namespace QMX::Core
