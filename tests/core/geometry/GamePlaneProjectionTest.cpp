/*
 * Checks the projection from longitude and latitude to the game plane and back, first for single
 * points and then for a whole geometry changed in place. The expected values are spherical
 * Mercator in kilometres, so longitude 180 lies at about 20037.5.
 */
#include <gtest/gtest.h>

#include "core/geometry/GamePlaneProjection.hpp"

using namespace QMX::Core;

TEST(GamePlaneProjection, KnownPoints)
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
        const Coord p = GamePlaneProjection::FromWgs84(c.lon, c.lat);
        EXPECT_NEAR(p.x, c.x, 5e-5) << c.lon << "," << c.lat;
        EXPECT_NEAR(p.y, c.y, 5e-5) << c.lon << "," << c.lat;
        const Coord back = GamePlaneProjection::ToWgs84(p.x, p.y);
        EXPECT_NEAR(back.x, c.lon, 1e-9);
        EXPECT_NEAR(back.y, c.lat, 1e-9);
    }
    EXPECT_NEAR(GamePlaneProjection::FromWgs84(180, 0).x, GamePlaneProjection::HalfWorldWidth, 1e-9);
}

TEST(GamePlaneProjection, ReprojectsGeometryAndItsEnvelope)
{
    auto g = Geometry::ReadWkt("LINESTRING (0 0, 10 50)");
    GeoExtensions::ReprojectWgs84IntoQmx(g);
    // Read after the change on purpose: an envelope kept from before it would still end at 10 and
    // 50.
    const Envelope e = g.GetEnvelope();
    EXPECT_NEAR(e.maxX, 1113.1949, 5e-5);
    EXPECT_NEAR(e.maxY, 6446.2758, 5e-5);
    GamePlaneProjection::UnprojectInPlace(g);
    EXPECT_TRUE(g.EqualsExact(Geometry::ReadWkt("LINESTRING (0 0, 10 50)"), 1e-9));
}
