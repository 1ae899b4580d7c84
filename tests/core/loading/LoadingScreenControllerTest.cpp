/*
 * Runs the real loading screen view together with its system, frame by frame and without a window.
 * The tests follow the screen from start-up through the short linger after loading ends to the
 * single Disappeared event, including work that arrives during the linger. One test renders the
 * screen offscreen and samples pixels. The frame helper keeps clock, system, scenes and UI in
 * step.
 */
#include "core/loading/LoadingScreenController.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "support/TestFolder.hpp"

namespace {

using QMX::Core::LoadingScreenController;
using QMX::Core::LoadingScreenSystem;

// A device this quick gives a six second estimate, so the start-up placeholder holds 6000 tokens.
QMX::Core::DeviceInfo FastDevice()
{
    QMX::Core::DeviceInfo d;
    d.SystemMemoryMb = 16000;
    d.ProcessorCount = 8;
    d.ProcessorFrequencyMhz = 3000;
    return d;
}

// Members are declared in order of dependence: system refers to clock, and sub comes last so that
// it ends before the counter and the system it is tied to.
struct Screen
{
    static constexpr int W = 640, H = 360;
    engine::FrameClock clock;
    engine::ConsoleRegistry console;
    engine::Localization texts;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    // The random source returns the largest value allowed, which makes each run spend tokens in
    // the same way.
    LoadingScreenSystem system{clock, FastDevice(), [](int, int max) { return max - 1; }};
    LoadingScreenController* view = nullptr;
    int disappeared = 0;
    engine::Subscription sub = system.Disappeared.Subscribe([this] { ++disappeared; });

    Screen()
    {
        // The size is set before the canvas is built on it. The scene owns the view, and the
        // pointer kept here just borrows it.
        engine::Screen::SetSize(W, H);
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        view = &QMX::Core::BuildLoadingScreen(scenes.CreateScene("BootstrapScene"), system, clock, &console, texts);
    }
    // The system ticks before the scenes update, so the view reacts to this frame's loading state,
    // and the layout runs after the view has changed.
    void Frame(double dt = 1.0 / 60)
    {
        clock.Advance(dt);
        system.Tick();
        scenes.Update();
        scenes.LateUpdate();
        ui.Update(static_cast<float>(dt));
        scenes.EndOfFrame();
    }
};

TEST(LoadingScreenController, LabelIsTheRoundedUpPercentage)
{
    // 37.2 percent becomes 38, where plain rounding would give 37. The two ends stay exact.
    EXPECT_EQ(LoadingScreenController::ProgressLabel(0.372f), "38%");
    EXPECT_EQ(LoadingScreenController::ProgressLabel(0.0f), "0%");
    EXPECT_EQ(LoadingScreenController::ProgressLabel(1.0f), "100%");
}

TEST(LoadingScreenController, HidesAfterTheLingerAndRaisesDisappearedOnce)
{
    Screen s;
    s.Frame();
    EXPECT_TRUE(s.view->IsScreenActive());
    s.system.OnGameInitialized();
    int frames = 0;
    // The cap of 600 frames, ten seconds, turns a screen that never finishes into a failed
    // assertion instead of an endless loop.
    while (s.system.ShouldShowLoadingScreen() && frames < 600) {
        s.Frame();
        ++frames;
    }
    ASSERT_FALSE(s.system.ShouldShowLoadingScreen());
    EXPECT_TRUE(s.view->IsScreenActive()) << "lingers first";
    for (int i = 0; i < 6; ++i)
        s.Frame(); // 0.1 s: still within the 0.125 s linger
    EXPECT_EQ(s.disappeared, 0);
    // Twelve frames make 0.2 s, past the linger. The 30 frames after that would show a repeated
    // event.
    for (int i = 0; i < 6; ++i)
        s.Frame();
    EXPECT_EQ(s.disappeared, 1);
    EXPECT_FALSE(s.view->IsScreenActive());
    for (int i = 0; i < 30; ++i)
        s.Frame();
    EXPECT_EQ(s.disappeared, 1);
}

TEST(LoadingScreenController, NewWorkDuringTheLingerKeepsTheScreenUp)
{
    Screen s;
    s.system.OnGameInitialized();
    while (s.system.ShouldShowLoadingScreen())
        s.Frame();
    s.Frame();
    EXPECT_TRUE(s.console.Execute("loading 1").Ok);
    // Half a second is four times the linger, so a screen that is still up shows the new work has
    // called the hiding off.
    for (int i = 0; i < 30; ++i)
        s.Frame();
    EXPECT_EQ(s.disappeared, 0);
    EXPECT_TRUE(s.view->IsScreenActive());
    EXPECT_TRUE(s.console.Execute("finish_loading").Ok);
    for (int i = 0; i < 30; ++i)
        s.Frame();
    EXPECT_EQ(s.disappeared, 1);
}

TEST(LoadingScreenController, HeadlessFrameShowsTheScreenAndTheBar)
{
    Screen s;
    for (int i = 0; i < 60; ++i)
        s.Frame(); // the placeholder runs down from 6000 towards its quarter
    // One second spends about 1000 of the 6000 tokens, roughly a sixth, so the bar has a filled
    // part to sample.
    ASSERT_GT(s.view->BarProgress(), 0.1f);
    auto device = engine::RenderDevice::CreateOffscreen(Screen::W, Screen::H);
    s.ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    // Takes fractions of the screen, with y counted downwards. Both must stay below 1, or the
    // index runs past the row or the buffer, which holds three bytes for each pixel.
    auto pixel = [&](float fx, float fy) {
        const int x = static_cast<int>(fx * Screen::W), y = static_cast<int>(fy * Screen::H);
        const size_t i = (static_cast<size_t>(y) * Screen::W + x) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // Each channel may be off by just under 20 of 255, which leaves room for rounding and
    // blending.
    auto near = [](std::array<int, 3> p, engine::Color c) {
        return std::abs(p[0] - int(c.r * 255)) < 20 && std::abs(p[1] - int(c.g * 255)) < 20 &&
               std::abs(p[2] - int(c.b * 255)) < 20;
    };
    EXPECT_TRUE(near(pixel(0.02f, 0.02f), {0.09f, 0.13f, 0.2f, 1})) << "the background covers the screen";
    // The bar spans 1400 of 2560 reference pixels, centred, 140 below the middle.
    const float barY = 0.5f + 140.0f / 1440.0f;
    // 0.5 - 0.273 = 0.227, so the samples lie at about 0.237 and 0.763, just inside the two ends
    // of the bar.
    const float barLeft = 0.5f - 700.0f / 2560.0f;
    EXPECT_TRUE(near(pixel(barLeft + 0.01f, barY), {0.98f, 0.72f, 0.2f, 1})) << "the filled part";
    EXPECT_TRUE(near(pixel(1.0f - barLeft - 0.01f, barY), {0.2f, 0.26f, 0.36f, 1})) << "the part still to go";
    int bright = 0;
    // Glyph strokes are thin and most samples may fall between them, so about 80 points along the
    // title's row are tried and a few bright ones are enough.
    for (float x = 0.3f; x < 0.7f; x += 0.005f) {
        const auto p = pixel(x, 0.5f - 60.0f / 1440.0f);
        bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
    EXPECT_GT(bright, 5) << "the title is written";

    // Setting the variable keeps a copy to look at; it has no effect on the result.
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOTS"))
        device->SavePng(std::filesystem::path(keep) / "loading.png");
    qmxtest::TestFolder folder;
    const auto png = folder.Path() / "loading.png";
    device->SavePng(png);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

} // namespace
