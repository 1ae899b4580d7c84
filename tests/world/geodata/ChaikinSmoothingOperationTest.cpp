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
    auto two = Geos::ReadWkt("LINESTRING (0 0, 4 0)");
    EXPECT_EQ(Geos::Coordinates(op.Execute(two.get()).get()).size(), 2u);

    auto open = Geos::ReadWkt("LINESTRING (0 0, 4 0, 4 4)");
    auto smooth = op.Execute(open.get());
    auto pts = Geos::Coordinates(smooth.get());
    ASSERT_EQ(pts.size(), 12u); // 3 -> 6 -> 12
    EXPECT_EQ(pts.front(), (Geos::XY{0, 0}));
    EXPECT_EQ(pts.back(), (Geos::XY{4, 4}));
    EXPECT_EQ(pts[1], (Geos::XY{0.25, 0})); // first pass Q of the first segment, then cut again
    EXPECT_EQ(Geos::TypeId(smooth.get()), GEOS_LINESTRING);

    // A ring of n points becomes 2(n-1)+1 per pass and stays closed.
    auto ring = GEOSGeom_clone_r(
        Geos::Context(), GEOSGetExteriorRing_r(Geos::Context(), Geos::ReadWkt("POLYGON ((0 0, 4 0, 4 4, 0 0))").get()));
    Geos::GeomPtr owned(ring);
    auto smoothRing = op.Execute(owned.get());
    auto rp = Geos::Coordinates(smoothRing.get());
    EXPECT_EQ(rp.size(), 13u); // 4 -> 7 -> 13
    EXPECT_EQ(rp.front(), rp.back());
    EXPECT_EQ(Geos::TypeId(smoothRing.get()), GEOS_LINEARRING);
    EXPECT_EQ(Geos::Coordinates(open.get()).size(), 3u); // input untouched
}

TEST(CameraSettings, BoxCentreIsTheDefaultStart)
{
    auto c = CameraSettings::CreateFromBoundingBox({0, 0, 10, 20});
    EXPECT_EQ(c.StartingPosition, (Geos::XY{5, 10}));
    EXPECT_EQ(c.MaxHeight, -150);
    EXPECT_EQ(c.MinHeight, -50);
    EXPECT_EQ(CameraSettings::CreateFromBoundingBox({0, 0, 10, 20}, Geos::XY{1, 2}).StartingPosition, (Geos::XY{1, 2}));
    EXPECT_EQ(CameraSettings::StrategicNA().StartingPosition, (Geos::XY{-98.5, 26}));
}

} // namespace QMX::World
