/*
 * Smooths a line by running the corner-cutting pass repeatedly, each pass taking the previous
 * one's output; the constructor's checks bound the cut and the growth.
 */
#include "world/geodata/ChaikinSmoothingOperation.hpp"

#include <stdexcept>
#include <string>

namespace QMX::World {

ChaikinSmoothingOperation::ChaikinSmoothingOperation(double curveDistance, int32_t iterations)
    : curveDistance_(curveDistance), curveDistanceComplement_(1 - curveDistance), iterations_(iterations)
{
    if (curveDistance < 1.401298464324817e-45 || curveDistance > 0.5)
        throw std::invalid_argument("curveDistance must be in range of (0, 0.5).");
    if (iterations < 1 || iterations > 20)
        throw std::invalid_argument(std::to_string(iterations) + " must be between 1 and 20.");
}

// With a distance of 0.25, the segment (0,0) to (4,0) becomes (1,0) and (3,0). An open line keeps
// its two end points, so n points become 2n. A ring loses its original start corner and is closed
// again on its first new point, so 5 points become 9.
std::vector<Core::Coord> ChaikinSmoothingOperation::Pass(const std::vector<Core::Coord>& c, bool ring) const
{
    const double d = curveDistance_, e = curveDistanceComplement_;
    std::vector<Core::Coord> out;
    out.reserve(2 * c.size() + 2);
    if (!ring) out.push_back(c.front());
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const auto p = c[i], q = c[i + 1];
        out.push_back({e * p.x + d * q.x, e * p.y + d * q.y});
        out.push_back({d * p.x + e * q.x, d * p.y + e * q.y});
    }
    if (ring)
        out.push_back(out.front());
    else
        out.push_back(c.back());
    return out;
}

Core::Geometry ChaikinSmoothingOperation::Execute(Core::GeometryView input) const
{
    const bool ring = input.Type() == Core::GeometryType::LinearRing;
    auto pts = input.Coordinates();
    if (pts.size() < 3) return input.Clone();
    // The size about doubles per pass: at 20 iterations, 3 points of an open line grow to 3 *
    // 2^21.
    for (int pass = 0; pass <= iterations_; ++pass)
        pts = Pass(pts, ring);
    return ring ? Core::Geometry::MakeLinearRing(pts) : Core::Geometry::MakeLineString(pts);
}

} // namespace QMX::World
