/*
 * Finds the box around a mesh in one pass over its vertices.
 */
#include "core/geometry/MeshData.hpp"

#include <algorithm>

namespace QMX::Core {

MeshBounds MeshData::Bounds() const
{
    if (Vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box.
    engine::Vec3 lo = Vertices.front(), hi = Vertices.front();
    for (const auto& v : Vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return MeshBounds::FromMinMax(lo, hi);
}

} // namespace QMX::Core
