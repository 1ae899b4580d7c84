#include <cmath>

#include <gtest/gtest.h>

#include "core/geometry/triangulation/RobustPredicates.hpp"

using QMX::Core::RobustPredicates;

namespace {
int Sign(double v)
{
    return (v > 0) - (v < 0);
}
} // namespace

TEST(RobustPredicates, OrientationSigns)
{
    EXPECT_GT(RobustPredicates::Orient2D(0, 0, 1, 0, 0, 1), 0);
    EXPECT_LT(RobustPredicates::Orient2D(0, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(RobustPredicates::Orient2D(0, 0, 1, 1, 2, 2), 0);
    EXPECT_EQ(RobustPredicates::Orient2D(0.1, 0.1, 0.2, 0.2, 0.3, 0.3), 0); // the naive formula says otherwise
}

TEST(RobustPredicates, NearlyCollinearPointsMatchExactArithmetic)
{
    // The classic grid of points next to the line y = x: a naive determinant gets many of these wrong.
    const double base = 0.5;
    const double ulp = std::nextafter(base, 1.0) - base;
    int disagreementsWithNaive = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            const double px = base + i * ulp, py = base + j * ulp;
            const double fast = RobustPredicates::Orient2D(px, py, 12, 12, 24, 24);
            const double exact = RobustPredicates::Orient2DExact(px, py, 12, 12, 24, 24);
            ASSERT_EQ(Sign(fast), Sign(exact)) << i << "," << j;
            // The true sign: the point is left of y = x exactly when py > px.
            ASSERT_EQ(Sign(fast), Sign(py - px)) << i << "," << j;
            const double naive = (px - 24) * (12 - 24) - (py - 24) * (12 - 24);
            disagreementsWithNaive += Sign(naive) != Sign(py - px);
        }
    EXPECT_GT(disagreementsWithNaive, 0) << "the grid no longer exercises the exact path";
}

TEST(RobustPredicates, CoCircularPointsAreExactlyOnTheCircle)
{
    struct Case
    {
        double ax, ay, bx, by, cx, cy, dx, dy;
        int sign;
    } const cases[] = {
        {0, 0, 1, 0, 1, 1, 0, 1, 0},               // square corners
        {0, 0, 1, 0, 1, 1, 0.5, 0.5, 1},           // centre inside
        {0, 0, 1, 0, 1, 1, 2, 2, -1},              // far outside
        {1e-3, 0, 0, 1e-3, -1e-3, 0, 0, -1e-3, 0}, // small circle
        {3, 0, 0, 3, -3, 0, 0, -3, 0},
        {0.1, 0.1, 0.3, 0.1, 0.3, 0.3, 0.1, 0.3, 0}, // decimal square: not exact in binary, still co-circular?
    };
    for (const auto& c : cases) {
        const double r = RobustPredicates::InCircle(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy);
        const double e = RobustPredicates::InCircleExact(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy);
        EXPECT_EQ(Sign(r), Sign(e)) << c.dx << "," << c.dy;
        if (&c != &cases[5]) {
            EXPECT_EQ(Sign(r), c.sign) << c.dx << "," << c.dy;
        }
    }
}

TEST(RobustPredicates, InCirclePerturbedAroundTheCircle)
{
    // Points a few ulps off a circle through three lattice points: the fast path must defer to the exact one.
    for (int k = -8; k <= 8; ++k) {
        double dy = 1.0;
        for (int s = 0; s < std::abs(k); ++s)
            dy = std::nextafter(dy, k < 0 ? 0.0 : 2.0);
        const double r = RobustPredicates::InCircle(0, 0, 1, 0, 1, 1, 0, dy);
        EXPECT_EQ(Sign(r), k == 0 ? 0 : (k < 0 ? 1 : -1)) << k;
    }
}
