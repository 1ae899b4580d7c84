/*
 * Checks how video and audio settings turn a choice into stored keys, values in the shared
 * graphics object and change events. The video tests build their settings on a fixture with an
 * in-memory store, a console and a captured log, on a screen of fixed size and density. Choices
 * arrive through setters, stored keys at Start, or console commands, and the results are read back
 * from the graphics object. The audio test stands apart and needs just a store.
 */
#include <gtest/gtest.h>

#include "core/crash/ExceptionHandler.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Screen.hpp"
#include "engine/settings/SettingsStore.hpp"

namespace {

using QMX::Core::QmxVideoQuality;
using QMX::Core::SmoothnessPreference;
using QMX::Core::VideoSettings;

// The screen size and dpi are set through static calls, so they are set anew before each test; the
// expected render scales are derived from 1440 rows and 96 dpi.
struct Video : ::testing::Test
{
    engine::MemorySettingsStore store;
    QMX::Core::GraphicsSettings graphics;
    engine::ConsoleRegistry console;
    engine::ScopedMemorySink log;
    void SetUp() override
    {
        engine::Screen::SetSize(2560, 1440);
        engine::Screen::SetDpi(96);
    }
};

TEST_F(Video, QualityIsStoredAndSetsTheRenderScale)
{
    VideoSettings video(store, graphics);
    std::vector<std::pair<QmxVideoQuality, QmxVideoQuality>> changes;
    // The event belongs to the class and not to one instance, so it is subscribed to without the
    // object.
    auto sub = VideoSettings::Changed().Subscribe(
        [&](const auto& args) { changes.emplace_back(args.PreviousValue, args.CurrentValue); });
    video.SetQuality(QmxVideoQuality::High);
    EXPECT_EQ(store.GetInt("video_quality", -1), 3);
    EXPECT_EQ(graphics.QualityLevel, 3);
    EXPECT_FLOAT_EQ(graphics.RenderScale, 0.75f) << "270 dpi on a 96 dpi screen is clamped to 0.75";
    video.SetQuality(QmxVideoQuality::VeryLow);
    // The lower bound depends on the screen height: 440 / 1440 is about 0.306.
    EXPECT_NEAR(graphics.RenderScale, 440.0f / 1440.0f, 1e-6) << "never below 440 rendered rows";
    EXPECT_TRUE(log->Contains("Clamping render scale to"));
    // Setting the same quality again still raises the event, which is why three changes are
    // expected and the last one has equal old and new values.
    video.SetQuality(QmxVideoQuality::VeryLow);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], std::make_pair(QmxVideoQuality::VeryLow, QmxVideoQuality::High));
    EXPECT_EQ(changes[2], std::make_pair(QmxVideoQuality::VeryLow, QmxVideoQuality::VeryLow));
}

TEST_F(Video, SmoothnessSetsTheFrameRate)
{
    VideoSettings video(store, graphics);
    // Must be set before the loop, because Uncapped takes its frame rate from the screen.
    graphics.ScreenRefreshRate = 144;
    struct Case
    {
        SmoothnessPreference s;
        int fps;
    };
    // Undefined falls back to 30 frames but is stored under its own number, so the stored
    // preference and the applied rate can differ.
    for (const Case c : {Case{SmoothnessPreference::Low30, 30}, Case{SmoothnessPreference::Medium45, 45},
                         Case{SmoothnessPreference::High60, 60}, Case{SmoothnessPreference::Uncapped, 144},
                         Case{SmoothnessPreference::Undefined, 30}}) {
        video.SetSmoothness(c.s);
        EXPECT_EQ(graphics.TargetFrameRate, c.fps);
        EXPECT_EQ(store.GetInt("smoothness", -1), static_cast<int>(c.s));
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "Adjusting FPS to 144"));
}

// Without the done flag, Start leaves quality at its default and writes no quality key. With the
// flag and stored choices present, it applies them. It also accepts a null console.
TEST_F(Video, StartRestoresTheBenchmarksChoiceOnly)
{
    {
        VideoSettings fresh(store, graphics);
        fresh.Start(nullptr);
        EXPECT_EQ(fresh.Quality(), QmxVideoQuality::VeryLow) << "nothing applied before the benchmark";
        EXPECT_EQ(store.GetInt("video_quality", -1), -1);
    }
    // The stored 2 comes back as Medium and the stored 3 as 60 frames per second. The keys have to
    // be in place before Start reads them.
    store.SetInt("video_quality", 2);
    store.SetInt("smoothness", 3);
    store.SetInt("video_autoassign_done", 1);
    VideoSettings video(store, graphics);
    video.Start(&console);
    EXPECT_EQ(video.Quality(), QmxVideoQuality::Medium);
    EXPECT_EQ(graphics.TargetFrameRate, 60);
}

TEST_F(Video, ConsoleCommandsCheckTheirArguments)
{
    VideoSettings video(store, graphics);
    // Start is given the console so that the commands below can be found.
    video.Start(&console);
    EXPECT_TRUE(console.Execute("quality 4").Ok);
    EXPECT_EQ(video.Quality(), QmxVideoQuality::VeryHigh);
    // A refused argument must leave the earlier setting in place, so VeryHigh is checked again.
    EXPECT_FALSE(console.Execute("quality 7").Ok);
    EXPECT_EQ(video.Quality(), QmxVideoQuality::VeryHigh);
    EXPECT_TRUE(console.Execute("fps 45").Ok);
    EXPECT_EQ(graphics.TargetFrameRate, 45);
    EXPECT_FALSE(console.Execute("fps 0").Ok);
    EXPECT_TRUE(console.Execute("renderscale 0.5").Ok);
    EXPECT_FLOAT_EQ(graphics.RenderScale, 0.5f);
    // 192 dpi on a 96 dpi screen would be a scale of 2, and it is clamped to 0.75. It also
    // replaces the 0.5 set directly before.
    EXPECT_TRUE(console.Execute("dpi 192").Ok);
    EXPECT_FLOAT_EQ(graphics.RenderScale, 0.75f);
    EXPECT_FALSE(console.Execute("dpi -1").Ok);
}

TEST_F(Video, PostProcessFollowsQualityAndItsCommands)
{
    VideoSettings video(store, graphics);
    // The handler receives the console itself; Start is not called in this test, so the commands
    // used below come from the handler.
    QMX::Core::CameraPostProcessQualityHandler camera(graphics, video, &console);
    EXPECT_FALSE(graphics.PostProcessing);
    video.SetQuality(QmxVideoQuality::High);
    EXPECT_TRUE(graphics.PostProcessing);
    EXPECT_TRUE(graphics.Antialiasing);
    // A command overrides what the quality level has switched on, without changing the level.
    EXPECT_TRUE(console.Execute("postprocess 0").Ok);
    EXPECT_FALSE(graphics.PostProcessing);
    EXPECT_TRUE(console.Execute("shadows 0").Ok);
    EXPECT_FALSE(graphics.Shadows);
    EXPECT_TRUE(console.Execute("shadows 1").Ok);
    EXPECT_TRUE(graphics.Shadows);
}

TEST_F(Video, HelpersFollowTheirTables)
{
    // Interpolates between the first two arguments: step 2 of 5 lies at 2 / (5 - 1), so 10 + 40 *
    // 0.5 = 30.
    EXPECT_FLOAT_EQ(VideoSettings::QualityLevelScaled(10, 50, 2, 5), 30);
    // A count of 1 is an edge case, since count - 1 would be zero; the expected result is 40,
    // neither of the two bounds.
    EXPECT_FLOAT_EQ(VideoSettings::QualityLevelScaled(10, 50, 0, 1), 40);
    EXPECT_EQ(VideoSettings::QualityTypeToTranslatedString(QmxVideoQuality::VeryHigh), "GraphicsQualityVeryHigh");
    EXPECT_THROW(VideoSettings::QualityTypeToTranslatedString(static_cast<QmxVideoQuality>(9)), std::invalid_argument);
    EXPECT_EQ(VideoSettings::QualityTagName(QmxVideoQuality::VeryLow), "very_low");
    // The first entry is given in portrait form. In the supported list it appears as 1920 by 1080
    // and at index 1, so entries are both turned to landscape and reordered.
    VideoSettings video(store, graphics, {{1080, 1920, 60}, {1280, 720, 60}, {2560, 1440, 144}});
    EXPECT_EQ(video.NativeResolution().Width, 2560);
    const auto list = video.SupportedResolutions();
    EXPECT_EQ(list[1].Width, 1920);
    EXPECT_EQ(list[1].Height, 1080);
    // A value outside the enum is rejected with an exception rather than mapped to some default
    // distance.
    EXPECT_THROW(video.AdjustShadowsToCameraState(static_cast<QMX::Core::MapViewState>(5)), std::invalid_argument);
    video.AdjustShadowsToCameraState(QMX::Core::MapViewState::Global);
    EXPECT_FLOAT_EQ(graphics.ShadowDistance, 3500);
}

// The second identical volume also counts, so two volume calls and one toggle make three music
// events and leave sfx at zero.
TEST(AudioSettings, DefaultsAndOneEventPerSet)
{
    engine::MemorySettingsStore store;
    QMX::Core::AudioSettings audio(store);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.SfxVolume(), 0.5f);
    EXPECT_TRUE(audio.MusicToggle());
    EXPECT_TRUE(audio.SfxToggle());
    int music = 0, sfx = 0;
    auto a = audio.MusicChanged().Subscribe([&] { ++music; });
    auto b = audio.SfxChanged().Subscribe([&] { ++sfx; });
    audio.SetMusicVolume(0.2f);
    audio.SetMusicVolume(0.2f);
    audio.SetMusicToggle(false);
    EXPECT_EQ(music, 3);
    EXPECT_EQ(sfx, 0);
    EXPECT_FLOAT_EQ(store.GetFloat("music volume", -1), 0.2f);
    EXPECT_EQ(store.GetInt("music toggle", -1), 0);
    // The value is limited before it is kept, so 7 reads back as 1, and the clamped call still
    // raises one event.
    audio.SetSfxVolume(7);
    EXPECT_FLOAT_EQ(audio.SfxVolume(), 1.0f) << "a volume stays within 0..1";
    EXPECT_EQ(sfx, 1);
}

} // namespace
