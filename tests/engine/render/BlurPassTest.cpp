// The renderer's own blur: a picture, half red and half blue, drawn into quarter-size targets comes out with
// its halves kept at the edges and mixed across the middle; the targets keep their size.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/render/BlurPass.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"

namespace {

using namespace engine;

// SDL reads from whichever target is current, so the texture is selected first and the default
// target put back afterwards; otherwise later drawing would land in the texture. The result has
// four bytes a pixel and no padding between rows.
std::vector<std::uint8_t> ReadTarget(RenderDevice& device, RenderTexture& target)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(target.Width()) * target.Height() * 4);
    SDL_SetRenderTarget(device.Sdl(), target.DeviceTexture(device.Sdl()));
    SDL_RenderReadPixels(device.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), target.Width() * 4);
    SDL_SetRenderTarget(device.Sdl(), nullptr);
    return rgba;
}

// Columns below width / 2 are red and the rest blue, so a width of 128 changes colour at column
// 64. Green stays 0 from the vector's initial fill.
std::shared_ptr<Texture> Halves(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    return Texture::FromPixels(width, height, std::move(rgba));
}

TEST(BlurPass, KeepsTheEdgesAndMixesTheMiddle)
{
    auto device = RenderDevice::CreateOffscreen(128, 64);
    auto picture = Halves(128, 64);
    RenderTexture pass1(32, 16), pass2(32, 16);
    ASSERT_TRUE(BlurPass::Apply(device->Sdl(), *picture, pass1, pass2));
    const std::vector<std::uint8_t> out = ReadTarget(*device, pass2);
    // Reads row 8, halfway down the 16 rows; c picks the byte, 0 for red and 2 for blue.
    const auto at = [&](int x, int c) { return out[(static_cast<std::size_t>(8) * 32 + x) * 4 + c]; };
    EXPECT_GT(at(0, 0), 200) << "the left edge stays red";
    EXPECT_LT(at(0, 2), 40);
    EXPECT_GT(at(31, 2), 200) << "the right edge stays blue";
    EXPECT_LT(at(31, 0), 40);
    // The source's border at column 64 falls between columns 15 and 16 here. Each is asked for the
    // colour of the other side, which an unblurred copy would not have.
    EXPECT_GT(at(16, 0), 40) << "the middle mixes both";
    EXPECT_GT(at(15, 2), 40);
}

TEST(BlurPass, ARequestIsDrawnAtTheNextRenderOnceAndALaterOneForTheSameTargetWins)
{
    auto device = RenderDevice::CreateOffscreen(64, 32);
    RenderSystem render;
    auto pass1 = std::make_shared<RenderTexture>(16, 8), pass2 = std::make_shared<RenderTexture>(16, 8);
    render.RequestBlur({Texture::Solid(64, 32, {1, 0, 0, 1}), pass1, pass2});
    // Naming the same targets replaces the red request instead of queueing a second one. The
    // request without a picture must not replace the green one either.
    render.RequestBlur({Texture::Solid(64, 32, {0, 1, 0, 1}), pass1, pass2});
    render.RequestBlur({nullptr, pass1, pass2}); // nothing to blur: ignored
    EXPECT_EQ(render.PendingBlurs(), 1u);
    render.Render(*device);
    // Rendering empties the queue, so a request is not drawn again in the next frame.
    EXPECT_EQ(render.PendingBlurs(), 0u);
    const std::vector<std::uint8_t> out = ReadTarget(*device, *pass2);
    // Row 4, column 8 is about the centre of the 16 x 8 target, and + 1 selects green.
    EXPECT_GT(out[(4 * 16 + 8) * 4 + 1], 200) << "the later picture, green";
    EXPECT_LT(out[(4 * 16 + 8) * 4 + 0], 40);
}

TEST(BlurPass, APictureDrawnIntoARenderTargetIsBlurredFromTheRenderersCopy)
{
    // A render target holds no pixels in memory, so its big picture is scaled by the renderer, not read here.
    auto device = RenderDevice::CreateOffscreen(64, 32);
    RenderTexture picture(64, 32), pass1(16, 8), pass2(16, 8);
    EXPECT_TRUE(picture.Pixels().empty());
    SDL_SetRenderTarget(device->Sdl(), picture.DeviceTexture(device->Sdl()));
    SDL_SetRenderDrawColor(device->Sdl(), 0, 0, 255, 255);
    SDL_RenderClear(device->Sdl());
    // The picture must stop being the render target before it is used as the source of the blur.
    SDL_SetRenderTarget(device->Sdl(), nullptr);
    ASSERT_TRUE(BlurPass::Apply(device->Sdl(), picture, pass1, pass2));
    const std::vector<std::uint8_t> out = ReadTarget(*device, pass2);
    EXPECT_GT(out[(4 * 16 + 8) * 4 + 2], 200) << "the target's blue";
    EXPECT_LT(out[(4 * 16 + 8) * 4 + 0], 40);
}

} // namespace
