#include <gtest/gtest.h>

#include "engine/render/Png.hpp"
#include "engine/scene/SceneManager.hpp"
#include "world/regional/Ground.hpp"
#include "world/regional/RasterLayer.hpp"

namespace QMX::World {
namespace {

/// A PNG of `width` x `height` pixels whose red channel is `red(column, row from the top)`.
template <class Fn> std::vector<uint8_t> Png(int width, int height, Fn red)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(red(x, y)), 0, 0, 255});
    return engine::EncodePng(width, height, engine::PngChannels::Rgba, rgba);
}

/// A 4x2 PNG whose red channel steps 0, 127, 128, 255 along each row.
std::vector<uint8_t> StepPng()
{
    const uint8_t reds[4] = {0, 127, 128, 255};
    return Png(4, 2, [&](int x, int) { return reds[x]; });
}

} // namespace

TEST(RasterLayer, SamplesAboveHalfAsOneAndClampsToTheEdges)
{
    AtlasRegionRasterData data{StepPng(),
                               Core::Geometry::ReadWkt("POLYGON ((100 200, 140 200, 140 220, 100 220, 100 200))")};
    RasterLayer layer(data);
    EXPECT_EQ(layer.TextureWidth(), 4);
    EXPECT_EQ(layer.TextureHeight(), 2);
    EXPECT_EQ(layer.ProjectIntoTextureSpace(125, 205), (std::pair<int, int>{2, 0}));
    struct Case
    {
        float x, y, density;
    } const cases[] = {
        {105, 205, 0},   {115, 205, 0},                  // 127 of 255 is below one half
        {125, 205, 1},   {135, 215, 1},    {50, 205, 0}, // left of the bounds reads the left column
        {500, 205, 1},                                   // right of them the right column
        {3e10f, 205, 1}, {-3e10f, 205, 0},               // however far: texture columns past int's range
    };
    for (const auto& c : cases)
        EXPECT_EQ(layer.SampleDensity(c.x, c.y), c.density) << c.x;
    AtlasRegionRasterData broken{{1, 2, 3}, Core::Geometry::ReadWkt("POINT (0 0)")};
    EXPECT_THROW(RasterLayer{broken}, std::invalid_argument);
}

TEST(RasterLayer, RowZeroIsTheBottomOfThePicture)
{
    // Dense along the top (north) row of the picture only, over y 200..220.
    AtlasRegionRasterData data{Png(2, 2, [](int, int y) { return y == 0 ? 255 : 0; }),
                               Core::Geometry::ReadWkt("POLYGON ((100 200, 140 200, 140 220, 100 220, 100 200))")};
    RasterLayer layer(data);
    EXPECT_EQ(layer.ProjectIntoTextureSpace(110, 205).second, 0);
    EXPECT_EQ(layer.SampleDensity(110, 205), 0) << "the south reads the bottom row";
    EXPECT_EQ(layer.SampleDensity(110, 215), 1) << "the north reads the top row";
    EXPECT_EQ(layer.SampleDensity(110, 500), 1);
    EXPECT_EQ(layer.SampleDensity(110, -500), 0);
}

TEST(Ground, ConsoleCommandShowsAndHidesTheGround)
{
    engine::ConsoleRegistry console;
    engine::SceneManager scenes;
    auto& scene = scenes.CreateScene("Main");
    auto& ground = scene.CreateObject("Ground");
    ground.AddComponent<Ground>(console);
    scenes.Update();
    ASSERT_TRUE(console.Has("ground"));
    console.Execute("ground 0");
    EXPECT_FALSE(ground.ActiveSelf());
    console.Execute("ground 1");
    EXPECT_TRUE(ground.ActiveSelf());
    console.Execute("ground 2");
    EXPECT_FALSE(ground.ActiveSelf());
    ground.Destroy();
    scenes.EndOfFrame();
    EXPECT_FALSE(console.Has("ground"));
}

} // namespace QMX::World
