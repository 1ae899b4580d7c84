#pragma once
/// The scale and offset that fit a mesh's bounds into a circle around the origin.

#include "core/geometry/MeshData.hpp"

namespace QMX::Core {

class MeshUtils
{
public:
    struct Fitting
    {
        engine::Vec3 Offset;
        engine::Vec3 Scale;
    };

    /// Per axis scale = radius / (size / 2) and offset = -(scale * centre), so that the scaled and moved mesh
    /// spans -radius .. +radius. An axis of size 0 (a flat map mesh's z) keeps scale 1.
    static Fitting Fit(const MeshBounds& bounds, float radius);
};

} // namespace QMX::Core
