/*
 * Wraps the reentrant C interface of GEOS, each call taking its context from `H()`. `GeometryView`
 * answers queries on a pointer it does not free, while `Geometry` destroys what it holds unless
 * that was moved or released. Operations that build a geometry pass the raw result to `Own`, which
 * sends a null to `GeosContext::Fail` with the operation's name and otherwise takes ownership.
 * Queries that return numbers or text test GEOS's error value themselves. The factories turn
 * coordinate lists into GEOS sequences through `MakeSequence`.
 */
#include "core/geometry/geos/Geometry.hpp"

#include <algorithm>

namespace QMX::Core {

namespace {

GEOSContextHandle_t H()
{
    return GeosContext::Handle();
}

// GEOS predicates answer in a char: 0 for false, 1 for true and 2 for an error, which must not be
// read as true.
bool Predicate(char result, std::string_view operation)
{
    if (result == 2) GeosContext::Fail(operation);
    return result == 1;
}

GEOSCoordSequence* MakeSequence(std::span<const Coord> coords, bool closeRing)
{
    // Emptiness is tested first because front and back need an element. Three distinct corners of
    // a ring give n = 4, the last repeating the first; a ring already closed is left as it is.
    const bool addClose = closeRing && !coords.empty() && !(coords.front() == coords.back());
    const auto n = static_cast<unsigned>(coords.size() + (addClose ? 1 : 0));
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H(), n, 2);
    if (!seq) GeosContext::Fail("coordinate sequence");
    for (unsigned i = 0; i < coords.size(); ++i)
        GEOSCoordSeq_setXY_r(H(), seq, i, coords[i].x, coords[i].y);
    if (addClose) GEOSCoordSeq_setXY_r(H(), seq, n - 1, coords.front().x, coords.front().y);
    return seq;
}

// Walks the geometry depth first: points and lines add their coordinates, a polygon adds its shell
// and then its holes, and other types recurse into their parts. The closing point of a ring is
// kept, so it occurs twice.
void AppendAll(const GEOSGeometry* g, std::vector<Coord>& out)
{
    GeometryView v(g);
    switch (v.Type()) {
    case GeometryType::Point:
    case GeometryType::LineString:
    case GeometryType::LinearRing: {
        auto c = v.Coordinates();
        out.insert(out.end(), c.begin(), c.end());
        break;
    }
    case GeometryType::Polygon:
        if (v.IsEmpty()) break;
        AppendAll(v.ExteriorRing().Get(), out);
        for (int i = 0; i < v.NumInteriorRings(); ++i)
            AppendAll(v.InteriorRing(i).Get(), out);
        break;
    default:
        for (int i = 0; i < v.NumGeometries(); ++i)
            AppendAll(v.Part(i).Get(), out);
    }
}

// GEOS calls this for each vertex, with `user` holding the address of the function that
// `Transformed` passes in. Returning 1 reports success; 0 would make the whole transform fail.
int TransformCallback(double* x, double* y, void* user)
{
    const auto& fn = *static_cast<const std::function<Coord(double, double)>*>(user);
    // Both inputs are read before either is overwritten, since `fn` may need the old x to compute
    // the new y.
    const Coord c = fn(*x, *y);
    *x = c.x;
    *y = c.y;
    return 1;
}

} // namespace

void Envelope::ExpandToInclude(Coord c)
{
    // A null envelope takes the point as both corners, so its earlier bounds do not enter the min
    // and max. Starting from null, (3, 4) and then (1, 6) give x 1 to 3 and y 4 to 6.
    if (IsNull()) {
        minX = maxX = c.x;
        minY = maxY = c.y;
        return;
    }
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
}

const GEOSGeometry* GeometryView::G() const
{
    if (!g_) throw GeosError("GEOS call on an empty geometry handle");
    return g_;
}

GeometryType GeometryView::Type() const
{
    const int t = GEOSGeomTypeId_r(H(), G());
    if (t < 0) GeosContext::Fail("type id");
    // The cast relies on `GeometryType` using GEOS's own type numbers; `MakeCollection` and
    // `MakeEmpty` rely on the same match in the other direction.
    return static_cast<GeometryType>(t);
}

std::string GeometryView::TypeName() const
{
    char* s = GEOSGeomType_r(H(), G());
    if (!s) GeosContext::Fail("type name");
    // GEOS allocated the text, so it is copied first and then given back to GEOS's own free
    // function.
    std::string r(s);
    GEOSFree_r(H(), s);
    return r;
}

bool GeometryView::IsEmpty() const
{
    return Predicate(GEOSisEmpty_r(H(), G()), "isEmpty");
}

bool GeometryView::IsValid() const
{
    return Predicate(GEOSisValid_r(H(), G()), "isValid");
}

std::string GeometryView::ValidityReason() const
{
    char* s = GEOSisValidReason_r(H(), G());
    if (!s) GeosContext::Fail("isValidReason");
    std::string r(s);
    GEOSFree_r(H(), s);
    return r;
}

int GeometryView::NumGeometries() const
{
    const int n = GEOSGetNumGeometries_r(H(), G());
    if (n < 0) GeosContext::Fail("getNumGeometries");
    return n;
}

// The part still belongs to this geometry, so the view must not be used once the owner is
// destroyed or replaced, for instance by `TransformInPlace`. The ring views below follow the same
// rule.
GeometryView GeometryView::Part(int i) const
{
    const GEOSGeometry* p = GEOSGetGeometryN_r(H(), G(), i);
    if (!p) GeosContext::Fail("getGeometryN");
    return GeometryView(p);
}

GeometryView GeometryView::ExteriorRing() const
{
    const GEOSGeometry* r = GEOSGetExteriorRing_r(H(), G());
    if (!r) GeosContext::Fail("getExteriorRing");
    return GeometryView(r);
}

int GeometryView::NumInteriorRings() const
{
    const int n = GEOSGetNumInteriorRings_r(H(), G());
    if (n < 0) GeosContext::Fail("getNumInteriorRings");
    return n;
}

GeometryView GeometryView::InteriorRing(int i) const
{
    const GEOSGeometry* r = GEOSGetInteriorRingN_r(H(), G(), i);
    if (!r) GeosContext::Fail("getInteriorRingN");
    return GeometryView(r);
}

std::vector<Coord> GeometryView::Coordinates() const
{
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(H(), G());
    if (!seq) GeosContext::Fail("getCoordSeq");
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(H(), seq, &n);
    std::vector<Coord> out(n);
    // GEOS writes x, y pairs straight into the vector, so `Coord` must be two adjacent doubles and
    // nothing else; the two zeros leave out z and m. The size test guards `out[0]`, which an empty
    // sequence does not have.
    if (n > 0 && !GEOSCoordSeq_copyToBuffer_r(H(), seq, &out[0].x, 0, 0)) GeosContext::Fail("copyToBuffer");
    return out;
}

std::vector<Coord> GeometryView::AllCoordinates() const
{
    std::vector<Coord> out;
    AppendAll(G(), out);
    return out;
}

int GeometryView::NumCoordinates() const
{
    const int n = GEOSGetNumCoordinates_r(H(), G());
    if (n < 0) GeosContext::Fail("getNumCoordinates");
    return n;
}

bool GeometryView::IsCounterClockwise() const
{
    // Points, lines and rings have a sequence of their own but polygons do not, so ask a polygon
    // through its ring views.
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(H(), G());
    if (!seq) GeosContext::Fail("getCoordSeq");
    char ccw = 0;
    if (!GEOSCoordSeq_isCCW_r(H(), seq, &ccw)) GeosContext::Fail("isCCW");
    return ccw != 0;
}

// The shell comes first and the holes follow, the order `MakePolygonFromRings` expects. An empty
// polygon gives an empty list, which that factory turns back into an empty polygon.
std::vector<std::vector<Coord>> GeometryView::Rings() const
{
    std::vector<std::vector<Coord>> rings;
    if (IsEmpty()) return rings;
    rings.push_back(ExteriorRing().Coordinates());
    for (int i = 0; i < NumInteriorRings(); ++i)
        rings.push_back(InteriorRing(i).Coordinates());
    return rings;
}

double GeometryView::Area() const
{
    double a = 0;
    // The return value only tells success, so a true area of 0 is not mistaken for a failure.
    // `Length` and `Distance` work the same way.
    if (!GEOSArea_r(H(), G(), &a)) GeosContext::Fail("area");
    return a;
}

double GeometryView::Length() const
{
    double l = 0;
    if (!GEOSLength_r(H(), G(), &l)) GeosContext::Fail("length");
    return l;
}

double GeometryView::Distance(GeometryView other) const
{
    double d = 0;
    if (!GEOSDistance_r(H(), G(), other.G(), &d)) GeosContext::Fail("distance");
    return d;
}

Envelope GeometryView::GetEnvelope() const
{
    // An empty geometry has no extent, so it gets a default `Envelope` without asking GEOS.
    if (IsEmpty()) return {};
    Envelope e;
    if (!GEOSGeom_getExtent_r(H(), G(), &e.minX, &e.minY, &e.maxX, &e.maxY)) GeosContext::Fail("getExtent");
    return e;
}

Coord GeometryView::Centroid() const
{
    Geometry c = Geometry::Own(GEOSGetCentroid_r(H(), G()), "centroid");
    if (c.IsEmpty()) return {};
    Coord r;
    GEOSGeomGetX_r(H(), c.Get(), &r.x);
    GEOSGeomGetY_r(H(), c.Get(), &r.y);
    return r;
}

bool GeometryView::Intersects(GeometryView o) const
{
    return Predicate(GEOSIntersects_r(H(), G(), o.G()), "intersects");
}

bool GeometryView::Contains(GeometryView o) const
{
    return Predicate(GEOSContains_r(H(), G(), o.G()), "contains");
}

bool GeometryView::Covers(GeometryView o) const
{
    return Predicate(GEOSCovers_r(H(), G(), o.G()), "covers");
}

bool GeometryView::Within(GeometryView o) const
{
    return Predicate(GEOSWithin_r(H(), G(), o.G()), "within");
}

// Two shapes covering the same points are equal here whatever their starting vertex or direction,
// whereas `EqualsExact` compares vertex by vertex in order, within the tolerance.
bool GeometryView::EqualsTopo(GeometryView o) const
{
    return Predicate(GEOSEquals_r(H(), G(), o.G()), "equals");
}

bool GeometryView::EqualsExact(GeometryView o, double tolerance) const
{
    return Predicate(GEOSEqualsExact_r(H(), G(), o.g_, tolerance), "equalsExact");
}

Geometry GeometryView::Clone() const
{
    return Geometry::Own(GEOSGeom_clone_r(H(), G()), "clone");
}

Geometry GeometryView::Buffer(double distance, int quadrantSegments) const
{
    // The segment count applies to each quarter circle: with 8, a buffered point becomes a polygon
    // of 32 sides.
    return Geometry::Own(GEOSBuffer_r(H(), G(), distance, quadrantSegments), "buffer");
}

Geometry GeometryView::SimplifyPreserveTopology(double tolerance) const
{
    return Geometry::Own(GEOSTopologyPreserveSimplify_r(H(), G(), tolerance), "topologyPreserveSimplify");
}

Geometry GeometryView::Union(GeometryView o) const
{
    return Geometry::Own(GEOSUnion_r(H(), G(), o.G()), "union");
}

Geometry GeometryView::UnaryUnion() const
{
    return Geometry::Own(GEOSUnaryUnion_r(H(), G()), "unaryUnion");
}

Geometry GeometryView::Intersection(GeometryView o) const
{
    return Geometry::Own(GEOSIntersection_r(H(), G(), o.G()), "intersection");
}

Geometry GeometryView::Difference(GeometryView o) const
{
    return Geometry::Own(GEOSDifference_r(H(), G(), o.G()), "difference");
}

Geometry GeometryView::Boundary() const
{
    return Geometry::Own(GEOSBoundary_r(H(), G()), "boundary");
}

Geometry GeometryView::ConvexHull() const
{
    return Geometry::Own(GEOSConvexHull_r(H(), G()), "convexHull");
}

Geometry GeometryView::EnvelopeGeometry() const
{
    return Geometry::Own(GEOSEnvelope_r(H(), G()), "envelope");
}

Geometry GeometryView::PointOnSurface() const
{
    return Geometry::Own(GEOSPointOnSurface_r(H(), G()), "pointOnSurface");
}

Geometry GeometryView::MakeValid() const
{
    return Geometry::Own(GEOSMakeValid_r(H(), G()), "makeValid");
}

Geometry GeometryView::LineMerge() const
{
    return Geometry::Own(GEOSLineMerge_r(H(), G()), "lineMerge");
}

Geometry GeometryView::Polygonize() const
{
    const GEOSGeometry* input[] = {G()};
    return Geometry::Own(GEOSPolygonize_r(H(), input, 1), "polygonize");
}

Geometry GeometryView::Simplify(double tolerance) const
{
    // Unlike `SimplifyPreserveTopology`, this may turn a valid polygon into a self-crossing or
    // collapsed one.
    return Geometry::Own(GEOSSimplify_r(H(), G(), tolerance), "simplify");
}

Geometry GeometryView::Interpolate(double distance) const
{
    return Geometry::Own(GEOSInterpolate_r(H(), G(), distance), "interpolate");
}

Geometry GeometryView::InterpolateNormalized(double share) const
{
    return Geometry::Own(GEOSInterpolateNormalized_r(H(), G(), share), "interpolateNormalized");
}

double GeometryView::Project(GeometryView point) const
{
    // The reverse of `Interpolate`: the distance along this line to the spot nearest the point.
    // That is 0 or more, which leaves negative values free to mark a failure.
    const double at = GEOSProject_r(H(), G(), point.G());
    if (at < 0) GeosContext::Fail("project");
    return at;
}

Geometry GeometryView::DelaunayTriangulation(double tolerance, bool onlyEdges) const
{
    return Geometry::Own(GEOSDelaunayTriangulation_r(H(), G(), tolerance, onlyEdges ? 1 : 0), "delaunayTriangulation");
}

std::optional<Coord> GeometryView::NearestPointTo(GeometryView other) const
{
    GEOSCoordSequence* seq = GEOSNearestPoints_r(H(), G(), other.G());
    if (!seq) return std::nullopt; // an empty input: no nearest point
    Coord c;
    // The sequence holds a pair, index 0 on this geometry and index 1 on `other`; the first is
    // copied out before the sequence is destroyed.
    GEOSCoordSeq_getXY_r(H(), seq, 0, &c.x, &c.y);
    GEOSCoordSeq_destroy_r(H(), seq);
    return c;
}

Geometry GeometryView::Transformed(const std::function<Coord(double, double)>& fn) const
{
    auto copy = fn; // the callback takes a non-const pointer
    return Geometry::Own(GEOSGeom_transformXY_r(H(), G(), &TransformCallback, &copy), "transformXY");
}

std::string GeometryView::ToWkt(int decimals) const
{
    // Taken before the writer exists, so the exception for a null handle cannot leave a writer
    // behind.
    const GEOSGeometry* g = G();
    GEOSWKTWriter* w = GEOSWKTWriter_create_r(H());
    if (!w) GeosContext::Fail("WKT writer");
    GEOSWKTWriter_setTrim_r(H(), w, 1);
    GEOSWKTWriter_setRoundingPrecision_r(H(), w, decimals < 0 ? 17 : decimals);
    GEOSWKTWriter_setOutputDimension_r(H(), w, 2);
    char* s = GEOSWKTWriter_write_r(H(), w, g);
    // The writer goes before the null test, so a failed write does not leak it.
    GEOSWKTWriter_destroy_r(H(), w);
    if (!s) GeosContext::Fail("WKT write");
    std::string r(s);
    GEOSFree_r(H(), s);
    return r;
}

std::string GeometryView::ToGeoJson(int indent) const
{
    const GEOSGeometry* g = G();
    GEOSGeoJSONWriter* w = GEOSGeoJSONWriter_create_r(H());
    if (!w) GeosContext::Fail("GeoJSON writer");
    char* s = GEOSGeoJSONWriter_writeGeometry_r(H(), w, g, indent);
    GEOSGeoJSONWriter_destroy_r(H(), w);
    if (!s) GeosContext::Fail("GeoJSON write");
    std::string r(s);
    GEOSFree_r(H(), s);
    return r;
}

Geometry Geometry::Own(GEOSGeometry* g, std::string_view operation)
{
    if (!g) GeosContext::Fail(operation);
    Geometry r;
    r.g_ = g;
    return r;
}

Geometry& Geometry::operator=(Geometry&& o) noexcept
{
    // A self-move would destroy the geometry and keep the dead pointer. The source is nulled so
    // that its destructor does not free what now belongs here.
    if (this != &o) {
        if (g_) GEOSGeom_destroy_r(H(), GetMutable());
        g_ = o.g_;
        o.g_ = nullptr;
    }
    return *this;
}

Geometry::~Geometry()
{
    if (g_) GEOSGeom_destroy_r(H(), GetMutable());
}

// The caller must destroy the pointer or hand it on; this object is left null and its destructor
// does nothing.
GEOSGeometry* Geometry::Release()
{
    auto* g = GetMutable();
    g_ = nullptr;
    return g;
}

void Geometry::TransformInPlace(const std::function<Coord(double, double)>& fn)
{
    *this = Transformed(fn);
}

Geometry Geometry::MakePoint(Coord c)
{
    return Own(GEOSGeom_createPointFromXY_r(H(), c.x, c.y), "createPoint");
}

Geometry Geometry::MakeLineString(std::span<const Coord> coords)
{
    return Own(GEOSGeom_createLineString_r(H(), MakeSequence(coords, false)), "createLineString");
}

Geometry Geometry::MakeLinearRing(std::span<const Coord> coords)
{
    return Own(GEOSGeom_createLinearRing_r(H(), MakeSequence(coords, true)), "createLinearRing");
}

Geometry Geometry::MakePolygon(std::span<const Coord> shell, std::span<const std::vector<Coord>> holes)
{
    // The rings keep their owners until all are built, so an exception from a later one still
    // frees the earlier ones.
    Geometry s = MakeLinearRing(shell);
    std::vector<Geometry> hs;
    hs.reserve(holes.size());
    for (const auto& h : holes)
        hs.push_back(MakeLinearRing(h));
    std::vector<GEOSGeometry*> raw;
    // Reserving up front keeps `push_back` from allocating, and so from throwing, while a released
    // pointer has no owner.
    raw.reserve(hs.size());
    for (auto& h : hs)
        raw.push_back(h.Release());
    // GEOS takes over the shell and the holes; only the pointer array stays with this function.
    return Own(GEOSGeom_createPolygon_r(H(), s.Release(), raw.data(), static_cast<unsigned>(raw.size())),
               "createPolygon");
}

Geometry Geometry::MakePolygonFromRings(std::span<const std::vector<Coord>> rings)
{
    // `front` and `subspan(1)` need at least one ring; a single ring leaves an empty span of
    // holes.
    if (rings.empty()) return MakeEmpty(GeometryType::Polygon);
    return MakePolygon(rings.front(), rings.subspan(1));
}

Geometry Geometry::MakeMultiPoint(std::span<const Coord> coords)
{
    std::vector<Geometry> pts;
    pts.reserve(coords.size());
    for (const auto& c : coords)
        pts.push_back(MakePoint(c));
    return MakeCollection(GeometryType::MultiPoint, std::move(pts));
}

Geometry Geometry::MakeCollection(GeometryType type, std::vector<Geometry> parts)
{
    std::vector<GEOSGeometry*> raw;
    raw.reserve(parts.size());
    for (auto& p : parts)
        raw.push_back(p.Release());
    GEOSGeometry* g =
        GEOSGeom_createCollection_r(H(), static_cast<int>(type), raw.data(), static_cast<unsigned>(raw.size()));
    if (!g) {
        for (auto* p : raw) // GEOS keeps nothing on failure
            GEOSGeom_destroy_r(H(), p);
        GeosContext::Fail("createCollection");
    }
    return Own(g, "createCollection");
}

Geometry Geometry::MakeEmpty(GeometryType type)
{
    switch (type) {
    case GeometryType::Point:
        return Own(GEOSGeom_createEmptyPoint_r(H()), "createEmptyPoint");
    case GeometryType::LineString:
        return Own(GEOSGeom_createEmptyLineString_r(H()), "createEmptyLineString");
    case GeometryType::Polygon:
        return Own(GEOSGeom_createEmptyPolygon_r(H()), "createEmptyPolygon");
    default:
        return Own(GEOSGeom_createEmptyCollection_r(H(), static_cast<int>(type)), "createEmptyCollection");
    }
}

Geometry Geometry::ReadWkt(std::string_view wkt)
{
    GEOSWKTReader* r = GEOSWKTReader_create_r(H());
    if (!r) GeosContext::Fail("WKT reader");
    // The reader wants a null-terminated string, which a `string_view` does not guarantee.
    const std::string text(wkt);
    GEOSGeometry* g = GEOSWKTReader_read_r(H(), r, text.c_str());
    GEOSWKTReader_destroy_r(H(), r);
    return Own(g, "WKT read");
}

Geometry Geometry::ReadGeoJson(std::string_view geojson)
{
    GEOSGeoJSONReader* r = GEOSGeoJSONReader_create_r(H());
    if (!r) GeosContext::Fail("GeoJSON reader");
    const std::string text(geojson);
    GEOSGeometry* g = GEOSGeoJSONReader_readGeometry_r(H(), r, text.c_str());
    // The reader is freed before `Own` checks the result, so a failed parse does not leave it
    // behind.
    GEOSGeoJSONReader_destroy_r(H(), r);
    return Own(g, "GeoJSON read");
}

} // namespace QMX::Core
