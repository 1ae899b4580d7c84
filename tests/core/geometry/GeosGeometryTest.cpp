/*
 * Tests the C++ wrapper around GEOS: reading and writing, measuring, building, overlay, line
 * operations and prepared predicates. Most tests parse short WKT texts and compare the results
 * with numbers that can be worked out on paper. Failures are part of the contract: bad text and
 * handles without a geometry must raise GeosError, and the wrapper has to keep working afterwards.
 */
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/geos/PreparedGeometry.hpp"

using namespace QMX::Core;

namespace {
// The area is 100 - 4 = 96 and the length 40 + 8 = 48, as the hole's boundary counts too. The hole
// starts upwards, to (2, 4), which the tests use to check that the point order is preserved.
const char* SquareWithHole = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))";
}

TEST(GeosGeometry, WktRoundTripAndMeasures)
{
    auto g = Geometry::ReadWkt(SquareWithHole);
    EXPECT_EQ(g.Type(), GeometryType::Polygon);
    EXPECT_EQ(g.TypeName(), "Polygon");
    EXPECT_DOUBLE_EQ(g.Area(), 96.0);
    EXPECT_DOUBLE_EQ(g.Length(), 48.0);
    EXPECT_EQ(g.GetEnvelope(), (Envelope{0, 0, 10, 10}));
    EXPECT_EQ(g.NumInteriorRings(), 1);
    EXPECT_EQ(g.ExteriorRing().Coordinates().size(), 5u);
    // Both rings include their closing point, hence 5 + 5.
    EXPECT_EQ(g.AllCoordinates().size(), 10u);
    EXPECT_EQ(g.InteriorRing(0).Coordinates()[1], (Coord{2, 4}));
    EXPECT_EQ(g.ToWkt(), SquareWithHole);
    EXPECT_TRUE(Geometry::ReadWkt(g.ToWkt()).EqualsExact(g));
    EXPECT_EQ(Geometry::ReadWkt("POINT (1.26 2.5)").ToWkt(1), "POINT (1.3 2.5)");
}

TEST(GeosGeometry, MalformedInputThrowsWithGeosMessage)
{
    EXPECT_THROW(Geometry::ReadWkt("POLYGON ((0 0, 1"), GeosError);
    EXPECT_THROW(Geometry::ReadGeoJson("{\"type\": \"Polygon\", \"coordinates\": "), GeosError);
    try {
        Geometry::ReadWkt("NOT A GEOMETRY");
        FAIL();
    } catch (const GeosError& e) {
        // Only part of the message is compared, since the rest comes from GEOS.
        EXPECT_NE(std::string(e.what()).find("WKT read failed: "), std::string::npos) << e.what();
    }
    // The context stays usable after an error.
    EXPECT_DOUBLE_EQ(Geometry::ReadWkt(SquareWithHole).Area(), 96.0);
}

TEST(GeosGeometry, GeoJsonFeatureCollectionDropsProperties)
{
    auto g = Geometry::ReadGeoJson(R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{"name":"A"},"geometry":{"type":"Point","coordinates":[1,2]}},
        {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[3,4]]}}]})");
    ASSERT_EQ(g.NumGeometries(), 2);
    EXPECT_EQ(g.Part(0).Coordinates()[0], (Coord{1, 2}));
    EXPECT_DOUBLE_EQ(g.Part(1).Length(), 5.0);
    auto p = Geometry::ReadWkt("POINT (1 2)");
    EXPECT_EQ(p.ToGeoJson(), R"({"type":"Point","coordinates":[1.0,2.0]})");
}

TEST(GeosGeometry, BuildersAndOverlay)
{
    const std::vector<Coord> shell{{0, 0}, {4, 0}, {4, 4}, {0, 4}}; // closed by the builder
    auto a = Geometry::MakePolygon(shell);
    EXPECT_TRUE(a.IsValid());
    EXPECT_TRUE(a.ExteriorRing().IsCounterClockwise());
    auto b = Geometry::ReadWkt("POLYGON ((2 2, 6 2, 6 6, 2 6, 2 2))");
    // Both squares have area 16 and overlap in a 2 x 2 corner: 16 + 16 - 4 = 28 for the union and
    // 16 - 4 = 12 for the difference.
    EXPECT_DOUBLE_EQ(a.Union(b).Area(), 28.0);
    EXPECT_DOUBLE_EQ(a.Intersection(b).Area(), 4.0);
    EXPECT_DOUBLE_EQ(a.Difference(b).Area(), 12.0);
    EXPECT_EQ(a.Centroid(), (Coord{2, 2}));
    // The square is 4 wide, so moving each side in by 3 leaves nothing. The result is an empty
    // geometry, not an error.
    EXPECT_TRUE(a.Buffer(-3).IsEmpty());
    EXPECT_NEAR(a.Buffer(-1).Area(), 4.0, 1e-9);
    // Growing by 1 adds a strip of area 4 along each of the four sides, 16 in all, and the rounded
    // corners push the total above that.
    EXPECT_GT(a.Buffer(1).Area(), 16.0 + 16.0);
    auto mp = Geometry::MakeMultiPoint(std::vector<Coord>{{1, 1}, {9, 9}});
    EXPECT_EQ(a.Intersection(mp).NumGeometries(), 1);
    EXPECT_TRUE(Geometry::MakeEmpty(GeometryType::Polygon).GetEnvelope().IsNull());
}

TEST(GeosGeometry, RingsAndPolygonsFromRings)
{
    auto g = Geometry::ReadWkt(SquareWithHole);
    // The shell comes first and the holes follow, the same order that MakePolygonFromRings
    // expects. No rings and an empty polygon correspond to each other in both directions.
    const auto rings = g.Rings();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[1][1], (Coord{2, 4}));
    EXPECT_TRUE(Geometry::MakePolygonFromRings(rings).EqualsExact(g));
    EXPECT_TRUE(Geometry::MakePolygonFromRings({}).IsEmpty());
    EXPECT_TRUE(Geometry::MakeEmpty(GeometryType::Polygon).Rings().empty());
}

TEST(GeosGeometry, LineOperationsTheWorldToolUses)
{
    // A bow tie repairs into two triangles.
    auto bowTie = Geometry::ReadWkt("POLYGON ((0 0, 2 2, 2 0, 0 2, 0 0))");
    ASSERT_FALSE(bowTie.IsValid());
    auto fixed = bowTie.MakeValid();
    EXPECT_TRUE(fixed.IsValid());
    // The edges cross at (1, 1), which leaves two triangles of area 1 each.
    EXPECT_DOUBLE_EQ(fixed.Area(), 2.0);

    auto pieces = Geometry::ReadWkt("MULTILINESTRING ((0 0, 1 0), (1 0, 2 0))");
    // Compared by shape because the merged line may keep (1, 0) as a vertex, which an exact
    // comparison would count as a difference.
    EXPECT_TRUE(pieces.LineMerge().EqualsTopo(Geometry::ReadWkt("LINESTRING (0 0, 2 0)")));

    // The two lines meet at both ends, (4, 4) and (0, 0), and so close one face. Polygonize needs
    // such matching end points.
    auto square = Geometry::ReadWkt("MULTILINESTRING ((0 0, 4 0, 4 4), (4 4, 0 4, 0 0))");
    auto faces = square.Polygonize();
    ASSERT_EQ(faces.NumGeometries(), 1);
    EXPECT_DOUBLE_EQ(faces.Part(0).Area(), 16.0);

    auto line = Geometry::ReadWkt("LINESTRING (0 0, 10 0)");
    EXPECT_EQ(line.Interpolate(2.5).Centroid(), (Coord{2.5, 0}));
    EXPECT_EQ(line.InterpolateNormalized(0.5).Centroid(), (Coord{5, 0}));
    // Gives the distance along the line to the closest spot, not the distance of the point from
    // the line.
    EXPECT_DOUBLE_EQ(line.Project(Geometry::MakePoint({7, 3})), 7.0);
    EXPECT_EQ(line.NearestPointTo(Geometry::MakePoint({7, 3})), (Coord{7, 0}));
    // An empty point has no nearest position, so the result holds no value and must be tested
    // before use.
    EXPECT_FALSE(line.NearestPointTo(Geometry::MakeEmpty(GeometryType::Point)));

    auto corners = Geometry::MakeMultiPoint(std::vector<Coord>{{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(corners.DelaunayTriangulation(0, true).NumGeometries(), 3); // the triangle's edges
    EXPECT_EQ(corners.DelaunayTriangulation(0, false).NumGeometries(), 1);
}

TEST(GeosGeometry, SimplifyKeepsHoles)
{
    auto g = Geometry::ReadWkt("POLYGON ((0 0, 5 0.01, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))");
    auto s = g.SimplifyPreserveTopology(0.5);
    // The point (5, 0.01) is only 0.01 off the edge and goes; four corners and the closing point
    // remain.
    EXPECT_EQ(s.ExteriorRing().NumCoordinates(), 5);
    EXPECT_EQ(s.NumInteriorRings(), 1);
    EXPECT_TRUE(s.IsValid());
}

TEST(GeosGeometry, PreparedPredicates)
{
    auto g = Geometry::ReadWkt(SquareWithHole);
    PreparedGeometry p(g);
    // The point (0, 5) separates the two predicates: it lies on the boundary, which Covers
    // includes and Contains does not. The point (3, 3) is in the hole and so outside for both.
    struct Case
    {
        Coord c;
        bool contains, covers;
    } const cases[] = {{{1, 1}, true, true}, {{3, 3}, false, false}, {{0, 5}, false, true}, {{11, 5}, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(p.Contains(c.c), c.contains) << c.c.x << "," << c.c.y;
        EXPECT_EQ(p.Covers(c.c), c.covers) << c.c.x << "," << c.c.y;
    }
    EXPECT_TRUE(p.Intersects(Geometry::ReadWkt("LINESTRING (-1 -1, 1 1)")));
    // The line lies wholly within the hole and touches no part of the polygon.
    EXPECT_FALSE(p.Intersects(Geometry::ReadWkt("LINESTRING (2.5 2.5, 3.5 3.5)")));
}

TEST(GeosGeometry, GeometriesWorkOnAnotherThread)
{
    auto g = Geometry::ReadWkt(SquareWithHole);
    double area = 0;
    // The geometry was made on the main thread and is used on this one. Joining before the area is
    // read is what makes sharing the plain double correct.
    std::thread t([&] { area = g.Buffer(1).Area(); });
    t.join();
    EXPECT_GT(area, 96.0);
}

TEST(GeosGeometry, EmptyHandlesThrowInsteadOfCrashing)
{
    // A view without any geometry behind it differs from an empty geometry, which can still be
    // asked for its type or envelope.
    const GeometryView none;
    EXPECT_THROW(none.Area(), GeosError);
    EXPECT_THROW(none.Buffer(1), GeosError);
    EXPECT_THROW(none.ToWkt(), GeosError);
    EXPECT_THROW(PreparedGeometry{none}, GeosError);
    auto g = Geometry::ReadWkt("POINT (1 1)");
    // The argument is checked as well as the object the method is called on.
    EXPECT_THROW(g.Intersects(none), GeosError);
    Geometry moved = std::move(g);
    EXPECT_THROW(g.IsEmpty(), GeosError); // NOLINT: a moved-from handle is empty
    EXPECT_FALSE(moved.IsEmpty());
}
