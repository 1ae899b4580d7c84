/*
 * Checks the tips and pictures of the loading screen: which one is picked, when it is picked again
 * and what is drawn for it. Tips are tested on a small scene of their own, where showing and
 * hiding means switching the tip object on and off. Pictures are read from the shipped assets,
 * parsed from broken text and followed on a fully built loading screen. Fixed seeds make the draws
 * repeatable, so tests can demand that every tip or picture comes up.
 */
#include "core/loading/LoadingTips.hpp"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenController.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace {

using QMX::Core::LoadingSplashSelectorUI;
using QMX::Core::LoadingTipsUI;

// Built before the tests start and shared by them; they do no more than read from it.
const engine::AssetStore kAssets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");

struct TipScene
{
    engine::Localization texts;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    engine::SceneObject* tip = nullptr;
    LoadingTipsUI* tips = nullptr;
    engine::Text* label = nullptr;
    engine::Image* background = nullptr;

    // The same seed gives the same run of tips.
    explicit TipScene(std::uint32_t seed)
    {
        engine::Screen::SetSize(640, 360);
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scenes.CreateScene("Loading"), "Canvas", 0);
        engine::UiBuilder t = canvas.Child("Tip");
        t.Image({1, 1, 1, 1});
        engine::UiBuilder l = t.Child("Label");
        l.Label({}, 40);
        tip = &t.Object();
        label = l.Get<engine::Text>();
        background = t.Get<engine::Image>();
        // Switched off before the component is added, so the first activation comes from Show(),
        // when the label and background have already been handed over.
        tip->SetActive(false);
        tips = &t.Add<LoadingTipsUI>(texts, seed);
        tips->SetParts(*label, *background);
    }
    void Frame()
    {
        scenes.Update();
        ui.Update(1.0f / 60);
        scenes.EndOfFrame();
    }
    // Runs a frame after switching on, so that the tip has been picked and written by the time a
    // test looks.
    void Show()
    {
        tip->SetActive(true);
        Frame();
    }
    void Hide()
    {
        tip->SetActive(false);
        Frame();
    }
};

TEST(LoadingTipsUI, EachShowPicksOneOfTheNineTipsAndKeepsItWhileTheScreenStaysUp)
{
    TipScene s(7);
    s.texts.LoadFromAssets(kAssets);
    std::set<std::string> seen;
    // With a fixed seed, 200 shows are the same draws in each run, so the check that all tips come
    // up cannot fail by chance.
    for (int i = 0; i < 200; ++i) {
        s.Show();
        const std::string key = s.tips->TipKey();
        seen.insert(key);
        EXPECT_EQ(s.label->GetText(), s.texts.Get(LoadingTipsUI::Table, key)) << key;
        for (int f = 0; f < 3; ++f)
            s.Frame();
        EXPECT_EQ(s.tips->TipKey(), key) << "the tip does not change while the screen is up";
        s.Hide();
    }
    // Comparing whole sets works both ways: a missing tip fails, and so does a key outside
    // LoadingTip1 to LoadingTip9.
    std::set<std::string> all;
    for (int n = 1; n <= LoadingTipsUI::TipCount; ++n)
        all.insert("LoadingTip" + std::to_string(n));
    EXPECT_EQ(seen, all) << "every tip comes up, and nothing else";
}

TEST(LoadingTipsUI, TheBackgroundStaysTransparentUntilTheTipTextArrivesThenFollowsTheLanguage)
{
    // No texts are loaded here, so the picked key has no entry and the label stays empty.
    TipScene s(3);
    s.Show();
    s.Frame();
    EXPECT_EQ(s.label->GetText(), "");
    EXPECT_EQ(s.background->GetColor(), engine::Color::Clear()) << "no text yet";

    // The entry is added under the key already picked, so its text can only arrive if the
    // component looks again while the tip is showing.
    s.texts.AddEntry("en", LoadingTipsUI::Table, s.tips->TipKey(), "Cars follow the roads.");
    s.Frame();
    EXPECT_EQ(s.label->GetText(), "Cars follow the roads.");
    EXPECT_EQ(s.background->GetColor(), LoadingTipsUI::BackgroundVisibleColor);

    s.texts.AddEntry("de", LoadingTipsUI::Table, s.tips->TipKey(), "Autos folgen den Straßen.");
    s.texts.SetCurrentLocale("de");
    // No frame runs after the locale is set, so the label must be rewritten by the change itself.
    EXPECT_EQ(s.label->GetText(), "Autos folgen den Straßen.") << "a language change writes the tip again";
}

TEST(LoadingSplashes, TheShippedPicturesAreReadAndEachHasItsEmoji)
{
    const auto splashes = QMX::Core::ReadLoadingSplashes(kAssets);
    ASSERT_GE(splashes.size(), 3u);
    std::set<std::string> ids;
    for (const auto& splash : splashes) {
        // insert reports false for an id that is already in the set.
        EXPECT_TRUE(ids.insert(splash.Id).second) << "ids are unique: " << splash.Id;
        EXPECT_GE(splash.Pieces.size(), 3u) << splash.Id << " is composed of several emoji";
        for (const auto& piece : splash.Pieces) {
            // Inside the 1200x520 card.
            EXPECT_LE(std::abs(piece.Position.x) + piece.Size / 2, 600) << splash.Id << " " << piece.Emoji;
            EXPECT_LE(std::abs(piece.Position.y) + piece.Size / 2, 260) << splash.Id << " " << piece.Emoji;
        }
    }
}

TEST(LoadingSplashes, AMalformedFileIsRefusedWithTheFileAndTheField)
{
    // Each row holds one defect and a word the message must contain. Text that is not JSON has no
    // field to blame, so its row asks for the file name.
    struct Case
    {
        const char* json;
        const char* mentions;
    } const cases[] = {
        {"not json", "Splashes.json"},
        {R"({"Splashes": []})", "Splashes"},
        {R"({"Splashes": [{"Id": "A", "Background": [1, 1, 1], "Pieces": []}]})", "Pieces"},
        {R"({"Splashes": [{"Id": "A", "Background": [2, 1, 1], "Pieces": [{"Emoji": "🚚", "Position": [0, 0], "Size": 9}]}]})",
         "Background"},
        {R"({"Splashes": [{"Id": "A", "Background": [1, 1, 1], "Pieces": [{"Emoji": "", "Position": [0, 0], "Size": 9}]}]})",
         "Emoji"},
        {R"({"Splashes": [{"Id": "A", "Background": [1, 1, 1], "Pieces": [{"Emoji": "🚚", "Position": [0], "Size": 9}]}]})",
         "Position"},
        {R"({"Splashes": [{"Id": "A", "Background": [1, 1, 1], "Pieces": [{"Emoji": "🚚", "Position": [0, 0], "Size": 0}]}]})",
         "Size"},
    };
    for (const auto& c : cases) {
        try {
            QMX::Core::ParseLoadingSplashes(c.json, "Splashes.json");
            // Reached when the parser accepts bad input. It records a failure without throwing, so
            // the remaining rows still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::exception& e) {
            const std::string message = e.what();
            // Both parts are needed: the name passed in tells which file is wrong, the field tells
            // where.
            EXPECT_NE(message.find("Splashes.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

TEST(LoadingSplashes, TheLoadingScreenShowsOneOfItsPicturesAndPicksAgainEachTimeItComesUp)
{
    engine::FrameClock clock;
    engine::Localization texts;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    QMX::Core::DeviceInfo device;
    device.SystemMemoryMb = 16000;
    device.ProcessorCount = 8;
    device.ProcessorFrequencyMhz = 3000;
    QMX::Core::LoadingScreenSystem system{clock, device, [](int, int max) { return max - 1; }};
    texts.LoadFromAssets(kAssets);
    // The second value is the seed for picking pictures.
    QMX::Core::LoadingScreenLook look{QMX::Core::ReadLoadingSplashes(kAssets), 11};
    const std::size_t count = look.Splashes.size();
    // The console is passed as null, which the builder accepts.
    auto& view = QMX::Core::BuildLoadingScreen(scenes.CreateScene("Bootstrap"), system, clock, nullptr, texts, look);
    scenes.Update();
    engine::SceneObject* screen = view.Object().FindChild("LoadingScreen");
    ASSERT_NE(screen, nullptr);
    auto* selector = screen->FindChild("Splash")->GetComponent<LoadingSplashSelectorUI>();
    ASSERT_TRUE(selector->Current().has_value()) << "a picture from the first frame";
    std::set<std::size_t> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(*selector->Current());
        // Current() holds an index into Splashes(), so the drawn parts can be compared with the
        // very picture that was picked.
        const auto& splash = selector->Splashes()[*selector->Current()];
        EXPECT_EQ(screen->FindChild("Splash")->GetComponent<engine::Image>()->GetColor(), splash.Background);
        // Piece objects are named from 1 while the list starts at 0, so Piece1 shows Pieces[0].
        EXPECT_EQ(screen->FindChild("Splash/Piece1")->GetComponent<engine::Text>()->GetText(), splash.Pieces[0].Emoji);
        // Switching the screen off and on stands for a new loading. No update follows, so the next
        // round reads a picture picked and drawn by the activation itself.
        screen->SetActive(false);
        scenes.EndOfFrame();
        screen->SetActive(true);
    }
    EXPECT_EQ(seen.size(), count) << "every picture comes up";
}

} // namespace
