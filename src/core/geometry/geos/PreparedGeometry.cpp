/*
 * Runs repeated predicate tests against one geometry that GEOS has prepared once. The constructor
 * stores the GEOS handle in p_, which moves between objects and is destroyed with the last holder.
 * The Coord overloads build a point and go through the GeometryView ones, which throw on a null
 * view before GEOS is called.
 */
#include "core/geometry/geos/PreparedGeometry.hpp"

namespace QMX::Core {

namespace {

// GEOS predicates answer 0 for false, 1 for true and 2 for an exception, so 2 becomes a GeosError
// instead of passing as true.
bool Predicate(char result, std::string_view operation)
{
    if (result == 2) GeosContext::Fail(operation);
    return result == 1;
}

} // namespace

PreparedGeometry::PreparedGeometry(GeometryView g)
    : p_(g ? GEOSPrepare_r(GeosContext::Handle(), g.Get())
           : throw GeosError("GEOS prepare of an empty geometry handle"))
{
    if (!p_) GeosContext::Fail("prepare");
}

PreparedGeometry& PreparedGeometry::operator=(PreparedGeometry&& o) noexcept
{
    if (this != &o) {
        if (p_) GEOSPreparedGeom_destroy_r(GeosContext::Handle(), p_);
        p_ = o.p_;
        o.p_ = nullptr;
    }
    return *this;
}

PreparedGeometry::~PreparedGeometry()
{
    if (p_) GEOSPreparedGeom_destroy_r(GeosContext::Handle(), p_);
}

bool PreparedGeometry::Contains(GeometryView other) const
{
    if (!other) throw GeosError("GEOS preparedContains with an empty geometry handle");
    return Predicate(GEOSPreparedContains_r(GeosContext::Handle(), p_, other.Get()), "preparedContains");
}

bool PreparedGeometry::Contains(Coord point) const
{
    // The temporary point lives until the whole return expression is evaluated, so the borrowed
    // view stays valid throughout the test.
    return Contains(Geometry::MakePoint(point));
}

bool PreparedGeometry::Intersects(GeometryView other) const
{
    if (!other) throw GeosError("GEOS preparedIntersects with an empty geometry handle");
    return Predicate(GEOSPreparedIntersects_r(GeosContext::Handle(), p_, other.Get()), "preparedIntersects");
}

bool PreparedGeometry::Covers(GeometryView other) const
{
    if (!other) throw GeosError("GEOS preparedCovers with an empty geometry handle");
    return Predicate(GEOSPreparedCovers_r(GeosContext::Handle(), p_, other.Get()), "preparedCovers");
}

bool PreparedGeometry::Covers(Coord point) const
{
    return Covers(Geometry::MakePoint(point));
}

} // namespace QMX::Core
