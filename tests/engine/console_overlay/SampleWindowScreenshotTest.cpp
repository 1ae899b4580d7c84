// A sample window drawn headless: a scroll list, buttons, a slider, a label with emoji and the console
// overlay, checked by where colours land rather than by exact pixels.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/console_overlay/ConsoleOverlay.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/text/UiResources.hpp"

using namespace engine;

namespace {

constexpr int W = 1280, H = 720;

struct Rgb
{
    int r, g, b;
};

struct Frame
{
    std::vector<std::uint8_t> rgb;
    /// A pixel by bottom-left screen coordinates.
    Rgb At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(H - 1 - y) * W + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    /// How many pixels of a screen rectangle (canvas units are half pixels here) pass a test.
    template <class F> int Count(engine::Rect r, F f) const
    {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.Y)); y < std::min(H, static_cast<int>(r.Y + r.Height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.X)); x < std::min(W, static_cast<int>(r.X + r.Width)); ++x)
                n += f(At(x, y)) ? 1 : 0;
        return n;
    }
};

bool Near(Rgb p, Rgb want, int tol = 40)
{
    return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol;
}

TEST(SampleWindowScreenshot, ShowsListButtonsSliderEmojiAndConsole)
{
    Screen::SetSize(W, H);
    UiResources resources;
    if (!resources.Fonts().FileOf(FontFace::Regular) || !resources.Fonts().FileOf(FontFace::Emoji))
        GTEST_SKIP() << "the Noto fonts are not installed";
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Sample");
    UiSystem ui;
    auto device = RenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(device);

    // Canvas units: 2560x1440 reference on a 1280x720 screen, so one unit is half a pixel.
    UiBuilder canvas = UiBuilder::NewCanvas(scene, "Canvas");
    canvas.Child("Background").Stretch().Image({0.1f, 0.1f, 0.12f, 1});
    UiBuilder title =
        canvas.Child("Title").Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({1400, 520}).Size({1100, 120});
    title.Label("Cars \U0001F697\U0001F697 ready", 80, Color::White(), TextAnchor::MiddleLeft);

    UiBuilder list = canvas.AddScrollList("List", 8);
    list.Object().Parent()->Parent()->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    UiBuilder listView(*list.Object().Parent()->Parent());
    listView.Pivot({0, 0}).Position({100, 100}).Size({1000, 900});
    const Color rowColours[2] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.3f, 0.85f, 1}};
    for (int i = 0; i < 14; ++i) {
        UiBuilder row = list.Child("Row" + std::to_string(i)).LayoutSize(-1, 140).Image(rowColours[i % 2]);
        row.Child("Label")
            .Stretch({30, 0, 0, 0})
            .Label("Order " + std::to_string(i + 1), 56, Color::White(), TextAnchor::MiddleLeft);
    }
    UiBuilder build = canvas.AddButton("Build", "Build", [] {}, {0.15f, 0.75f, 0.3f, 1});
    build.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({1400, 320}).Size({480, 140});
    UiBuilder sell = canvas.AddButton("Sell", "Sell \U0001F4B0", [] {}, {0.95f, 0.55f, 0.1f, 1});
    sell.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({1950, 320}).Size({480, 140});
    UiBuilder slider = canvas.AddSlider("Volume", 0, 1, 0.25f);
    slider.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({1400, 160}).Size({1000, 80});

    ConsoleRegistry registry;
    registry.RegisterBuiltins();
    registry.RegisterInt("money.add", "Adds money to the wallet", [](int) {});
    registry.Register("ui.dump", "Writes the UI tree to the log", [] {});
    ConsoleOverlay console(registry);
    Input input;
    InputInjector inject(input);
    inject.Key(KeyCode::BackQuote);
    for (int f = 0; f < 3; ++f) {
        input.BeginFrame();
        scenes.Update();
        scenes.LateUpdate();
        ui.Update(1.0f / 60);
        console.Update(input, 1.0f / 60, W, H);
        scenes.EndOfFrame();
    }
    console.Submit("help");
    input.BeginFrame();
    console.Update(input, 1.0f / 60, W, H);
    ASSERT_TRUE(console.IsOpen());

    device->Clear(Color::Black());
    ui.Render(*device);
    console.Render(*device);
    const auto out = std::filesystem::path(QMX_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(out);
    device->SavePng(out / "sample_window.png");
    Frame frame{device->ReadPixelsRgb()};
    ASSERT_EQ(frame.rgb.size(), static_cast<std::size_t>(W * H * 3));

    auto px = [](engine::Rect canvasUnits) {
        return engine::Rect{canvasUnits.X / 2, canvasUnits.Y / 2, canvasUnits.Width / 2, canvasUnits.Height / 2};
    };
    // The buttons keep their colours around their labels.
    EXPECT_GT(frame.Count(px({1400, 320, 480, 140}), [](Rgb p) { return Near(p, {38, 191, 77}); }), 12000);
    EXPECT_GT(frame.Count(px({1950, 320, 480, 140}), [](Rgb p) { return Near(p, {242, 140, 26}); }), 12000);
    // Their labels are drawn in white on them.
    EXPECT_GT(frame.Count(px({1400, 320, 480, 140}), [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; }), 100);

    // List rows alternate inside the view and are clipped at its bottom edge.
    const engine::Rect view = px({100, 100, 1000, 900});
    EXPECT_GT(frame.Count(view, [](Rgb p) { return Near(p, {204, 51, 51}); }), 20000);
    EXPECT_GT(frame.Count(view, [](Rgb p) { return Near(p, {51, 77, 217}); }), 20000);
    EXPECT_EQ(frame.Count({view.X, 0, view.Width, view.Y - 1},
                          [](Rgb p) {
                              return Near(p, {204, 51, 51}, 20) || Near(p, {51, 77, 217}, 20);
                          }),
              0);

    // The slider's fill covers a quarter of its track, left of the handle.
    const engine::Rect sliderPx = px({1400, 160, 1000, 80});
    const int fillLeft = frame.Count({sliderPx.X, sliderPx.Y, sliderPx.Width * 0.2f, sliderPx.Height}, [](Rgb p) {
        return Near(p, {77, 204, 102});
    });
    const int fillRight = frame.Count(
        {sliderPx.X + sliderPx.Width * 0.35f, sliderPx.Y, sliderPx.Width * 0.6f, sliderPx.Height}, [](Rgb p) {
            return Near(p, {77, 204, 102});
        });
    EXPECT_GT(fillLeft, 1000);
    EXPECT_EQ(fillRight, 0);

    // The emoji keep their own colours (the car is red) next to white text.
    const engine::Rect titlePx = px({1400, 520, 1100, 120});
    EXPECT_GT(frame.Count(titlePx, [](Rgb p) { return p.r > 200 && p.g < 90 && p.b < 90; }), 150);
    EXPECT_GT(frame.Count(titlePx, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; }), 150);

    // The console panel: dark, with its blue title bar and the command list's light-blue names.
    const engine::Rect consolePx{W * 0.05f, H * 0.45f, W * 0.9f, H * 0.5f};
    const engine::Rect consoleTitle{W * 0.06f, H * 0.95f - 30, W * 0.8f, 28};
    EXPECT_GT(frame.Count(consoleTitle, [](Rgb p) { return p.b > p.r + 40 && p.b > 90; }), 2000);
    EXPECT_GT(frame.Count(consolePx, [](Rgb p) { return p.r < 30 && p.g < 30 && p.b < 30; }), 100000);
    EXPECT_GT(frame.Count(consolePx, [](Rgb p) { return p.b > 200 && p.g > 160 && p.r > 100 && p.r < 180; }), 200);
    // Below the panel the list still shows.
    EXPECT_GT(frame.Count({view.X, view.Y, view.Width, H * 0.4f - view.Y},
                          [](Rgb p) {
                              return Near(p, {204, 51, 51});
                          }),
              5000);
}

} // namespace
