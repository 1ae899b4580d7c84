/*
 * Checks how a shoulder polygon is picked out of buffered roads, and how the shoulder mesh is made
 * by background work that holds a loading job. The first two tests pass WKT straight to the static
 * geometry functions. The other two run the work through the fixture: PumpUntil pumps the
 * scheduler until the result is back, and RoadsJobOpen is read before and after it.
 */
#include "world/roads/RoadShoulders.hpp"

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"

namespace QMX::World {
namespace {

using Core::Geometry;

class RoadShouldersBuild : public Testing::RoadsFixture
{};

} // namespace

TEST(RoadShoulders, ChoosesThePolygonOrTheMostDetailedMember)
{
    struct Case
    {
        const char* name;
        const char* buffered;
        const char* expected; // WKT, or "" for no polygon
    } const cases[] = {
        {"polygon", "POLYGON ((0 0, 1 0, 1 1, 0 0))", "POLYGON ((0 0, 1 0, 1 1, 0 0))"},
        {"more coordinates wins", "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 6, 5 5)))",
         "POLYGON ((5 5, 6 5, 6 6, 5 6, 5 5))"},
        {"a tie keeps the first", "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))",
         "POLYGON ((0 0, 1 0, 1 1, 0 0))"},
        {"anything else", "LINESTRING (0 0, 1 1)", ""},
        {"empty", "POLYGON EMPTY", ""},
    };
    for (const auto& c : cases) {
        const Geometry chosen = RoadShoulders::ChooseShoulderPolygon(Geometry::ReadWkt(c.buffered));
        // Both sides are written by ToWkt, so a difference in spacing or number format between the
        // literal and the result cannot fail the comparison.
        if (*c.expected)
            EXPECT_EQ(chosen.ToWkt(), Geometry::ReadWkt(c.expected).ToWkt()) << c.name;
        else
            EXPECT_TRUE(chosen.IsEmpty()) << c.name;
    }
}

TEST(RoadShoulders, SeparateClustersGiveShouldersOnlyToTheMoreDetailedOne)
{
    const auto roads = Geometry::ReadWkt("MULTILINESTRING ((0 0, 10 0, 20 5, 30 0), (100 0, 110 0))");
    const Geometry polygon = RoadShoulders::ShoulderPolygon(roads);
    ASSERT_EQ(polygon.Type(), Core::GeometryType::Polygon);
    const auto bounds = polygon.GetEnvelope();
    // The road starts at x 0 and the shoulder reaches 5 past it, hence -5. The first cluster then
    // ends near 30 + 5 = 35, under 40, while the second would start near 95.
    EXPECT_NEAR(bounds.minX, -5, 1e-9);
    EXPECT_LT(bounds.maxX, 40);
    EXPECT_TRUE(polygon.Contains(Geometry::MakePoint({20, 5})));
    EXPECT_FALSE(polygon.Intersects(Geometry::MakePoint({105, 0})));
}

TEST_F(RoadShouldersBuild, MeshMarksRoadVerticesAndHoldsTheLoadingJobUntilDone)
{
    // Start-up is over: only the shoulders' job can hold the loading screen.
    loading.OnGameInitialized();
    for (int i = 0; i < 600 && loading.ShouldShowLoadingScreen(); ++i) {
        frames.Advance(1.0 / 60);
        loading.Tick();
    }
    ASSERT_FALSE(loading.ShouldShowLoadingScreen());
    RoadNetwork& network = Build("MULTILINESTRING ((0 0, 10 0, 20 5), (10 0, 10 -10))");
    ASSERT_TRUE(RoadsJobOpen());
    // Two seconds of frames without the work coming back: past its 1000 ms the job holds at one token.
    for (int i = 0; i < 120; ++i) {
        // This loop does not pump the scheduler as PumpUntil does; 120 frames of 1/60 s make the
        // two seconds.
        frames.Advance(1.0 / 60);
        loading.Tick();
    }
    EXPECT_TRUE(loading.ShouldShowLoadingScreen());
    EXPECT_EQ(loading.FindJob(Core::LoadingJobType::Roads)->TimeTokens().TokenCount, 1);
    ASSERT_TRUE(PumpUntil([&] { return network.ShouldersDone(); }));
    EXPECT_FALSE(RoadsJobOpen());
    frames.Advance(1.0 / 60);
    loading.Tick();
    EXPECT_FALSE(loading.ShouldShowLoadingScreen());
    const auto mesh = network.BackgroundMesh();
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->IsValid());
    ASSERT_FALSE(mesh->Vertices.empty());
    ASSERT_EQ(mesh->UV1.size(), mesh->Vertices.size());
    const auto lines = LinearGeometry::From(network.Geometry());
    int onRoad = 0;
    for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
        const Core::Coord v{mesh->Vertices[i].x, mesh->Vertices[i].y};
        bool isRoadVertex = false;
        // Road coordinates are matched by distance, not equality, so rounding in the mesh's
        // vertices does not matter.
        for (const auto& line : lines.Lines)
            for (const auto& c : line)
                isRoadVertex |= std::hypot(c.x - v.x, c.y - v.y) < 1e-4;
        EXPECT_FLOAT_EQ(mesh->UV1[i].x, isRoadVertex ? 1.5f : 0.3f) << i;
        onRoad += isRoadVertex;
    }
    // Without this, a mesh holding no road vertex at all would pass the loop above, with 0.3
    // expected everywhere.
    EXPECT_GT(onRoad, 0);
}

TEST_F(RoadShouldersBuild, AFailureIsLoggedAndStillCompletesTheJob)
{
    // The empty line is what makes the work fail. The job is already open when Build returns,
    // before the failure can be seen in the task.
    auto task = RoadShoulders::Build(Geometry::MakeEmpty(Core::GeometryType::LineString), loading);
    EXPECT_TRUE(RoadsJobOpen());
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(RoadsJobOpen()); // completed all the same: the loading screen can go
}

} // namespace QMX::World
