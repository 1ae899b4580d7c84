/*
 * Renders the demo scene without a window and checks single pixels of the result. The scene is
 * built first, then the screen size is set, the UI updated, and the world and UI drawn in that
 * order into an offscreen device. The pixels are read back once, and points supplied by the demo
 * are projected through its main camera to find the pixel to compare. Finally the frame is saved
 * as a PNG.
 */
#include "demo/EngineDemo.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "support/TestFolder.hpp"

using namespace engine;
using namespace QMX::Demo;

namespace {

struct Pixel
{
    int r, g, b;
    // Compares channel by channel after scaling 0..1 to 0..255. For example 0.9 becomes 229 and
    // 0.15 becomes 38, so with a tolerance of 40 a red sprite needs a red value of at least 189
    // and green and blue of at most 78.
    bool Near(Color c, int tolerance = 40) const
    {
        return std::abs(r - int(c.r * 255)) <= tolerance && std::abs(g - int(c.g * 255)) <= tolerance &&
               std::abs(b - int(c.b * 255)) <= tolerance;
    }
};

} // namespace

TEST(EngineDemo, HeadlessFrameShowsEveryPart)
{
    constexpr int W = 640, H = 360;
    SceneManager scenes;
    UiResources ui;
    const EngineDemo demo = BuildEngineDemo(scenes, ui.Fonts());
    auto device = RenderDevice::CreateOffscreen(W, H);
    RenderSystem renderer;
    UiSystem uiSystem;
    Screen::SetSize(W, H); // the window driver says this in the game
    uiSystem.Update();
    renderer.Render(*device);
    // Has to follow the world pass, or the banner would not lie on top of it.
    uiSystem.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    auto at = [&](Vec3 world) {
        const Vec3 s = demo.MainCamera->WorldToScreenPoint(world);
        // Screen y counts up from the bottom while the rows read back start at the top, so y is
        // flipped: screen y 0 is row 359.
        const int x = static_cast<int>(s.x), y = H - 1 - static_cast<int>(s.y);
        // Rows are tightly packed with three bytes per pixel. The index is not range-checked, so a
        // point passed in must project inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 3;
        return Pixel{rgb[i], rgb[i + 1], rgb[i + 2]};
    };

    EXPECT_TRUE(at(demo.PolygonRing).Near(kPolygon)) << "the region is drawn";
    EXPECT_TRUE(at(demo.PolygonHole).Near(kBackground)) << "its hole stays open";
    EXPECT_TRUE(at(demo.LinePoint).Near(kLine)) << "the road is drawn";
    EXPECT_TRUE(at(demo.RedSprite).Near({0.9f, 0.15f, 0.15f, 1}));
    EXPECT_TRUE(at(demo.BlueSprite).Near({0.15f, 0.35f, 0.95f, 1}));
    EXPECT_TRUE(at(demo.Inset).Near(kPolygon)) << "the inset shows what its camera sees";
    // Viewport coordinates run from 0 to 1 with y upwards, hence the scaling and the flip. The
    // sample is taken at a tenth of the banner point's distance from the left edge.
    const int bx = static_cast<int>(demo.BannerViewportPoint.x * W * 0.1f),
              by = static_cast<int>((1 - demo.BannerViewportPoint.y) * H);
    const std::size_t bi = (static_cast<std::size_t>(by) * W + bx) * 3;
    EXPECT_TRUE((Pixel{rgb[bi], rgb[bi + 1], rgb[bi + 2]}.Near(kBanner))) << "the UI banner is drawn over the world";
    // The truck emoji: a patch of colours that are neither background nor grey.
    int coloured = 0;
    for (float dx = -0.8f; dx <= 0.8f; dx += 0.1f)
        for (float dy = -0.8f; dy <= 0.8f; dy += 0.1f) {
            const Pixel p = at(demo.EmojiSprite + Vec3{dx, dy, 0});
            // A pixel counts when red and green, or green and blue, differ by more than 30, which
            // rules out greys. More than 20 hits are required below, so a few stray pixels are not
            // enough.
            coloured += !p.Near(kBackground, 20) && (std::abs(p.r - p.g) > 30 || std::abs(p.g - p.b) > 30);
        }
    EXPECT_GT(coloured, 20) << "the emoji sprite is drawn in colour";

    const qmxtest::TestFolder folder;
    const auto png = folder / "engine-demo.png";
    device->SavePng(png);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // Kept beside the build to look at; the temporary folder goes with the test.
    if (std::getenv("QMX_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(png, std::filesystem::path(QMX_BINARY_DIR) / "qmx-engine-demo.png",
                                   std::filesystem::copy_options::overwrite_existing);
}
