#pragma once
/// A geometry prepared for many fast predicate tests (point-in-region, overlap of candidates).

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

/// Borrows the geometry it was prepared from: that geometry must outlive it.
class PreparedGeometry
{
public:
    explicit PreparedGeometry(GeometryView g);
    PreparedGeometry(PreparedGeometry&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    PreparedGeometry& operator=(PreparedGeometry&& o) noexcept;
    PreparedGeometry(const PreparedGeometry&) = delete;
    PreparedGeometry& operator=(const PreparedGeometry&) = delete;
    ~PreparedGeometry();

    /// Strict: a point on the boundary is not contained.
    bool Contains(GeometryView other) const;
    bool Contains(Coord point) const;
    bool Intersects(GeometryView other) const;
    /// Like Contains, but the boundary counts.
    bool Covers(GeometryView other) const;
    bool Covers(Coord point) const;

private:
    const GEOSPreparedGeometry* p_ = nullptr;
};

} // namespace QMX::Core
