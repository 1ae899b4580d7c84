/*
 * Bends a straight segment into a parabola: a point is interpolated along the line, then pushed
 * sideways by a lift that is zero at both ends. GenerateArc samples this at even steps of t.
 */
#include "core/geometry/scene/ArcGenerator.hpp"

#include <algorithm>
#include <cmath>

namespace QMX::Core {

engine::Vec3 ArcGenerator::SampleParabola(engine::Vec3 start, engine::Vec3 end, float height, float t)
{
    const float p = 2 * t - 1;
    // At t = 0.25, p is -0.5 and the lift is 0.75 of the height.
    const float lift = (1 - p * p) * height;
    const engine::Vec3 l = start + (end - start) * t;
    if (std::fabs(start.z - end.z) < 0.1f) return {l.x, l.y, l.z - lift};
    const engine::Vec3 travel = end - start;
    const engine::Vec3 level{travel.x, travel.y, 0};
    const engine::Vec3 right = engine::Vec3::Cross(travel, level);
    engine::Vec3 up = engine::Vec3::Cross(right, travel);
    // Travel (1, 0, -1) gives up = (1, 0, 1); the flip keeps the bulge towards -z.
    if (start.z > end.z) up = -up;
    const float len = up.Length();
    // Vertical travel has no sideways direction, so the line point is returned.
    return len > 0.00001f ? l + up * (lift / len) : l;
}

std::vector<engine::Vec3> ArcGenerator::GenerateArc(engine::Vec3 startPoint, engine::Vec3 endPoint, float height,
                                                    int resolution)
{
    const int n = std::max(3, resolution);
    std::vector<engine::Vec3> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points.push_back(SampleParabola(startPoint, endPoint, height, static_cast<float>(i) / (n - 1)));
    return points;
}

} // namespace QMX::Core
