/*
 * Draws a small texture to an offscreen device and reads the pixels back, to check that edits made
 * through EditRect and EditPixels show on the next draw and leave the other pixels as they were.
 * Each case runs with TwoCopies off and on. PaintBlue makes the edits, Shown draws and reads, and
 * the test keeps a growing list of painted rectangles as its own model of the picture.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/RenderDevice.hpp"

namespace engine {
namespace {

// Texture and target share this size, so a copy without rectangles is not scaled and texel (x, y)
// is pixel (x, y).
constexpr int W = 16, H = 8;

/// The texture as the device shows it, copied over the whole target pixel for pixel.
std::vector<std::uint8_t> Shown(RenderDevice& device, Texture& texture)
{
    device.Clear(Color::Black());
    // Fetched anew for each draw, since with two copies the texture to show can differ from the
    // last one.
    SDL_Texture* t = texture.DeviceTexture(device.Sdl());
    // Without blending the texel replaces the target's pixel, so the black clear cannot tint the
    // result.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(device.Sdl(), t, nullptr, nullptr);
    return device.ReadPixelsRgb();
}

bool Blue(const std::vector<std::uint8_t>& rgb, int x, int y)
{
    // Three bytes a pixel, rows W pixels long: (4, 2) starts at (2 * 16 + 4) * 3 = 108.
    const std::uint8_t* p = &rgb[static_cast<std::size_t>(y * W + x) * 3];
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

void PaintBlue(Texture& texture, int x, int y, int w, int h)
{
    // The pointer is to the first pixel of the rectangle after clipping, and rows lie a whole
    // picture width apart. For {-2, -1, 4, 3} the loops start at (0, 0) and cover 2 by 2 pixels.
    std::uint8_t* at = texture.EditRect(x, y, w, h);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    for (int yy = 0; yy < std::min(y + h, H) - y0; ++yy)
        for (int xx = 0; xx < std::min(x + w, W) - x0; ++xx) {
            std::uint8_t* p = at + (static_cast<std::size_t>(yy) * W + xx) * 4;
            p[0] = p[1] = 0;
            p[2] = p[3] = 255;
        }
}

} // namespace

TEST(Texture, ChangedRectanglesReachTheDeviceAndNothingElseChanges)
{
    auto device = RenderDevice::CreateOffscreen(W, H);
    struct Case
    {
        const char* name;
        bool wholeFirst;                           // the whole picture edited before the rectangles, not yet uploaded
        // An empty round draws again without a new edit, and the picture must stay as it was.
        std::vector<std::vector<SDL_Rect>> rounds; // rectangles painted before each draw
    };
    const Case cases[] = {
        {"one rectangle inside", false, {{{4, 2, 3, 2}}}},
        {"two far apart", false, {{{1, 1, 2, 2}, {12, 5, 3, 2}}}},
        {"reaching past the corner", false, {{{-2, -1, 4, 3}}}},
        {"after a whole-picture edit", true, {{{4, 2, 3, 2}}}},
        // With two copies each draw after a change shows the other: both must hold every change so far.
        {"three rounds", false, {{{0, 0, 2, 2}}, {{10, 3, 2, 2}}, {{5, 6, 3, 2}}, {}}},
        {"a whole-picture edit, then rounds", true, {{{0, 0, 2, 2}}, {{10, 3, 2, 2}}, {}}},
    };
    for (const Case& c : cases)
        for (const bool twoCopies : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (twoCopies ? ", two copies" : ""));
            // A new texture for each run, so no edit carries over from the run before; only the
            // device is shared.
            auto texture = Texture::Solid(W, H, {1, 0, 0, 1});
            texture->TwoCopies = twoCopies;
            Shown(*device, *texture); // uploaded once, red
            if (c.wholeFirst) {
                std::vector<std::uint8_t>& px = texture->EditPixels();
                // Four bytes a pixel; raising green alone turns the red yellow.
                for (std::size_t i = 0; i < px.size(); i += 4)
                    px[i + 1] = 255; // yellow
            }
            std::vector<SDL_Rect> painted;
            for (const auto& round : c.rounds) {
                for (const SDL_Rect& r : round)
                    PaintBlue(*texture, r.x, r.y, r.w, r.h);
                // Never emptied between rounds, so each draw is checked for the earlier rectangles
                // as well as the new ones.
                painted.insert(painted.end(), round.begin(), round.end());
                const auto rgb = Shown(*device, *texture);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        // The rectangles need no clipping here, as x and y stay inside the
                        // picture.
                        const bool inside = std::any_of(painted.begin(), painted.end(), [&](const SDL_Rect& r) {
                            return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                        });
                        const std::uint8_t* p = &rgb[static_cast<std::size_t>(y * W + x) * 3];
                        if (inside)
                            EXPECT_TRUE(Blue(rgb, x, y)) << "at " << x << ", " << y;
                        else
                            EXPECT_TRUE(p[0] == 255 && p[1] == (c.wholeFirst ? 255 : 0) && p[2] == 0)
                                << "at " << x << ", " << y;
                    }
            }
        }
}

} // namespace engine
