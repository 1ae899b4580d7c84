/*
 * Opens the settings window in a scene and drives its sliders, toggles, dropdowns and close button
 * the way a player would. The fixture builds the services in memory, hands them to the window, and
 * steps clock, scenes and UI by hand, so waiting times are counted in frames. A test calls Open()
 * first, since the row helpers look controls up by path under the opened window. Results are then
 * read from the key-value store, the settings objects, the signal counter or the rendered pixels.
 */
#include "core/settings/SettingsWindow.hpp"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/config/LocaleConfig.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "ui/widgets/Dropdown.hpp"

namespace {

using namespace QMX::Core;
using QMX::UI::DorVaneDropdown;

// Members that take others by reference come after them: audio and video need store, and video
// needs graphics. The two configs are pointers because they can be built only once SetUp has
// loaded the texts and declared the signal.
struct Window : ::testing::Test
{
    engine::FrameClock clock;
    engine::MemorySettingsStore store;
    engine::Localization texts;
    engine::SignalBus bus;
    GraphicsSettings graphics;
    AudioSettings audio{store};
    VideoSettings video{store, graphics};
    std::unique_ptr<LocaleConfig> locale;
    std::unique_ptr<GameUnitsConfig> units;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    engine::SceneObject* window = nullptr;
    int localeChanges = 0;
    engine::Subscription localeSub;

    // The order matters: the signal is declared before the subscription, and units is built from a
    // locale that has already been initialized, because the first choice of units depends on the
    // language.
    void SetUp() override
    {
        engine::Screen::SetSize(640, 360);
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        bus.Declare<OnLocaleChangedSignal>(true);
        localeSub = bus.Subscribe<OnLocaleChangedSignal>([this](const OnLocaleChangedSignal&) { ++localeChanges; });
        locale = std::make_unique<LocaleConfig>(store, texts, bus, SystemLanguage::English);
        locale->Initialize();
        units = std::make_unique<GameUnitsConfig>(store, *locale);
        units->Initialize();
        // Drops any signal counted during initialization, so the tests see just the switches they
        // cause themselves.
        localeChanges = 0;
    }
    // Unloads the scenes while the services that the window points to still exist.
    void TearDown() override { scenes.UnloadAll(); }
    // The services must outlive the window, as it receives their addresses. One frame runs at the
    // end so that tests start from an updated window.
    void Open()
    {
        SettingsWindowServices s{&audio, &video, locale.get(), units.get(), &clock, &texts};
        s.Dropdown = QMX::UI::SettingsRowDropdown;
        window = &OpenSettingsWindow(scenes.CreateScene("MainScene"), s);
        Frame();
    }
    // Advances the clock before the updates so that timers see the new time. EndOfFrame comes
    // last, after scene and UI have had their turn. The default step is a sixtieth of a second, so
    // 30 calls make half a second.
    void Frame(double dt = 1.0 / 60)
    {
        clock.Advance(dt);
        scenes.Update();
        scenes.LateUpdate();
        ui.Update(static_cast<float>(dt));
        scenes.EndOfFrame();
    }
    // The row must exist and hold a slider, since the lookup is dereferenced directly. "Music"
    // resolves to "Panel/Music/Slider".
    engine::Slider& SliderOf(const char* row)
    {
        return *window->FindChild(std::string("Panel/") + row + "/Slider")->GetComponent<engine::Slider>();
    }
    DorVaneDropdown& DropdownOf(const char* row)
    {
        return *window->FindChild(std::string("Panel/") + row + "/Dropdown")->GetComponent<DorVaneDropdown>();
    }
    // Goes through the dropdown's own pointer handler with default event data, so opening takes
    // the same path as a click.
    static void OpenList(DorVaneDropdown& d)
    {
        engine::PointerEventData press;
        d.OnPointerUp(press);
    }
    /// The row's button, as a press on it.
    static void Choose(DorVaneDropdown& d, size_t row) { d.SpawnedItems().at(row)->ItemButton()->OnClick.Invoke(); }
    // The value identifies an option and does not depend on the language, such as "Metric"; Label
    // gives the translated text shown for it.
    static const std::string& Value(DorVaneDropdown& d, size_t row)
    {
        return d.SpawnedItems().at(row)->DropdownData()->OptionValue();
    }
    static const std::string& Label(DorVaneDropdown& d, size_t row)
    {
        return d.SpawnedItems().at(row)->DropdownData()->OptionLabel();
    }
};

TEST_F(Window, FreshInstallShowsHalfVolumesAndWritesNothing)
{
    Open();
    EXPECT_FLOAT_EQ(SliderOf("Music").Value(), 0.5f);
    EXPECT_FLOAT_EQ(SliderOf("Sound").Value(), 0.5f);
    // Filling the controls with defaults must not pass through the code that stores a player's
    // change, or a fresh install would look configured.
    for (const char* key : {"music volume", "sfx volume", "music toggle", "sfx toggle", "video_quality", "smoothness"})
        EXPECT_FALSE(store.HasKey(key)) << key;
}

TEST_F(Window, MusicSliderStoresAndRaisesOnlyMusicChanged)
{
    Open();
    int music = 0, sfx = 0;
    auto a = audio.MusicChanged().Subscribe([&] { ++music; });
    auto b = audio.SfxChanged().Subscribe([&] { ++sfx; });
    SliderOf("Music").SetValue(0.2f);
    // The fallback of -1 lies outside the volume range, so a missing key cannot pass for a stored
    // value.
    EXPECT_FLOAT_EQ(store.GetFloat("music volume", -1), 0.2f);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sfx, 0);
    // The toggle shares its event with the volume of the same row, so switching sound off is what
    // brings the sfx count to 1.
    window->FindChild("Panel/Sound/Toggle")->GetComponent<engine::Toggle>()->SetIsOn(false);
    EXPECT_EQ(store.GetInt("sfx toggle", -1), 0);
    EXPECT_EQ(sfx, 1);
}

TEST_F(Window, UnitsOfferMetricThenImperialAndStoreTheChoice)
{
    Open();
    DorVaneDropdown& d = DropdownOf("Units");
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(d.SpawnedItems().size(), 2u);
    EXPECT_EQ(Value(d, 0), "Metric");
    // Compared with a lookup rather than a literal, so rewording the translation does not break
    // the test.
    EXPECT_EQ(Label(d, 1), texts.Get("QMXLang", "UnitsTypeNameImperial"));
    Choose(d, 1);
    EXPECT_EQ(units->SelectedUnitsType(), GameUnitsType::Imperial);
    EXPECT_EQ(store.GetInt("SelectedGameUnitsKey", -1), 1);
}

TEST_F(Window, LanguageSwitchesOnlyOnAnotherChoice)
{
    Open();
    DorVaneDropdown& d = DropdownOf("Language");
    EXPECT_EQ(d.SelectedItem()->OptionValue(), "English");
    OpenList(d);
    EXPECT_TRUE(d.Content()->IsOpen());
    EXPECT_EQ(localeChanges, 0) << "opening switches nothing";
    Choose(d, 1); // English again
    // Picking the current language closes the list like any other choice but raises no signal.
    EXPECT_EQ(localeChanges, 0);
    EXPECT_FALSE(d.Content()->IsOpen());
    OpenList(d);
    Choose(d, 0); // German
    EXPECT_EQ(localeChanges, 1);
    // The store holds the number of the language enum, not the row index.
    EXPECT_EQ(store.GetInt("SelectedLocaleKey", -1), static_cast<int>(SystemLanguage::German));
    EXPECT_FALSE(d.Content()->IsOpen());
}

TEST_F(Window, TheOpenWindowSpeaksTheChosenLanguageAtOnce)
{
    // Supplies the German wording that the checks below spell out, so they do not hang on the text
    // in the asset folder.
    for (const auto& [key, text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"SettingsTitle", "Einstellungen"},
                                                                    {"SettingsMusic", "Musik"},
                                                                    {"SettingsClose", "Schließen"},
                                                                    {"UnitsTypeNameMetric", "Metrisch"},
                                                                    {"UnitsTypeNameImperial", "Angloamerikanisch"},
                                                                    {"GraphicsQualityVeryLow", "Sehr niedrig"},
                                                                    {"GraphicsQualityLow", "Niedrig"},
                                                                    {"GraphicsQualityMedium", "Mittel"},
                                                                    {"GraphicsQualityHigh", "Hoch"},
                                                                    {"GraphicsQualityVeryHigh", "Sehr hoch"}})
        texts.AddEntry("de", "QMXLang", key, text);
    Open();
    const auto label = [&](const char* path) {
        return window->FindChild(path)->GetComponent<engine::Text>()->GetText();
    };
    // A copy taken before the switch, needed for the comparison after switching back.
    const std::string englishTitle = label("Panel/Title");
    Choose(DropdownOf("Language"), 0); // German
    // The icon is not part of the translated entry, so relabelling has to put it back in front of
    // the new text.
    EXPECT_EQ(label("Panel/Title"), "⚙️ Einstellungen");
    EXPECT_EQ(label("Panel/Music/Label"), "🎵 Musik");
    EXPECT_EQ(label("Panel/Close/Label"), "Schließen");
    EXPECT_EQ(label("Panel/Quality/Value"),
              texts.Get("QMXLang", VideoSettings::QualityTypeToTranslatedString(video.Quality())));
    // Asks for German by name. The check above would also hold if both label and lookup had stayed
    // English; this one would not.
    EXPECT_EQ(texts.TryGetExact("de", "QMXLang", VideoSettings::QualityTypeToTranslatedString(video.Quality())),
              label("Panel/Quality/Value"));
    // Checks the option's data first and then the text object in the list, as both have to be
    // refreshed.
    EXPECT_EQ(Label(DropdownOf("Units"), 0), "Metrisch");
    EXPECT_EQ(label("Panel/Units/Dropdown/List/Item0/Label"), "Metrisch");
    // The field text expected next depends on this starting choice, so the test stops here if it
    // differs.
    ASSERT_EQ(units->SelectedUnitsType(), GameUnitsType::Imperial) << "an English first start";
    EXPECT_EQ(label("Panel/Units/Dropdown/Label"), "Angloamerikanisch") << "the selected option in the field too";
    EXPECT_EQ(label("Panel/Language/Dropdown/Label"), "Deutsch");
    Choose(DropdownOf("Language"), 1); // English again
    EXPECT_EQ(label("Panel/Title"), englishTitle);
}

// A quality move waits for the slider to rest, while smoothness is applied within the call. The
// first 15 frames take 0.25 s, which is too short for the move to 1 to be applied.
TEST_F(Window, QualityAppliesHalfASecondAfterTheLastMoveAndSmoothnessAtOnce)
{
    Open();
    SliderOf("Quality").SetValue(1);
    for (int i = 0; i < 15; ++i)
        Frame();
    SliderOf("Quality").SetValue(3);
    // Another 24 frames make 0.4 s since the second move but 0.65 s since the first. Quality is
    // still unchanged, which proves that the second move restarted the wait.
    for (int i = 0; i < 24; ++i)
        Frame();
    EXPECT_EQ(video.Quality(), QmxVideoQuality::VeryLow) << "still waiting";
    // Twelve more frames bring the wait to 0.6 s, past the half second, and the last position, 3,
    // is applied as High.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(video.Quality(), QmxVideoQuality::High);
    EXPECT_EQ(store.GetInt("video_quality", -1), 3);
    SliderOf("Smoothness").SetValue(1);
    EXPECT_EQ(video.Smoothness(), SmoothnessPreference::Medium45);
    EXPECT_EQ(graphics.TargetFrameRate, 45);
}

TEST_F(Window, ClosingAppliesAPendingQualityAndDestroysTheWindow)
{
    Open();
    SliderOf("Quality").SetValue(4);
    window->FindChild("Panel/Close")->GetComponent<engine::Button>()->OnClick.Invoke();
    // One frame is far shorter than the half-second wait, so the quality checked below can only
    // come from closing. The window is looked up after this frame, when its removal has taken
    // effect.
    Frame();
    EXPECT_EQ(video.Quality(), QmxVideoQuality::VeryHigh);
    EXPECT_EQ(scenes.Find("SettingsWindow"), nullptr);
}

TEST_F(Window, HeadlessFrameShowsTheWindow)
{
    Open();
    auto device = engine::RenderDevice::CreateOffscreen(640, 360);
    ui.Render(*device);
    // Screenshots are written only if the variable names a folder; the checks do not depend on
    // them.
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOTS"))
        device->SavePng(std::filesystem::path(keep) / "settings-closed.png");
    OpenList(DropdownOf("Language"));
    for (int i = 0; i < 20; ++i)
        Frame(); // the list winds open
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    auto at = [&](int x, int y) {
        // Pixels are packed row by row, three values each, in an image 640 wide. Pixel (150, 60)
        // therefore starts at (60 * 640 + 150) * 3 = 115650.
        const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const auto panel = at(150, 60);
    // The expected red value is 35, and the tolerance accepts 15 to 55.
    EXPECT_NEAR(panel[0], int(0.14f * 255), 20) << "the panel";
    int heading = 0;
    for (int x = 240; x < 400; ++x) {
        // The row works out to 180 - 560 * 0.25 = 40. Along it, pixels with strong red, fairly
        // strong green and little blue count as lettering; six of the 160 are enough, so the exact
        // glyph shapes do not matter.
        const auto p = at(x, static_cast<int>(180 - (650 - 90) * 0.25f));
        heading += p[0] > 200 && p[1] > 140 && p[2] < 120;
    }
    EXPECT_GT(heading, 5) << "the title is written";
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOTS"))
        device->SavePng(std::filesystem::path(keep) / "settings.png");
}

} // namespace
