/*
 * Wraps the GEOS C API so that new geometries come back in owning pointers and failed
 * constructions become exceptions. Every call uses the calling thread's context. Builders turn
 * point vectors into coordinate sequences and hand those to GEOS, which then owns them; readers
 * copy coordinates back out. Pointers to parts of a geometry remain borrowed from it.
 */
#include "world/geodata/Geos.hpp"

#include "core/geometry/geos/GeosContext.hpp"

namespace QMX::World::Geos {
namespace {

// The points are passed to GEOS as one flat run of doubles, x then y, which the assertion on the
// size of XY protects. The two zeros say that there is no Z and no M. The caller must hand the
// result on to a geometry, since nothing here frees it.
GEOSCoordSequence* MakeSequence(const std::vector<XY>& pts)
{
    static_assert(sizeof(XY) == 2 * sizeof(double));
    auto* seq = GEOSCoordSeq_copyFromBuffer_r(Context(), reinterpret_cast<const double*>(pts.data()),
                                              static_cast<unsigned>(pts.size()), 0, 0);
    if (!seq) throw GeosError("GEOS: cannot create coordinate sequence");
    return seq;
}

} // namespace

GEOSContextHandle_t Context()
{
    return Core::GeosContext::Handle();
}

void GeomDeleter::operator()(GEOSGeometry* g) const noexcept
{
    if (g) GEOSGeom_destroy_r(Context(), g);
}

void PreparedDeleter::operator()(const GEOSPreparedGeometry* g) const noexcept
{
    if (g) GEOSPreparedGeom_destroy_r(Context(), g);
}

GeomPtr Own(GEOSGeometry* g, std::string_view what)
{
    if (!g) throw GeosError("GEOS " + std::string(what) + " failed: " + Core::GeosContext::Current().LastError());
    return GeomPtr(g);
}

GeomPtr ReadWkt(std::string_view wkt)
{
    auto* reader = GEOSWKTReader_create_r(Context());
    // GEOS expects a terminated C string, which a string_view does not promise.
    std::string text(wkt);
    auto* g = GEOSWKTReader_read_r(Context(), reader, text.c_str());
    // The reader goes before Own is called, since Own throws on unparsable text and would leave it
    // allocated.
    GEOSWKTReader_destroy_r(Context(), reader);
    return Own(g, "WKT read");
}

std::string WriteWkt(const GEOSGeometry* g, int decimals)
{
    auto* writer = GEOSWKTWriter_create_r(Context());
    GEOSWKTWriter_setTrim_r(Context(), writer, 1);
    GEOSWKTWriter_setOutputDimension_r(Context(), writer, 2);
    // A negative count keeps the writer's default precision.
    if (decimals >= 0) GEOSWKTWriter_setRoundingPrecision_r(Context(), writer, decimals);
    char* text = GEOSWKTWriter_write_r(Context(), writer, g);
    GEOSWKTWriter_destroy_r(Context(), writer);
    if (!text) throw GeosError("GEOS WKT write failed");
    std::string out(text);
    // The text was allocated by GEOS and must be released through it, after the copy is made.
    GEOSFree_r(Context(), text);
    return out;
}

GeomPtr Clone(const GEOSGeometry* g)
{
    return Own(GEOSGeom_clone_r(Context(), g), "clone");
}

GeomPtr MakePoint(XY p)
{
    return Own(GEOSGeom_createPointFromXY_r(Context(), p.x, p.y), "point");
}

GeomPtr MakeLineString(const std::vector<XY>& pts)
{
    return Own(GEOSGeom_createLineString_r(Context(), MakeSequence(pts)), "line string");
}

GeomPtr MakeLinearRing(const std::vector<XY>& pts)
{
    return Own(GEOSGeom_createLinearRing_r(Context(), MakeSequence(pts)), "linear ring");
}

// No rings gives an empty polygon, the counterpart of PolygonRings returning no rings for one.
GeomPtr MakePolygon(const std::vector<std::vector<XY>>& rings)
{
    if (rings.empty()) return Own(GEOSGeom_createEmptyPolygon_r(Context()), "empty polygon");
    auto shell = MakeLinearRing(rings[0]);
    std::vector<GEOSGeometry*> holes;
    try {
        for (size_t i = 1; i < rings.size(); ++i)
            holes.push_back(MakeLinearRing(rings[i]).release());
    } catch (...) {
        // Holes released from their smart pointers have no owner until the polygon exists, so a
        // ring that fails to build must free the earlier ones; the shell still frees itself.
        for (auto* h : holes)
            GEOSGeom_destroy_r(Context(), h);
        throw;
    }
    // GEOS takes over the shell and the holes, but not the array that lists them.
    return Own(GEOSGeom_createPolygon_r(Context(), shell.release(), holes.data(), static_cast<unsigned>(holes.size())),
               "polygon");
}

GeomPtr MakeCollection(int type, std::vector<GeomPtr> parts)
{
    std::vector<GEOSGeometry*> raw;
    // Reserving first means push_back cannot throw while released parts have no owner.
    raw.reserve(parts.size());
    for (auto& p : parts)
        raw.push_back(p.release());
    return Own(GEOSGeom_createCollection_r(Context(), type, raw.data(), static_cast<unsigned>(raw.size())),
               "collection");
}

int TypeId(const GEOSGeometry* g)
{
    return GEOSGeomTypeId_r(Context(), g);
}

// The sequence belongs to the geometry and must not be destroyed here. Polygons and collections
// have no single sequence, so they end in the exception.
std::vector<XY> Coordinates(const GEOSGeometry* lineOrRing)
{
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(Context(), lineOrRing);
    unsigned n = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(Context(), seq, &n)) throw GeosError("GEOS: geometry has no coordinates");
    std::vector<XY> pts(n);
    if (n > 0) GEOSCoordSeq_copyToBuffer_r(Context(), seq, reinterpret_cast<double*>(pts.data()), 0, 0);
    return pts;
}

std::vector<std::vector<XY>> PolygonRings(const GEOSGeometry* polygon)
{
    std::vector<std::vector<XY>> rings;
    if (GEOSisEmpty_r(Context(), polygon)) return rings;
    rings.push_back(Coordinates(GEOSGetExteriorRing_r(Context(), polygon)));
    int holes = GEOSGetNumInteriorRings_r(Context(), polygon);
    for (int i = 0; i < holes; ++i)
        rings.push_back(Coordinates(GEOSGetInteriorRingN_r(Context(), polygon, i)));
    return rings;
}

int PartCount(const GEOSGeometry* g)
{
    return GEOSGetNumGeometries_r(Context(), g);
}

// The part is borrowed from g: it is valid only while g lives and must not be put in a GeomPtr.
const GEOSGeometry* Part(const GEOSGeometry* g, int i)
{
    return GEOSGetGeometryN_r(Context(), g, i);
}

// An empty geometry gives all zeros, the same envelope as a point at the origin.
Envelope EnvelopeOf(const GEOSGeometry* g)
{
    Envelope e;
    if (GEOSisEmpty_r(Context(), g)) return e;
    GEOSGeom_getXMin_r(Context(), g, &e.minX);
    GEOSGeom_getYMin_r(Context(), g, &e.minY);
    GEOSGeom_getXMax_r(Context(), g, &e.maxX);
    GEOSGeom_getYMax_r(Context(), g, &e.maxY);
    return e;
}

XY Centroid(const GEOSGeometry* g)
{
    auto c = Own(GEOSGetCentroid_r(Context(), g), "centroid");
    XY p;
    // The centroid of an empty geometry is an empty point without coordinates; it is reported as
    // (0, 0).
    if (GEOSisEmpty_r(Context(), c.get())) return p;
    GEOSGeomGetX_r(Context(), c.get(), &p.x);
    GEOSGeomGetY_r(Context(), c.get(), &p.y);
    return p;
}

double Area(const GEOSGeometry* g)
{
    double a = 0;
    GEOSArea_r(Context(), g, &a);
    return a;
}

double Length(const GEOSGeometry* g)
{
    double l = 0;
    GEOSLength_r(Context(), g, &l);
    return l;
}

bool IsValid(const GEOSGeometry* g)
{
    // GEOS answers 2 when the check itself fails, so only 1 counts as valid.
    return GEOSisValid_r(Context(), g) == 1;
}

std::string ValidityReason(const GEOSGeometry* g)
{
    char* text = GEOSisValidReason_r(Context(), g);
    if (!text) return "unknown";
    std::string out(text);
    GEOSFree_r(Context(), text);
    return out;
}

// The prepared form refers to g without copying it, so g must outlive the result.
PreparedPtr Prepare(const GEOSGeometry* g)
{
    const auto* p = GEOSPrepare_r(Context(), g);
    if (!p) throw GeosError("GEOS prepare failed");
    return PreparedPtr(p);
}

bool Contains(const GEOSPreparedGeometry* pg, XY p)
{
    auto point = MakePoint(p);
    return GEOSPreparedContains_r(Context(), pg, point.get()) == 1;
}

} // namespace QMX::World::Geos
