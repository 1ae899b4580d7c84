/*
 * Checks the projection and its inverse against one table of worked points, first point by point
 * and then as a line string with those points as its vertices. The geometry test covers both the
 * calls that return a copy and those that change their argument.
 */
#include "core/geometry/Wgs84ToQmxProjection.hpp"

#include <gtest/gtest.h>

using namespace QMX::Core;

namespace {

// Longitude and latitude are in degrees; x and y are the expected plane coordinates. x grows
// linearly with longitude: 10 / 180 * 20037.5083 = 1113.1949.
struct Case
{
    double lon, lat, x, y;
};

// The worked examples; longitude 180 is half the world's width.
constexpr Case Cases[] = {
    {0, 0, 0, 0},
    {10, 50, 1113.1949, 6446.2758},
    {-98.5, 26, -10964.9698, 2999.0809},
    {180, 0, Wgs84ToQmxProjection::HalfWorldWidth, 0},
};

} // namespace

TEST(Wgs84ToQmxProjection, ProjectsEachCaseAndBack)
{
    for (const auto& c : Cases) {
        const Coord p = Wgs84ToQmxProjection::Project(c.lon, c.lat);
        // The table holds four decimals, so half a unit of the last one is the closest match it
        // can promise.
        EXPECT_NEAR(p.x, c.x, 5e-5) << c.lon << "," << c.lat;
        EXPECT_NEAR(p.y, c.y, 5e-5) << c.lon << "," << c.lat;
        // Going back starts from the computed point, not the rounded table value, which is why
        // 1e-9 can hold here.
        const Coord back = InverseWgs84ToQmxProjection::Unproject(p.x, p.y);
        EXPECT_NEAR(back.x, c.lon, 1e-9);
        EXPECT_NEAR(back.y, c.lat, 1e-9);
    }
    // The table's last row uses the class's own constant, so this literal is what ties that
    // constant to a number.
    EXPECT_NEAR(Wgs84ToQmxProjection::Project(180, 0).x, 20037.5083, 5e-5);
}

TEST(Wgs84ToQmxProjection, GeometriesFollowTheTableInPlaceAndAsCopies)
{
    std::vector<Coord> wgs84, plane;
    for (const auto& c : Cases) {
        wgs84.push_back({c.lon, c.lat});
        plane.push_back({c.x, c.y});
    }
    const Geometry source = Geometry::MakeLineString(wgs84);
    const Geometry expected = Geometry::MakeLineString(plane);

    Geometry copy = Wgs84ToQmxProjection::Apply(source);
    EXPECT_TRUE(copy.EqualsExact(expected, 1e-4)) << copy.ToWkt();
    EXPECT_TRUE(source.EqualsExact(Geometry::MakeLineString(wgs84))) << "the source is never changed";

    Geometry inPlace = source.Clone();
    GeoExtensions::ReprojectWgs84IntoQmx(inPlace);
    EXPECT_TRUE(inPlace.EqualsExact(expected, 1e-4));
    // The envelope is recomputed after the pass.
    const Envelope e = inPlace.GetEnvelope();
    // The extremes come from different vertices: the smallest x from longitude -98.5, the largest
    // from 180, and the largest y from latitude 50.
    EXPECT_NEAR(e.minX, -10964.9698, 5e-5);
    EXPECT_NEAR(e.maxX, Wgs84ToQmxProjection::HalfWorldWidth, 5e-5);
    EXPECT_NEAR(e.maxY, 6446.2758, 5e-5);

    // The copying inverse goes first and must leave inPlace projected, or the next call would
    // unproject it twice.
    EXPECT_TRUE(InverseWgs84ToQmxProjection::Apply(inPlace).EqualsExact(source, 1e-9));
    InverseWgs84ToQmxProjection::ApplyInPlace(inPlace);
    EXPECT_TRUE(inPlace.EqualsExact(source, 1e-9));
}
