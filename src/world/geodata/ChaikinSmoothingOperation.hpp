#pragma once
/// Chaikin corner cutting for lines and rings: each pass replaces every segment by two points near its ends.

#include "world/geodata/Geos.hpp"

namespace QMX::World {

class ChaikinSmoothingOperation
{
public:
    /// curveDistance in (0, 0.5], iterations in 1..20; otherwise std::invalid_argument.
    ChaikinSmoothingOperation(double curveDistance, int32_t iterations);

    /// A new line of the same kind (line string or linear ring), after iterations + 1 passes. A line of fewer
    /// than three points comes back unchanged, as a copy.
    Geos::GeomPtr Execute(const GEOSGeometry* input) const;

    double CurveDistance() const { return curveDistance_; }
    int32_t Iterations() const { return iterations_; }

private:
    std::vector<Geos::XY> Pass(const std::vector<Geos::XY>& pts, bool ring) const;

    double curveDistance_;
    double curveDistanceComplement_;
    int32_t iterations_;
};

} // namespace QMX::World
