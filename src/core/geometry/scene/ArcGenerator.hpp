#pragma once
/// Parabolic arcs between two points (target indicators over map objects, parabolic movement).

#include <vector>

#include "engine/math/Vector.hpp"

namespace QMX::Core {

class ArcGenerator
{
public:
    /// The point at t in [0, 1] of an arc peaking `height` above the straight line; level ends bulge
    /// towards -z, the world's up.
    static engine::Vec3 SampleParabola(engine::Vec3 start, engine::Vec3 end, float height, float t);
    /// max(3, resolution) points from start to end, both included.
    static std::vector<engine::Vec3> GenerateArc(engine::Vec3 startPoint, engine::Vec3 endPoint, float height,
                                                 int resolution);
};

} // namespace QMX::Core
