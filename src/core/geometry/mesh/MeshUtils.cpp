/*
 * Computes per-axis scale and offset that centre bounds on the origin.
 */
#include "core/geometry/mesh/MeshUtils.hpp"

namespace QMX::Core {

MeshUtils::Fitting MeshUtils::Fit(const MeshBounds& bounds, float radius)
{
    // Size 4 with radius 10 gives scale 5; centre 3 then gives offset -15.
    auto axis = [radius](float size) { return size == 0.0f ? 1.0f : radius / (size / 2.0f); };
    const engine::Vec3 scale{axis(bounds.Size.x), axis(bounds.Size.y), axis(bounds.Size.z)};
    return {-engine::Vec3::Scale(scale, bounds.Center), scale};
}

} // namespace QMX::Core
