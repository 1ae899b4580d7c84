/*
 * Tests the sound library and the system that plays from it. The library tests load the game's
 * assets or write a deliberately broken library to a temporary folder. The system tests use short
 * generated clips, feed in signals, settings changes and direct play calls, and move time with
 * Frame. They judge the result by the mixer's snapshot and volumes and by the number of active
 * voices. Music runs in the background, so voice counts are compared with one taken just before
 * the call.
 */
#include "ui/audio/AudioSystem.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/MapView.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "support/TestFolder.hpp"

using namespace QMX;
using namespace QMX::UI;

namespace {

// Built on first use and shared by the tests that need the game's assets.
const engine::AssetStore& GameAssets()
{
    static const engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    return assets;
}

/// One second of quiet tone at a low rate: cheap to hold, long enough to be heard playing.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds = 1.0, int rate = 1000)
{
    // Two floats for each frame: one second at a rate of 1000 makes 2000 values.
    std::vector<float> data(static_cast<size_t>(seconds * rate) * 2, 0.1f);
    return std::make_shared<engine::AudioClip>(name, rate, std::move(data));
}

// Gives every listed member a clip named after it, so a member added to the library is filled here
// without a change. The lines after the loop then replace what particular tests depend on.
AudioLibrary SmallLibrary()
{
    AudioLibrary library;
    for (const auto& m : AudioLibrary::Members())
        (library.*m.Field).Clip = Clip(std::string(m.Name));
    // Longer than the other clips and not a whole number of seconds, which lets the music test see
    // that the wait counts 95 whole seconds.
    library.BackgroundMusic1.Clip = Clip("BackgroundMusic1", 95.7);
    library.BackgroundMusic2.Clip = Clip("BackgroundMusic2", 95.7);
    library.Ambience1.Loop = library.Ambience2.Loop = true;
    for (int i = 0; i < 3; ++i) {
        SoundProperties tap;
        tap.Clip = Clip("Tap" + std::to_string(i));
        library.TapBoostCarSFXs.push_back(tap);
    }
    return library;
}

// Tests set State directly; the audio system reads it when the game-ready signal arrives.
struct FixedMapView final : QMX::Core::IMapViewState
{
    Core::MapViewState State = Core::MapViewState::Local;
    Core::MapViewState CurrentMapViewState() const override { return State; }
};

struct AudioFixture : ::testing::Test
{
    engine::AudioEngine engine{false};
    engine::SignalBus bus;
    engine::MemorySettingsStore store;
    Core::AudioSettings settings{store};
    FixedMapView world;
    engine::FrameClock clock;
    // A fixed seed makes the random picks and waits the same in each run.
    Core::RandomGenerator random{7};
    // Declared last, so it is destroyed first, while the engine, bus and settings it uses still
    // exist.
    std::unique_ptr<AudioSystem> audio;

    AudioFixture()
    {
        bus.Declare<Core::GameReadySignal>();
        bus.Declare<Core::MapViewChanged>();
        bus.Declare<QMX::Core::StartObjectDetailsViewSignal>();
        bus.Declare<QMX::Core::BuildingSelectionChangedSignal>();
        bus.Declare<QMX::Core::MinigameStateChangedSignal>();
        // Must come before the system is made, whose constructor throws std::logic_error on a
        // mixer without the snapshots.
        AudioSystem::ConfigureMixer(engine, GameAssets());
        audio = std::make_unique<AudioSystem>(engine, SmallLibrary(), bus, settings, world, clock, random);
    }

    // The clock moves first so that the system's tick sees the new time, and the engine then plays
    // on by the same step.
    void Frame(double dt = 1.0 / 60)
    {
        clock.Advance(dt);
        audio->Tick();
        engine.Update(static_cast<float>(dt));
    }
    // Runs whole frames of 1/60 s, rounded to the nearest count: 0.45 s becomes 27 frames.
    void Seconds(double s)
    {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i)
            Frame();
    }
    // Tells whether the sound is playing, as 0 or 1, and does not count overlapping plays; Playing
    // does that for the whole engine.
    size_t Voices(const SoundProperties& s) const { return s.Source && s.Source->IsPlaying() ? 1 : 0; }
    size_t Playing() const { return engine.ActiveVoices(); }
};

TEST(AudioLibrary, TheGameLibraryHasEveryMemberAndEveryClipDecodes)
{
    AudioLibrary library = AudioLibrary::Load(GameAssets());
    const auto all = library.AllSounds();
    EXPECT_EQ(all.size(), AudioLibrary::Members().size() + library.TapBoostCarSFXs.size());
    EXPECT_GE(library.TapBoostCarSFXs.size(), 2u);
    for (const SoundProperties* s : all) {
        ASSERT_TRUE(s->Clip);
        EXPECT_GT(s->Clip->Samples(), 0u) << s->Clip->Name();
        EXPECT_GT(s->Volume, 0.0f) << s->Clip->Name();
    }
    EXPECT_GE(library.BackgroundMusic1.Clip->Length(), 60.0f);
    EXPECT_GE(library.BackgroundMusic2.Clip->Length(), 60.0f);
    EXPECT_TRUE(library.Ambience1.Loop);
    EXPECT_TRUE(library.Ambience2.Loop);
    EXPECT_EQ(library.BackgroundMusic1.Output, "Music");
}

TEST(AudioLibrary, ABrokenLibraryNamesTheFileAndTheMember)
{
    qmxtest::TestFolder folder;
    const auto root = folder.Path();
    std::filesystem::create_directories(root / "Definitions/DefaultAudioLibrary");
    std::filesystem::create_directories(root / "Audio");
    std::filesystem::copy_file(GameAssets().Resolve("Audio/SFX/TabSelection.wav"), root / "Audio/a.wav");
    nlohmann::json doc;
    // One real clip serves every member, which makes the smallest library that still loads.
    for (const auto& m : AudioLibrary::Members())
        doc[std::string(m.Name)] = {{"Clip", "Audio/a.wav"}};
    doc["TapBoostCarSFXs"] = nlohmann::json::array({{{"Clip", "Audio/a.wav"}}, {{"Clip", "Audio/a.wav"}}});
    const auto write = [&](const nlohmann::json& d) {
        std::ofstream(root / "Definitions/DefaultAudioLibrary/DefaultAudioLibrary.json") << d.dump();
    };
    const engine::AssetStore assets(root);
    write(doc);
    // The unbroken library has to load first; otherwise the failures below could come from the
    // setup and not from the case.
    EXPECT_NO_THROW(AudioLibrary::Load(assets));

    // A null value removes the field, any other value replaces it. The cases are an absent member,
    // a clip that does not exist, a volume of 2 and a tap list with a single sound.
    struct Case
    {
        const char* field;
        nlohmann::json value;
    } const cases[] = {
        {"GoldCollectSFX", nullptr},
        {"GoldCollectSFX", {{"Clip", "Audio/missing.wav"}}},
        {"GoldCollectSFX", {{"Clip", "Audio/a.wav"}, {"Volume", 2}}},
        {"TapBoostCarSFXs", nlohmann::json::array({{{"Clip", "Audio/a.wav"}}})},
    };
    for (const auto& c : cases) {
        // Each case breaks a new copy, so the faults do not add up.
        nlohmann::json broken = doc;
        if (c.value.is_null())
            broken.erase(c.field);
        else
            broken[c.field] = c.value;
        write(broken);
        try {
            AudioLibrary::Load(assets);
            ADD_FAILURE() << c.field << " accepted";
        } catch (const engine::DefinitionError& ex) {
            EXPECT_EQ(ex.File(), "Definitions/DefaultAudioLibrary/DefaultAudioLibrary.json");
            // Searches for the name inside the reported field, as the field may hold a longer path
            // to the faulty value.
            EXPECT_NE(ex.Field().find(c.field), std::string::npos) << ex.what();
        }
    }
}

TEST(AudioSystemVolumes, SettingsLevelsBecomeDecibels)
{
    // The level becomes 20 times its base-10 logarithm: 0.1 gives -20 and 0.5 about -6.02. Zero
    // has no logarithm and gets the floor of -80.
    struct Case
    {
        float level, db;
    } const cases[] = {{0, -80}, {1, 0}, {0.5f, -6.0206f}, {0.1f, -20}};
    for (const auto& c : cases)
        EXPECT_NEAR(AudioSystem::VolumeToDecibels(c.level), c.db, 1e-3) << c.level;
}

TEST_F(AudioFixture, VolumesGoToTheMixerAtGameReadyAndOnEveryChange)
{
    settings.SetMusicVolume(0);
    EXPECT_NEAR(*engine.Mixer().GetFloat("MusicVolume"), -80, 1e-4); // a change applies both at once
    bus.Fire(Core::GameReadySignal{});
    // Nothing has set the effects volume yet, so -6.02 dB shows the default level of 0.5.
    EXPECT_NEAR(*engine.Mixer().GetFloat("SFXVolume"), -6.0206, 1e-3);
    settings.SetSfxVolume(1);
    EXPECT_NEAR(*engine.Mixer().GetFloat("SFXVolume"), 0, 1e-4);
    settings.SetMusicVolume(0.5f);
    EXPECT_NEAR(*engine.Mixer().GetFloat("MusicVolume"), -6.0206, 1e-3);
}

TEST_F(AudioFixture, GameReadyPicksTheSnapshotOfTheMapViewAndStartsTheAmbience)
{
    // Changed after the system was built, so the view must be read when the signal arrives and not
    // at construction.
    world.State = Core::MapViewState::Global;
    EXPECT_FALSE(audio->Library().Ambience1.Source->IsPlaying());
    bus.Fire(Core::GameReadySignal{});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "GlobalViewVolume");
    EXPECT_TRUE(audio->Library().Ambience1.Source->IsPlaying());
    EXPECT_TRUE(audio->Library().Ambience2.Source->IsPlaying());
    // Three times the length of the one-second clip, which a sound that does not loop would not
    // survive.
    Seconds(3); // loops run on
    EXPECT_TRUE(audio->Library().Ambience1.Source->IsPlaying());
}

TEST_F(AudioFixture, SnapshotsFollowTheMapViewAndMinigames)
{
    bus.Fire(Core::MapViewChanged{Core::MapViewState::Global});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "GlobalViewVolume");
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "MinigameVolume");
    EXPECT_TRUE(audio->IsMinigameActive());
    // A change of state in the middle of a minigame must not bring the normal snapshot back.
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::GameScreenshot});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "MinigameVolume");
    // Ending a minigame on the strategic map leaves the default snapshot until the next map-view change.
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameEnds});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "DefaultVolume");
    EXPECT_FALSE(audio->IsMinigameActive());
    bus.Fire(Core::MapViewChanged{Core::MapViewState::Global});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "GlobalViewVolume");
    bus.Fire(Core::MapViewChanged{Core::MapViewState::Local});
    EXPECT_EQ(engine.Mixer().CurrentSnapshot(), "DefaultVolume");
}

TEST_F(AudioFixture, MusicStartsInTheFirstFrameAndTheNextTrackWaitsLengthPlusSilence)
{
    auto playingTrack = [&] {
        return audio->Library().BackgroundMusic1.Source->IsPlaying() ||
               audio->Library().BackgroundMusic2.Source->IsPlaying();
    };
    Frame();
    EXPECT_TRUE(audio->IsMusicPlaying());
    EXPECT_TRUE(playingTrack());
    // 95 whole seconds of track and 300 to 600 s of silence.
    EXPECT_GE(audio->MusicWaitLeft(), 395.0);
    EXPECT_LE(audio->MusicWaitLeft(), 695.0);
    // The 95.7 s track has ended by now, yet IsMusicPlaying stays true: it covers the track and
    // the silence after it.
    Seconds(100);
    EXPECT_FALSE(playingTrack());
    EXPECT_TRUE(audio->IsMusicPlaying());
    const double left = audio->MusicWaitLeft();
    // The limit of 700 s is longer than the longest possible wait of 695 s, so the loop ends even
    // if the wait never does.
    for (int i = 0; i < 60 * 700 && audio->IsMusicPlaying(); ++i)
        Frame();
    // left was read before the loop; after 100 s at most 695 - 100 = 595 s can remain.
    EXPECT_NEAR(left, 0, 605);
    // The wait ran out in the last frame of the loop, and the next track may need one more to
    // start.
    Frame();
    EXPECT_TRUE(playingTrack());
}

TEST_F(AudioFixture, TwoCrateCollisions50msApartGiveOneSound)
{
    // The crate timers advance only during a minigame, so without this signal and the second after
    // it the first collision would be silent.
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    Frame(1.0);
    const auto& crate = audio->Library().CrateCollidingSFX;
    audio->PlayCrateCollidingSFX();
    EXPECT_EQ(Voices(crate), 1u);
    EXPECT_EQ(audio->CrateCollidingTouches(), 1);
    const size_t voices = Playing();
    Frame(0.05);
    audio->PlayCrateCollidingSFX();
    EXPECT_EQ(Playing(), voices);
    // A collision within the cooldown is dropped whole: it makes no sound and does not count as a
    // touch.
    EXPECT_EQ(audio->CrateCollidingTouches(), 1);
    Frame(0.3); // past the cooldown and its random extra of at most 0.24 s
    audio->PlayCrateCollidingSFX();
    // One voice more, because the first one-second clip is still sounding after 0.35 s.
    EXPECT_EQ(Playing(), voices + 1);
}

TEST_F(AudioFixture, RecentTouchesNeverPassSixAndSilenceCollisionsAboveFive)
{
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    int most = 0;
    // A collision in every frame for 20 s, far denser than the cooldown lets through.
    for (int i = 0; i < 60 * 20; ++i) {
        const int before = audio->CrateCollidingTouches();
        audio->PlayCrateCollidingSFX();
        // With five touches a collision still counts and makes six; from six on it is ignored
        // until the count decays, so six is the peak.
        if (before > 5) {
            EXPECT_EQ(audio->CrateCollidingTouches(), before);
        }
        most = std::max(most, audio->CrateCollidingTouches());
        Frame();
    }
    EXPECT_LE(most, 6);
    // Shows that touches do build up; if they never did, the upper limit would hold without
    // meaning anything.
    EXPECT_GE(most, 2);
}

TEST_F(AudioFixture, TouchDecayCounterStartsAgainFromZeroAfterItsStep)
{
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    Frame(1.0);
    audio->PlayCrateCollidingSFX();
    ASSERT_EQ(audio->CrateCollidingTouches(), 1);
    Frame(0.2);
    Frame(0.2); // 0.4 s: one touch off
    ASSERT_EQ(audio->CrateCollidingTouches(), 0);
    audio->PlayCrateCollidingSFX();
    ASSERT_EQ(audio->CrateCollidingTouches(), 1);
    // A counter set back to its threshold instead of 0 would take this touch off in the very next frame.
    Frame(0.02);
    EXPECT_EQ(audio->CrateCollidingTouches(), 1);
    // Now 0.32 s after the second touch, enough for the counter to reach its step from zero.
    Frame(0.3);
    EXPECT_EQ(audio->CrateCollidingTouches(), 0);
}

TEST_F(AudioFixture, CrateTimersStandStillWithoutAMinigame)
{
    Seconds(2);
    audio->PlayCrateCollidingSFX(); // the timers start at 0 and never advanced
    EXPECT_EQ(audio->CrateCollidingTouches(), 0);
    audio->PlayCratePickupSFX();
    // A pickup plays one of two sounds at random, so the two are added together.
    EXPECT_EQ(Voices(audio->Library().CrateSinglePickUp1SFX) + Voices(audio->Library().CrateSinglePickUp2SFX), 0u);
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    Frame(0.31);
    audio->PlayCratePickupSFX();
    EXPECT_EQ(Voices(audio->Library().CrateSinglePickUp1SFX) + Voices(audio->Library().CrateSinglePickUp2SFX), 1u);
    const size_t voices = Playing();
    Frame(0.1);
    audio->PlayCratePickupSFX(); // 0.1 s after the last: silent
    EXPECT_EQ(Playing(), voices);
}

TEST_F(AudioFixture, SignalsAnsweredWithTheTabSound)
{
    // The signals carry references to scene objects, so a real scene is needed behind them.
    engine::SceneManager scenes;
    scenes.CreateScene("S");
    engine::SceneObject& building = scenes.CreateObject("Building");
    const auto& tab = audio->Library().TabSelectionSFX;
    // The signal without an object must stay silent; the next one, which names the building, plays
    // the tab sound.
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{});
    EXPECT_EQ(Voices(tab), 0u);
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(building), std::nullopt}});
    EXPECT_EQ(Voices(tab), 1u);
    // Lets the one-second clip run out, so the checks below see only the sounds of the selection
    // signals.
    Seconds(2);
    auto& card = building.AddComponent<engine::Component>();
    // The flag decides: the signal with false is silent, the one with true plays the tab sound.
    bus.Fire(QMX::Core::BuildingSelectionChangedSignal{engine::Ref<engine::Component>(card), false});
    EXPECT_EQ(Voices(tab), 0u);
    bus.Fire(QMX::Core::BuildingSelectionChangedSignal{engine::Ref<engine::Component>(card), true});
    EXPECT_EQ(Voices(tab), 1u);
}

TEST_F(AudioFixture, BoxRewardAndMinigameSoundsByKind)
{
    using T = Core::DropStashType;
    AudioLibrary& l = audio->Library();
    // A null sound marks a kind that must stay silent.
    struct Case
    {
        T type;
        const SoundProperties* sound;
    } const boxes[] = {
        {T::TierUpStash, &l.DropStashOpenEpicSFX},
        {T::StandardProductOrderStash, &l.DropStashOpenCommonSFX},
        {T::TutorialStash, &l.DropStashOpenCommonSFX},
        {T::ResourceCollectionCommonStash, &l.DropStashOpenCommonSFX},
        {T::LevelUpStash, &l.DropStashOpenRareSFX},
        {T::GreaterProductOrderStash, &l.DropStashOpenRareSFX},
        {T::ResourceCollectionRareStash, &l.DropStashOpenRareSFX},
        {T::DailyStash, &l.DropStashOpenRareSFX},
        {T::MinorTaskRewardBox, nullptr},
        {T::MajorTaskRewardBox, nullptr},
    };
    for (const auto& c : boxes) {
        // The previous one-second clip ends in this pause, so base holds just the lasting voices.
        // The 22 cases of the three tables take 33 s in all, well within the 95.7 s music track,
        // so the music does not end and upset a count.
        Seconds(1.5);
        const size_t base = Playing(); // the music runs on
        audio->PlayDropStashOpenSfx(c.type);
        // The total shows that exactly one sound started, and the check after it shows which one.
        EXPECT_EQ(Playing(), base + (c.sound ? 1u : 0u)) << static_cast<int>(c.type);
        if (c.sound) {
            EXPECT_EQ(Voices(*c.sound), 1u) << static_cast<int>(c.type);
        }
    }
    struct Reward
    {
        RewardSoundKind kind;
        const SoundProperties* sound;
    } const rewards[] = {{RewardSoundKind::Effect, &l.StashItemCommonSFX},
                         {RewardSoundKind::DropStash, &l.StashItemSpecialSFX},
                         {RewardSoundKind::DropStashPackage, &l.StashItemSpecialSFX},
                         {RewardSoundKind::PremiumItem, &l.StashItemRareSFX},
                         {RewardSoundKind::Other, nullptr},
                         {RewardSoundKind::None, nullptr}};
    for (const auto& c : rewards) {
        Seconds(1.5);
        const size_t base = Playing();
        audio->PlayRewardCollectSfx(c.kind);
        EXPECT_EQ(Playing(), base + (c.sound ? 1u : 0u));
        if (c.sound) {
            EXPECT_EQ(Voices(*c.sound), 1u);
        }
    }
    struct Game
    {
        QMX::Core::MinigameType type;
        const SoundProperties* sound;
    } const games[] = {{QMX::Core::MinigameType::VegetableFarm, &l.FarmAmbience},
                       {QMX::Core::MinigameType::CropFarm, &l.FarmAmbience},
                       {QMX::Core::MinigameType::Mine, &l.MineAmbience},
                       {QMX::Core::MinigameType::WarehouseUnloading, &l.WarehouseAmbience},
                       {QMX::Core::MinigameType::SkipMinigame, &l.MinigameSkipSFX},
                       {QMX::Core::MinigameType::Workshop, nullptr}};
    for (const auto& c : games) {
        Seconds(1.5);
        const size_t base = Playing();
        // Needs no signal that a minigame has started, unlike the crate sounds.
        audio->PlayMinigameAmbience(c.type);
        EXPECT_EQ(Playing(), base + (c.sound ? 1u : 0u));
        if (c.sound) {
            EXPECT_EQ(Voices(*c.sound), 1u);
        }
    }
}

TEST_F(AudioFixture, PlaysOverlapAndTheDelayedCoinSoundPlaysTwice)
{
    // Taken before base, or the music's own start would be counted as one of the plays.
    Frame(); // music starts
    const size_t base = Playing();
    audio->PlayConfirmButtonSfx();
    audio->PlayConfirmButtonSfx();
    EXPECT_EQ(Playing(), base + 2); // a play never cuts an earlier one
    Seconds(1.5);
    const size_t quiet = Playing();
    // The first play is due at 0.5 s and the second 0.25 s later, at 0.75 s. The checks at 0.45,
    // 0.55 and 0.80 s therefore find none, one and two extra voices, the first clip still sounding
    // when the second starts.
    audio->PlayDelayedCurrencyCollectSfx(0.5f, 0.25f);
    Seconds(0.45);
    EXPECT_EQ(Playing(), quiet);
    Seconds(0.1);
    EXPECT_EQ(Playing(), quiet + 1);
    Seconds(0.25);
    EXPECT_EQ(Playing(), quiet + 2);
    Seconds(0.5);
    EXPECT_EQ(Voices(audio->Library().GoldCollectSFX), 1u); // no third play
}

TEST_F(AudioFixture, TapBoostPicksEveryListedSound)
{
    std::set<const SoundProperties*> heard;
    // Sixty picks among three sounds leave next to no chance of missing one. At 1.5 s each they
    // take 90 s, and the pause also ends the previous sound, so each round hears just its own
    // pick.
    for (int i = 0; i < 60; ++i) {
        Seconds(1.5);
        audio->PlayTapBoostCarSfx();
        for (const auto& tap : audio->Library().TapBoostCarSFXs)
            if (Voices(tap)) heard.insert(&tap);
    }
    EXPECT_EQ(heard.size(), audio->Library().TapBoostCarSFXs.size());
}

// The library is complete and ConfigureMixer is left out, so the missing snapshots are the reason
// for the refusal.
TEST(AudioSystemMixer, AMixerWithoutTheSnapshotsIsRefused)
{
    engine::AudioEngine engine{false};
    engine::SignalBus bus;
    engine::MemorySettingsStore store;
    Core::AudioSettings settings{store};
    FixedMapView world;
    engine::FrameClock clock;
    Core::RandomGenerator random{1};
    EXPECT_THROW(AudioSystem(engine, SmallLibrary(), bus, settings, world, clock, random), std::logic_error);
}

} // namespace
