/*
 * Checks a longitude/latitude projection against known points, then sends a line through it and
 * back to compare the result with the input. Projected values are in kilometres.
 */
#include "world/geodata/Wgs84ToQmxProjection.hpp"

#include <gtest/gtest.h>

namespace QMX::World {

TEST(Wgs84ToQmxProjection, ProjectsTheWorkedExamples)
{
    struct Case
    {
        double lon, lat, x, y;
    } const cases[] = {
        {0, 0, 0, 0},
        {10, 50, 1113.1949, 6446.2758},
        {-98.5, 26, -10964.9698, 2999.0809},
        {180, 0, 20037.5083, 0},
    };
    for (const auto& c : cases) {
        auto p = Wgs84ToQmxProjection::Project(c.lon, c.lat);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.lon << "," << c.lat;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.lon << "," << c.lat;
    }
}

TEST(Wgs84ToQmxProjection, InverseGivesTheInputBackAndEnvelopeFollows)
{
    auto line = Geos::ReadWkt("LINESTRING (10 50, -98.5 26, 0 0)");
    auto projected = Wgs84ToQmxProjection::Apply(line.get());
    auto env = Geos::EnvelopeOf(projected.get());
    // The two extremes come from different vertices: the smallest x from longitude -98.5, the
    // largest y from latitude 50.
    EXPECT_NEAR(env.minX, -10964.9698, 1e-4);
    EXPECT_NEAR(env.maxY, 6446.2758, 1e-4);
    auto back = InverseWgs84ToQmxProjection::Apply(projected.get());
    auto pts = Geos::Coordinates(back.get());
    ASSERT_EQ(pts.size(), 3u);
    // The tolerance here is in degrees, not kilometres, as the inverse has restored the original
    // unit.
    EXPECT_NEAR(pts[0].x, 10, 1e-9);
    EXPECT_NEAR(pts[0].y, 50, 1e-9);
    EXPECT_NEAR(pts[1].x, -98.5, 1e-9);
    EXPECT_NEAR(pts[1].y, 26, 1e-9);
    // The source is never changed.
    EXPECT_EQ(Geos::Coordinates(line.get())[0], (Geos::XY{10, 50}));
}

} // namespace QMX::World
