#include "world/debugview/WorldDebugView.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {
namespace {

const std::filesystem::path FixtureRoot = std::filesystem::path(QMX_SOURCE_DIR) / "tests/fixtures/world";

int CountColour(const DebugImage& image, DebugColour c)
{
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            n += image.At(x, y) == c;
    return n;
}

/// Whether the colour is at the pixel or right next to it (lines are one pixel wide).
bool Near(const DebugImage& image, std::pair<int, int> px, DebugColour c)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.At(px.first + dx, px.second + dy) == c) return true;
    return false;
}

} // namespace

TEST(WorldDebugView, RegionPictureShowsBorderRoadsCitiesAndPlots)
{
    FolderWorldDataSource source(FixtureRoot);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    auto image = RenderRegion(atlas, 101, 400, 400);
    image.SavePng(std::filesystem::path(QMX_BINARY_DIR) / "world_debug_region.png");

    // The region's own border at a point of its west edge, roads where the fixture draws them.
    EXPECT_TRUE(Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.0, 50.5)), DebugPalette::FocusBorder));
    EXPECT_TRUE(Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.25, 50.5)), DebugPalette::Road));
    EXPECT_TRUE(Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.5, 50.8)), DebugPalette::Road));
    // The main city is a dot; the lake and the outside are empty ground.
    EXPECT_EQ(image.At(image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.3, 50.3)).first,
                       image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.3, 50.3)).second),
              DebugPalette::City);
    auto lake = image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.8, 50.8));
    EXPECT_EQ(image.At(lake.first, lake.second), DebugPalette::Background);
    EXPECT_GT(CountColour(image, DebugPalette::ResourcePlot), 10);
    EXPECT_GT(CountColour(image, DebugPalette::HqPlot), 10);
    EXPECT_GT(CountColour(image, DebugPalette::PlaceholderPlot), 10);
    // The neighbour's border (east of the shared line) is drawn, the focus border is on top of the shared part.
    EXPECT_TRUE(Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(11.0, 51.0)), DebugPalette::FocusBorder));
}

TEST(WorldDebugView, WorldPictureShowsTheWorldBorderAndEveryRegion)
{
    FolderWorldDataSource source(FixtureRoot);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    auto image = RenderWorld(atlas, 300, 300);
    image.SavePng(std::filesystem::path(QMX_BINARY_DIR) / "world_debug_world.png");
    EXPECT_GT(CountColour(image, DebugPalette::WorldBorder), 400);
    // The inner lines between regions are region borders; the outer ones the world border drawn over them.
    EXPECT_TRUE(
        Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(11.0, 50.5)), DebugPalette::RegionBorder));
    EXPECT_TRUE(Near(image, image.PixelOf(Core::Wgs84ToQmxProjection::Project(10.0, 51.0)), DebugPalette::WorldBorder));
    for (const auto* r : atlas.Regions()) {
        auto px = image.PixelOf(r->BiggestCityPosition());
        EXPECT_EQ(image.At(px.first, px.second), DebugPalette::City) << r->RegionId();
    }
    EXPECT_THROW(image.SavePng("/nonexistent/folder/x.png"), std::runtime_error);
}

} // namespace QMX::World
