#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/scene/SceneManager.hpp"
#include "world/regional/Ground.hpp"
#include "world/regional/RasterLayer.hpp"

namespace QMX::World {
namespace {

/// A 4x2 PNG whose red channel steps 0, 127, 128, 255 along each row.
std::vector<uint8_t> StepPng()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    const uint8_t reds[4] = {0, 127, 128, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = reds[x];
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    std::vector<uint8_t> bytes(4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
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
