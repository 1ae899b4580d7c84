#pragma once
/// Orientation and in-circle tests whose sign is always right, however close the points are.

namespace QMX::Core {

/// A fast floating-point estimate is used when its error bound proves the sign; otherwise the determinant
/// is evaluated exactly with floating-point expansions.
class RobustPredicates
{
public:
    /// > 0 when a, b, c run counter-clockwise (x right, y up), < 0 clockwise, 0 exactly collinear.
    /// The magnitude is only meaningful in the fast case; use the sign.
    static double Orient2D(double ax, double ay, double bx, double by, double cx, double cy);
    /// > 0 when d lies strictly inside the circle through the counter-clockwise triangle a, b, c; < 0 outside;
    /// 0 exactly on it.
    static double InCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

    /// Exact evaluations, exposed for tests of the fast path.
    static double Orient2DExact(double ax, double ay, double bx, double by, double cx, double cy);
    static double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
};

} // namespace QMX::Core
