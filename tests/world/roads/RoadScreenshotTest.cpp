#include <filesystem>

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/roads/RoadMeshPicture.hpp"

namespace QMX::World {
namespace {

class RoadScreenshot : public Testing::RoadsFixture
{};

} // namespace

TEST_F(RoadScreenshot, BavariaShowsRoadSurfaceOverShoulders)
{
    FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    const AtlasRegion& bavaria = atlas.GetRegionData(1591);

    // A close view of Bavaria's middle, on the road vertex nearest to it, so the bands are wide.
    const Core::GeometryView roads(bavaria.Roads());
    const Core::Coord middle = roads.GetEnvelope().Centre();
    Core::Coord centre = middle;
    double best = 1e300;
    for (const auto& c : roads.AllCoordinates())
        if (const double d = std::hypot(c.x - middle.x, c.y - middle.y); d < best) {
            best = d;
            centre = c;
        }
    constexpr int W = 640, H = 480;
    const auto device = RoadMeshPicture::Render(roads, W, H, RoadMeshView{centre, 30});
    const auto rgb = device->ReadPixelsRgb();
    device->SavePng(folder.Path() / "roads-1591.png");
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOT")) device->SavePng(keep);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "roads-1591.png"));

    int asphalt = 0, edge = 0, shoulder = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r < 100 && r > 60 && std::abs(r - g) < 4 && b - r < 12 && b >= r)
            ++asphalt;
        else if (r > 220 && g > 220 && b > 220)
            ++edge;
        else if (g > r && g > b && g > 120)
            ++shoulder; // ground green
        else if (r > 180 && g > 170 && b > 130 && r > b)
            ++shoulder; // the verge along the road lines
    }
    EXPECT_GT(asphalt, W * H / 200) << "road surface";
    EXPECT_GT(edge, W * H / 1000) << "edge lines";
    EXPECT_GT(shoulder, W * H / 50) << "shoulders";

    // The centre line: white well inside the road, away from the edge lines along the shoulders, in dashes that
    // repeat along it (as many gaps as dashes: the texture repeats, not stretches).
    const auto white = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 3;
        return rgb[i] > 220 && rgb[i + 1] > 220 && rgb[i + 2] > 220;
    };
    const auto road = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 3;
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        return (r > 220 && g > 220 && b > 220) || (std::abs(r - g) < 12 && b >= r && r > 50 && r < 130);
    };
    int centreLine = 0;
    for (int y = 8; y < H - 8; ++y)
        for (int x = 8; x < W - 8; ++x) {
            if (!white(x, y)) continue;
            bool inside = true;
            for (int d = -8; d <= 8 && inside; d += 2)
                inside = road(x + d, y) && road(x, y + d);
            centreLine += inside;
        }
    EXPECT_GT(centreLine, W * H / 2000) << "a centre line inside the roads";

    // The whole region as worldgen draws it.
    const auto whole = RoadMeshPicture::Render(roads, 256, 256)->ReadPixelsRgb();
    int lit = 0;
    for (std::size_t i = 0; i + 2 < whole.size(); i += 3)
        lit += whole[i] + whole[i + 1] + whole[i + 2] > 0;
    EXPECT_GT(lit, 256 * 256 / 20);
}

} // namespace QMX::World
