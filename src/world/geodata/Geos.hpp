#pragma once
/// Thin helpers over raw GEOS handles for the geodata readers and the world tool; they share the thread's
/// context with core/geometry, so geometries pass freely between the two.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <geos_c.h>

#include "core/geometry/geos/GeosContext.hpp"

namespace QMX::World::Geos {

/// The calling thread's GEOS context (core/geometry's).
GEOSContextHandle_t Context();

struct GeomDeleter
{
    void operator()(GEOSGeometry* g) const noexcept;
};
using GeomPtr = std::unique_ptr<GEOSGeometry, GeomDeleter>;

struct PreparedDeleter
{
    void operator()(const GEOSPreparedGeometry* g) const noexcept;
};
using PreparedPtr = std::unique_ptr<const GEOSPreparedGeometry, PreparedDeleter>;

using GeosError = Core::GeosError;

/// Takes ownership of a GEOS result; a null result (GEOS failed) throws with `what`.
GeomPtr Own(GEOSGeometry* g, std::string_view what);

struct XY
{
    double x = 0;
    double y = 0;
    bool operator==(const XY&) const = default;
};

GeomPtr ReadWkt(std::string_view wkt);
std::string WriteWkt(const GEOSGeometry* g, int decimals = -1);
GeomPtr Clone(const GEOSGeometry* g);

GeomPtr MakePoint(XY p);
GeomPtr MakeLineString(const std::vector<XY>& pts);
GeomPtr MakeLinearRing(const std::vector<XY>& pts);
/// Rings must be closed; the first is the shell.
GeomPtr MakePolygon(const std::vector<std::vector<XY>>& rings);
/// Takes ownership of the parts.
GeomPtr MakeCollection(int type, std::vector<GeomPtr> parts);

int TypeId(const GEOSGeometry* g);
std::vector<XY> Coordinates(const GEOSGeometry* lineOrRing);
/// Shell first, then holes.
std::vector<std::vector<XY>> PolygonRings(const GEOSGeometry* polygon);
int PartCount(const GEOSGeometry* g);
const GEOSGeometry* Part(const GEOSGeometry* g, int i);

struct Envelope
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool operator==(const Envelope&) const = default;
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};
Envelope EnvelopeOf(const GEOSGeometry* g);
XY Centroid(const GEOSGeometry* g);
double Area(const GEOSGeometry* g);
double Length(const GEOSGeometry* g);
bool IsValid(const GEOSGeometry* g);
std::string ValidityReason(const GEOSGeometry* g);

PreparedPtr Prepare(const GEOSGeometry* g);
/// Strict containment: a point on the boundary is not contained.
bool Contains(const GEOSPreparedGeometry* pg, XY p);

/// Returns a new geometry with every coordinate passed through `fn(x, y)`.
template <class Fn> GeomPtr Transform(const GEOSGeometry* g, Fn fn)
{
    auto cb = [](double* x, double* y, void* user) -> int {
        (*static_cast<Fn*>(user))(*x, *y);
        return 1;
    };
    return Own(GEOSGeom_transformXY_r(Context(), g, cb, &fn), "transform");
}

} // namespace QMX::World::Geos
