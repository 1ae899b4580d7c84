#pragma once
/// Orientation and in-circle tests whose sign is always right, however close the points are.

#include <cmath>

namespace QMX::Core {

/// A fast floating-point estimate is used when its error bound proves the sign; otherwise the determinant
/// is evaluated exactly with floating-point expansions.
class RobustPredicates
{
public:
    /// > 0 when a, b, c run counter-clockwise (x right, y up), < 0 clockwise, 0 exactly collinear.
    /// The magnitude is only meaningful in the fast case; use the sign.
    static double Orient2D(double ax, double ay, double bx, double by, double cx, double cy)
    {
        const double detLeft = (ax - cx) * (by - cy);
        const double detRight = (ay - cy) * (bx - cx);
        const double det = detLeft - detRight;
        // Opposite signs (or a zero) settle the sign at once.
        double detSum;
        if (detLeft > 0) {
            if (detRight <= 0) return det;
            detSum = detLeft + detRight;
        } else if (detLeft < 0) {
            if (detRight >= 0) return det;
            detSum = -detLeft - detRight;
        } else
            return det;
        if (std::fabs(det) >= CcwErrBoundA * detSum) return det;
        return Orient2DExact(ax, ay, bx, by, cx, cy);
    }
    /// > 0 when d lies strictly inside the circle through the counter-clockwise triangle a, b, c; < 0 outside;
    /// 0 exactly on it.
    static double InCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
    {
        const double adx = ax - dx, ady = ay - dy;
        const double bdx = bx - dx, bdy = by - dy;
        const double cdx = cx - dx, cdy = cy - dy;
        const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
        const double alift = adx * adx + ady * ady;
        const double cdxady = cdx * ady, adxcdy = adx * cdy;
        const double blift = bdx * bdx + bdy * bdy;
        const double adxbdy = adx * bdy, bdxady = bdx * ady;
        const double clift = cdx * cdx + cdy * cdy;
        const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
        const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                                 (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                                 (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
        if (std::fabs(det) > IccErrBoundA * permanent) return det;
        return InCircleExact(ax, ay, bx, by, cx, cy, dx, dy);
    }

    // Error bounds of the fast determinants (Shewchuk, "Adaptive Precision Floating-Point Arithmetic and Fast
    // Robust Geometric Predicates"), with epsilon = 2^-53.
    static constexpr double Epsilon = 1.1102230246251565e-16;
    static constexpr double CcwErrBoundA = (3.0 + 16.0 * Epsilon) * Epsilon;
    static constexpr double IccErrBoundA = (10.0 + 96.0 * Epsilon) * Epsilon;

    /// Exact evaluations, exposed for tests of the fast path.
    static double Orient2DExact(double ax, double ay, double bx, double by, double cx, double cy);
    static double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
};

} // namespace QMX::Core
