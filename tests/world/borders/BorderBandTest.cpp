/*
 * Checks the mesh built along a polygon's rings and the byte format it is baked into. Build turns
 * each ring into a strip of vertices and triangles, simplifying the ring first unless the last
 * argument is 0. Encode and Decode must then carry that mesh to bytes and back unchanged, and
 * Decode must name the reason when it refuses a file.
 */
#include "world/borders/BorderBand.hpp"

#include <gtest/gtest.h>

namespace QMX::World {
namespace {

// The ring is closed: its last point repeats the first, so five coordinates describe four corners.
Core::Geometry Square(double size)
{
    return Core::Geometry::MakePolygon(std::vector<Core::Coord>{{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}});
}

TEST(BorderBand, ABandOfEvenWidthAlongEveryRing)
{
    const std::vector<Core::Coord> shell{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const std::vector<std::vector<Core::Coord>> holes{{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    const engine::Mesh mesh = BorderBand::Build(Core::Geometry::MakePolygon(shell, holes), 4, 0);
    // The repeated closing point gets no vertices: 4 corners * 2 rings * 2 = 16. The 8 edges give
    // 8 * 2 triangles * 3 = 48 indices.
    ASSERT_EQ(mesh.Vertices.size(), 16u) << "two vertices per ring point";
    EXPECT_EQ(mesh.Indices.size(), 48u) << "two triangles per ring edge";
    EXPECT_TRUE(mesh.IsValid());
    // A square corner's miter reaches half the width along both axes.
    EXPECT_NEAR(std::fabs(mesh.Vertices[0].x), 2, 1e-4);
    EXPECT_NEAR(std::fabs(mesh.Vertices[0].y), 2, 1e-4);
    for (const auto& v : mesh.Vertices)
        EXPECT_EQ(v.z, 0);
}

TEST(BorderBand, RingsAreSimplifiedForTheStrategicMap)
{
    // A square whose bottom edge wobbles by 0.1 km: the wobble is below what the map shows.
    std::vector<Core::Coord> ring{{0, 0}};
    for (int i = 1; i < 100; ++i)
        ring.push_back({i * 1.0, (i % 2) * 0.1});
    ring.insert(ring.end(), {{100, 0}, {100, 100}, {0, 100}, {0, 0}});
    const auto polygon = Core::Geometry::MakePolygon(ring);
    // With no simplification the 104 points, less the closing one, give 206 vertices. With the
    // default only the four corners survive, giving 8.
    EXPECT_EQ(BorderBand::Build(polygon, 2, 0).Vertices.size(), 2 * (ring.size() - 1));
    EXPECT_EQ(BorderBand::Build(polygon).Vertices.size(), 8u);
}

TEST(BorderBand, BakedBytesRoundTripAndAreTheSameEveryTime)
{
    const engine::Mesh mesh = BorderBand::Build(Square(50));
    const std::vector<uint8_t> bytes = BorderBand::Encode(mesh);
    EXPECT_EQ(bytes, BorderBand::Encode(BorderBand::Build(Square(50))));
    const auto back = BorderBand::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Vertices, mesh.Vertices);
    EXPECT_EQ(back->Indices, mesh.Indices);
    EXPECT_EQ(BorderBand::ResourcePath(1572), "Graphics/Baked/Borders/border1572");
}

TEST(BorderBand, BrokenFilesAreRefusedWithAReason)
{
    std::vector<uint8_t> good = BorderBand::Encode(BorderBand::Build(Square(10)));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases{{"empty", {}, "not a baked border"},
                            {"cut short", {good.begin(), good.end() - 3}, "baked border of the wrong length"}};
    auto badIndex = good;
    // An index with 0xFF in any of its bytes is at least 255, far beyond this small mesh's
    // vertices.
    badIndex[badIndex.size() - 4] = 0xFF;
    cases.push_back({"index past the end", badIndex, "baked border index past its vertices"});
    auto badVersion = good;
    badVersion[4] = 9;
    cases.push_back({"version", badVersion, "unknown baked border version"});
    auto nan = good;
    // Four 0xFF bytes read as a NaN float in either byte order.
    for (int i = 16; i < 20; ++i)
        nan[static_cast<size_t>(i)] = 0xFF;
    cases.push_back({"not a number", nan, "baked border vertex is not a number"});
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(BorderBand::Decode(c.bytes, &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

} // namespace
} // namespace QMX::World
