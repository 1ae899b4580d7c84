#pragma once
/// Chaikin corner cutting for lines and rings: each pass replaces every segment by two points near its ends.

#include <cstdint>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

class ChaikinSmoothingOperation
{
public:
    /// curveDistance in (0, 0.5], iterations in 1..20; otherwise std::invalid_argument.
    ChaikinSmoothingOperation(double curveDistance, int32_t iterations);

    /// A new line of the same kind (line string or linear ring), after iterations + 1 passes. A line of fewer
    /// than three points comes back unchanged, as a copy.
    Core::Geometry Execute(Core::GeometryView input) const;

    double CurveDistance() const { return curveDistance_; }
    int32_t Iterations() const { return iterations_; }

private:
    std::vector<Core::Coord> Pass(const std::vector<Core::Coord>& pts, bool ring) const;

    double curveDistance_;
    double curveDistanceComplement_;
    int32_t iterations_;
};

} // namespace QMX::World
