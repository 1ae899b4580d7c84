// A busy screen (300 labels, 100 of them re-texted every frame, 80 icons in a grid, three nested scroll
// views) laid out and drawn headless; and parsing plus measuring 1,000 rich-text labels.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"

using namespace engine;

namespace {

// Builds the whole screen once in its constructor; Frame then changes texts, lays out and draws.
// Members are destroyed in reverse order, so the device and the UI system go before the scenes and
// the resources declared above them.
struct BusyScreen
{
    UiResources resources;
    SceneManager scenes;
    UiSystem ui;
    std::unique_ptr<RenderDevice> device;
    // Borrowed pointers to labels made in the constructor; nothing here deletes them, so those
    // labels must stay in the scene as long as frames run.
    std::vector<Text*> changing;
    int frame = 0;

    BusyScreen(int width, int height)
    {
        // The screen size and the offscreen device get the same numbers, so the layout and the
        // surface it is drawn to agree.
        Screen::SetSize(width, height);
        device = RenderDevice::CreateOffscreen(width, height);
        Scene& scene = scenes.CreateScene("Bench");
        UiBuilder canvas = UiBuilder::NewCanvas(scene, "Canvas");
        canvas.Child("Background").Stretch().Image({0.1f, 0.1f, 0.12f, 1});

        // 300 labels in six columns of 50 rows each.
        UiBuilder labels = canvas.Child("Labels")
                               .Anchors({0, 0}, {0.5f, 1})
                               .Size({0, 0})
                               .Horizontal(10, {}, TextAnchor::UpperLeft, true, true);
        for (int c = 0; c < 6; ++c) {
            UiBuilder col = labels.Child("Column").Vertical(2);
            for (int r = 0; r < 50; ++r) {
                UiBuilder l = col.Child("Label").Label("Order " + std::to_string(r) + " <color=#FFCC00>1,250</color>",
                                                       18, Color::White(), TextAnchor::MiddleLeft);
                // Rows 0, 3, 6 up to 48 match, which is 17 in each column and 102 over the six
                // columns.
                if (r % 3 == 0) changing.push_back(l.Get<Text>());
            }
        }
        // Cuts the 102 collected labels to 100, which drops the last two of the sixth column from
        // the changing set; they stay on screen with fixed text.
        changing.resize(std::min<std::size_t>(changing.size(), 100));
        for (std::size_t i = 0; changing.size() < 100; ++i)
            changing.push_back(labels.Object().GetComponentsInChildren<Text>()[i * 3 + 1]);

        // 80 icons in a grid.
        auto icon = Texture::Solid(64, 64, Color{0.9f, 0.7f, 0.2f, 1});
        UiBuilder grid = canvas.Child("Icons").Anchors({0.5f, 0.5f}, {1, 1}).Size({0, 0}).Grid({90, 90}, {8, 8}, 10);
        for (int i = 0; i < 80; ++i)
            grid.Child("Icon").Image(Color::White(), Sprite::Whole(icon));

        // Three scroll views inside each other.
        UiBuilder outer = canvas.AddScrollList("Outer", 6);
        // The builder returned for a scroll list stands for the object that receives the rows, so
        // the rectangle that places the list is two parents up. These anchors give it 0.95 - 0.55
        // = 40% of its parent's width and likewise 40% of the height.
        outer.Object().Parent()->Parent()->GetComponent<RectTransform>()->SetAnchors({0.55f, 0.05f}, {0.95f, 0.45f});
        // With no extra size on top of the anchors, the rectangle is exactly the area they span
        // and follows the screen size.
        outer.Object().Parent()->Parent()->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
        for (int i = 0; i < 10; ++i)
            outer.Child("Row").LayoutSize(-1, 80).Image({0.2f, 0.3f, 0.8f, 1});
        // The second list sits in a holder that is itself a row of the outer list, 400 high after
        // ten rows of 80, so the outer content is at least 1,200 high.
        UiBuilder middleHolder = outer.Child("Middle").LayoutSize(-1, 400);
        UiBuilder middle = middleHolder.AddScrollList("MiddleList", 6, false);
        middle.Object().Parent()->Parent()->GetComponent<RectTransform>()->Stretch();
        for (int i = 0; i < 10; ++i)
            middle.Child("Card").LayoutSize(200, -1).Image({0.8f, 0.3f, 0.2f, 1});
        // The third list is nested the same way, in a holder 300 wide that follows the ten cards
        // of 200. Its 20 lines of 40 need 800 in height, twice the 400 of the row around it, so it
        // has content to scroll.
        UiBuilder innerHolder = middle.Child("InnerHolder").LayoutSize(300, -1);
        UiBuilder inner = innerHolder.AddScrollList("InnerList", 4);
        inner.Object().Parent()->Parent()->GetComponent<RectTransform>()->Stretch();
        for (int i = 0; i < 20; ++i)
            inner.Child("Line").LayoutSize(-1, 40).Label("Line " + std::to_string(i), 18);
        // One update with no time passing runs here, so the first pass over the new screen is not
        // left to the first frame.
        ui.Update(0);
    }

    // One full frame in the order the numbers depend on: new texts first, then the update that
    // takes them in, then clearing and drawing.
    void Frame()
    {
        // The counter feeds the label texts. The value for label i is (frame * 37 + i * 11) %
        // 100000, so frame 1 gives label 2 the number 59 and frame 2 gives it 96. As each frame
        // moves the number by 37, no label is handed the text it already has.
        ++frame;
        for (std::size_t i = 0; i < changing.size(); ++i)
            changing[i]->SetText("Order " + std::to_string(i) + " <color=#FFCC00>" +
                                 std::to_string((frame * 37 + static_cast<int>(i) * 11) % 100000) + "</color>");
        ui.Update(1.0f / 60);
        device->Clear(Color::Black());
        ui.Render(*device);
    }
};

// The three arguments are the width, the height and the value for SmallQuadPixels, which is set
// before the warm-up so that warm and timed frames run under the same setting.
void BM_BusyScreenLayoutAndRender(benchmark::State& state)
{
    BusyScreen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.ui.SmallQuadPixels = static_cast<float>(state.range(2));
    for (int i = 0; i < 5; ++i)
        s.Frame(); // glyphs rasterised once
    for (auto _ : state)
        s.Frame();
    // The counters are read once after the loop, so they show the statistics as they stand at the
    // end, not an average over the frames.
    state.counters["draw_calls"] = s.ui.Stats().DrawCalls;
    state.counters["graphics"] = s.ui.Stats().Graphics;
    state.counters["triangles"] = static_cast<double>(s.ui.Stats().Triangles);
    state.counters["cached_labels"] = s.ui.Stats().CachedLabels;
}
// 1280x720 is the headless game's offscreen size.
BENCHMARK(BM_BusyScreenLayoutAndRender)->Args({1280, 720, 0})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);

// Repeats the text change and the update of a frame without clearing or drawing, so the difference
// from the full benchmark is mainly the cost of rendering. The texts here are plain, with no
// colour tag.
void BM_BusyScreenLayoutOnly(benchmark::State& state)
{
    BusyScreen s(1280, 720);
    for (int i = 0; i < 5; ++i)
        s.Frame();
    for (auto _ : state) {
        // Frame is not called in this loop, so the counter is advanced by hand; without it the
        // labels would get the same text every time.
        ++s.frame;
        for (std::size_t i = 0; i < s.changing.size(); ++i)
            s.changing[i]->SetText("Order " + std::to_string(i) + " " + std::to_string(s.frame + static_cast<int>(i)));
        s.ui.Update(1.0f / 60);
        // Nothing is drawn here, so each changed label is asked for its mesh directly to keep that
        // work in the measurement.
        for (Text* t : s.changing)
            t->GetMesh();
    }
}
BENCHMARK(BM_BusyScreenLayoutOnly)->Unit(benchmark::kMillisecond);

void BM_RichTextParseAndMeasure1000(benchmark::State& state)
{
    UiResources resources;
    std::vector<std::string> texts;
    // Each label mixes bold, colour, size, no-break, strike-through and sprite tags. For i = 20
    // the numbers in it are 20, 340 and 20 % 13 = 7.
    for (int i = 0; i < 1000; ++i)
        texts.push_back("<b>Order " + std::to_string(i) + "</b> needs <color=#FF654A>" + std::to_string(i * 17) +
                        "</color> <size=80%>crates of</size> <nobr>product " + std::to_string(i % 13) +
                        "</nobr><br><s>old price</s> <sprite=\"Emoji\" name=\"1f697\"> arriving soon");
    // One vector serves every parse, so each result must be measured before the next label is
    // parsed into it.
    std::vector<RichElement> elements;
    TextSettings settings;
    settings.FontSize = 24;
    // Warm the glyph atlas so the figure is parse and measure, not first-time rasterising.
    for (const auto& t : texts) {
        ParseRichText(t, true, elements);
        LayoutText(elements, settings, Rect{0, 0, 400, 0}, &resources, nullptr);
    }
    for (auto _ : state) {
        // The heights are summed and the total handed to DoNotOptimize, so the measuring has a
        // result that is used.
        float total = 0;
        for (const auto& t : texts) {
            ParseRichText(t, true, elements);
            total += LayoutText(elements, settings, Rect{0, 0, 400, 0}, &resources, nullptr).Height;
        }
        benchmark::DoNotOptimize(total);
    }
    // Each iteration handles 1,000 labels, so the reported rate is labels per second, not passes
    // per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RichTextParseAndMeasure1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
