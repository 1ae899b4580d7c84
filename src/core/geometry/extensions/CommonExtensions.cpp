/*
 * Carries values between the engine's vectors and transforms and the geometry types, the list
 * conversions applying the header's single-coordinate overloads in order.
 */
#include "core/geometry/extensions/CommonExtensions.hpp"

namespace QMX::Core {

engine::Vec2 CommonExtensions::Normalized(engine::Vec2 v)
{
    const float length = v.Length();
    // The cut-off keeps near-zero lengths out of the division; (3, 4) has length 5 and gives (0.6,
    // 0.8).
    return length > 0.00001f ? v / length : engine::Vec2{};
}

Geometry CommonExtensions::ToGeometry(const engine::Transform& t)
{
    const engine::Vec3 p = t.Position();
    return Geometry::MakePoint({p.x, p.y});
}

std::vector<engine::Vec2> CommonExtensions::ToVec2(const std::vector<Coord>& coordinates)
{
    std::vector<engine::Vec2> out;
    out.reserve(coordinates.size());
    for (const Coord& c : coordinates)
        out.push_back(ToVec2(c));
    return out;
}

std::vector<engine::Vec3> CommonExtensions::ToVec3(const std::vector<Coord>& coordinates)
{
    std::vector<engine::Vec3> out;
    out.reserve(coordinates.size());
    for (const Coord& c : coordinates)
        out.push_back(ToVec3(c));
    return out;
}

} // namespace QMX::Core
