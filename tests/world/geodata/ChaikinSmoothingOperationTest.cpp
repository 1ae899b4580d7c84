/*
 * Pins down the argument limits, point counts and end handling of a corner-cutting line smoother,
 * and the start position and heights of camera settings built from a box. The smoother is
 * constructed once with its distance and iteration count and then run on several geometries, each
 * time returning a new one.
 */
#include "world/geodata/ChaikinSmoothingOperation.hpp"

#include <gtest/gtest.h>

#include "world/geodata/CameraSettings.hpp"

namespace QMX::World {

TEST(ChaikinSmoothingOperation, RejectsOutOfRangeArguments)
{
    EXPECT_NO_THROW(ChaikinSmoothingOperation(0.5, 1));
    EXPECT_NO_THROW(ChaikinSmoothingOperation(0.25, 20));
    try {
        ChaikinSmoothingOperation(0, 1);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "curveDistance must be in range of (0, 0.5).");
    }
    // Together with the accepted values above, 0.6 and 21 bracket the upper limits: 0.5 and 20
    // still construct.
    EXPECT_THROW(ChaikinSmoothingOperation(0.6, 1), std::invalid_argument);
    EXPECT_THROW(ChaikinSmoothingOperation(-0.1, 1), std::invalid_argument);
    try {
        ChaikinSmoothingOperation(0.25, 21);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "21 must be between 1 and 20.");
    }
    EXPECT_THROW(ChaikinSmoothingOperation(0.25, 0), std::invalid_argument);
}

TEST(ChaikinSmoothingOperation, CountsPointsAndKeepsEnds)
{
    ChaikinSmoothingOperation op(0.25, 1);
    auto two = Core::Geometry::ReadWkt("LINESTRING (0 0, 4 0)");
    EXPECT_EQ(op.Execute(two).Coordinates().size(), 2u);

    auto open = Core::Geometry::ReadWkt("LINESTRING (0 0, 4 0, 4 4)");
    auto smooth = op.Execute(open);
    auto pts = smooth.Coordinates();
    // An iteration count of 1 gives two passes here. On an open line each pass puts two points on
    // every segment and keeps both ends, so n points become 2(n-1)+2 = 2n.
    ASSERT_EQ(pts.size(), 12u); // 3 -> 6 -> 12
    EXPECT_EQ(pts.front(), (Core::Coord{0, 0}));
    EXPECT_EQ(pts.back(), (Core::Coord{4, 4}));
    // The first pass puts a point at (1, 0), a quarter of the way to (4, 0); the second cuts the
    // new segment (0, 0)-(1, 0) at a quarter again.
    EXPECT_EQ(pts[1], (Core::Coord{0.25, 0})); // first pass Q of the first segment, then cut again
    EXPECT_EQ(smooth.Type(), Core::GeometryType::LineString);

    // A ring of n points becomes 2(n-1)+1 per pass and stays closed.
    auto ring = Core::Geometry::MakeLinearRing(std::vector<Core::Coord>{{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    auto smoothRing = op.Execute(ring);
    auto rp = smoothRing.Coordinates();
    EXPECT_EQ(rp.size(), 13u); // 4 -> 7 -> 13
    EXPECT_EQ(rp.front(), rp.back());
    EXPECT_EQ(smoothRing.Type(), Core::GeometryType::LinearRing);
    EXPECT_EQ(open.Coordinates().size(), 3u); // input untouched
}

TEST(CameraSettings, BoxCentreIsTheDefaultStart)
{
    auto c = CameraSettings::CreateFromBoundingBox({0, 0, 10, 20});
    EXPECT_EQ(c.StartingPosition, (Core::Coord{5, 10}));
    // Heights are negative, so MaxHeight is the numerically smaller bound; a clamp has to run from
    // -150 up to -50.
    EXPECT_EQ(c.MaxHeight, -150);
    EXPECT_EQ(c.MinHeight, -50);
    EXPECT_EQ(CameraSettings::CreateFromBoundingBox({0, 0, 10, 20}, Core::Coord{1, 2}).StartingPosition,
              (Core::Coord{1, 2}));
    EXPECT_EQ(CameraSettings::StrategicNA().StartingPosition, (Core::Coord{-98.5, 26}));
}

} // namespace QMX::World
