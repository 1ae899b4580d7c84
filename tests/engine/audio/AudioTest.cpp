/*
 * Checks the audio code from level conversion and mixer groups up to the mixed samples. Most tests
 * build an engine without a device and call Mix themselves, so they can compare exact output
 * frames; without a device, Update moves playback forward by the time passed in. Clips hold a
 * constant value or a known sine, which lets the expected sample be worked out by hand. One test
 * opens a real device path, and one mixes on a second thread while the players are being edited.
 */
#include "engine/audio/AudioEngine.hpp"
#include "support/TestFolder.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Stereo needs two values per frame, hence frames * 2. With a constant signal the output is simply
// the value times all gains.
std::shared_ptr<AudioClip> Constant(float value, int frames, int rate = AudioEngine::kRate)
{
    return std::make_shared<AudioClip>("c", rate, std::vector<float>(static_cast<std::size_t>(frames) * 2, value));
}

/// A 16-bit mono WAV of `frames` samples at 22,050 Hz.
std::filesystem::path WriteWav(const qmxtest::TestFolder& folder, int frames)
{
    const auto path = folder / "test.wav";
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the bytes in the machine's own order, which matches the WAV format on
    // little-endian machines.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 36 bytes of remaining headers plus 2 bytes per
    // sample.
    u32(36 + frames * 2);
    f.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, 22,050 samples a second, 44,100 bytes a
    // second, 2 bytes per frame, 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(frames * 2);
    for (int i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    return path;
}

} // namespace

TEST(Audio, LevelsToDecibels)
{
    struct Case
    {
        // The conversion is 20 * log10(level), so 0.5 gives about -6.02. It stops at -80: a level
        // of 0.00001 would be -100, and 0 would have no logarithm.
        float level, db;
    } const cases[] = {{0, -80}, {1, 0}, {0.5f, -6.0206f}, {0.1f, -20}, {0.00001f, -80}};
    for (auto const& c : cases)
        EXPECT_NEAR(LevelToDecibels(c.level), c.db, 1e-3f) << c.level;
    // The floor of -80 means true silence, not the tiny gain of 0.0001 the formula would give.
    EXPECT_FLOAT_EQ(DecibelsToGain(-80), 0);
    EXPECT_NEAR(DecibelsToGain(-6.0206f), 0.5f, 1e-4f);
}

TEST(Audio, MixerGroupsParametersAndSnapshots)
{
    AudioMixer m;
    m.AddGroup("Music");
    m.AddGroup("Sfx");
    // Crates has no volume of its own here; its gain follows from its parent Sfx.
    m.AddGroup("Crates", "Sfx");
    m.ExposeVolume("MusicVolume", "Music");
    m.ExposeVolume("SFXVolume", "Sfx");
    EXPECT_TRUE(m.SetFloat("MusicVolume", LevelToDecibels(0.5f)));
    EXPECT_FALSE(m.SetFloat("Nope", 0));
    EXPECT_NEAR(m.GroupGain("Music"), 0.5f, 1e-4f);
    m.SetFloat("SFXVolume", -80);
    EXPECT_FLOAT_EQ(m.GroupGain("Crates"), 0) << "a child is silenced with its parent";

    // A snapshot that names no groups leaves them at 0 dB.
    m.AddSnapshot("DefaultVolume", {});
    m.AddSnapshot("MinigameVolume", {{"Music", -20}});
    EXPECT_FALSE(m.TransitionTo("Missing", 1));
    ASSERT_TRUE(m.TransitionTo("MinigameVolume", 0.5f));
    m.Update(0.25f);
    // The blend is linear in decibels: 0.25 s of 0.5 s is half way from 0 to -20.
    EXPECT_NEAR(m.GroupSnapshotDb("Music"), -10, 1e-4f);
    // A step longer than the time left stops at the target and does not overshoot.
    m.Update(1);
    EXPECT_NEAR(m.GroupSnapshotDb("Music"), -20, 1e-4f);
    m.TransitionTo("DefaultVolume", 1.5f);
    m.Update(0.75f);
    // From -20 back to 0 over 1.5 s, 0.75 s is half way again.
    EXPECT_NEAR(m.GroupSnapshotDb("Music"), -10, 1e-4f) << "blends from what is heard now";
    // The target counts as the current snapshot while the blend is still running.
    EXPECT_EQ(m.CurrentSnapshot(), "DefaultVolume");
}

TEST(Audio, AGroupUnderAnUnknownParentHangsOffTheMaster)
{
    // A misspelt parent must not throw out of the mixer (it runs on the audio thread).
    AudioMixer m;
    // The Master group exists without being added.
    m.ExposeVolume("MasterVolume", "Master", LevelToDecibels(0.5f));
    m.AddGroup("Crates", "Sfxx");
    EXPECT_NEAR(m.GroupGain("Crates"), 0.5f, 1e-4f);
}

TEST(Audio, MixAppliesVolumeGroupAndPitch)
{
    AudioEngine engine(false);
    engine.Mixer().AddGroup("Sfx");
    engine.Mixer().ExposeVolume("SFXVolume", "Sfx", LevelToDecibels(0.5f));
    AudioSource& s = engine.CreateSource();
    s.Clip = Constant(0.8f, 100);
    s.Volume = 0.5f;
    s.Output = "Sfx";
    s.Play();
    std::vector<float> out(2 * 60);
    engine.Mix(out.data(), 60);
    EXPECT_NEAR(out[0], 0.8f * 0.5f * 0.5f, 1e-4f);
    EXPECT_TRUE(s.IsPlaying());
    engine.Mix(out.data(), 60); // 120 frames asked of a 100-frame clip
    // The first call used 60 of the 100 frames, so 40 remain: frame 39 is the last one heard and
    // frame 40 is silent. Indices are doubled because left and right alternate.
    EXPECT_NEAR(out[2 * 39], 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(out[2 * 40], 0);
    EXPECT_FALSE(s.IsPlaying());

    s.Pitch = 2; // twice as fast: the clip lasts 50 frames
    s.Play();
    engine.Mix(out.data(), 60);
    EXPECT_NEAR(out[2 * 49], 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(out[2 * 51], 0);
}

TEST(Audio, OneShotsOverlapAndLoopsWrap)
{
    AudioEngine engine(false);
    AudioSource& s = engine.CreateSource();
    // 0.1 s, so the single steps of time below run past its end.
    auto clip = Constant(0.25f, AudioEngine::kRate / 10); // 0.1 s
    s.PlayOneShot(clip, 1);
    s.PlayOneShot(clip, 1);
    std::vector<float> out(2);
    engine.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f) << "two plays of one sound sound together";
    engine.Update(0.2f); // no device: voices keep time on the frame clock, so both have ended
    EXPECT_EQ(engine.ActiveVoices(), 0u);

    AudioEngine silent(false);
    AudioSource& loop = silent.CreateSource();
    loop.Clip = clip;
    loop.Loop = true;
    loop.Play();
    AudioSource& once = silent.CreateSource();
    once.PlayOneShot(clip);
    silent.Update(0.25f);
    EXPECT_TRUE(loop.IsPlaying());
    // 0.25 s into a 0.1 s loop is two full rounds and 0.05 s of the third.
    EXPECT_NEAR(loop.Time(), 0.05f, 1e-3f);
    EXPECT_FALSE(once.IsPlaying());
}

TEST(Audio, DeviceOpensOnTheDummyDriverAndDecodesWav)
{
    AudioEngine engine(true);
    ASSERT_TRUE(engine.HasDevice());
    const qmxtest::TestFolder folder;
    const auto clip = AudioClip::Load(WriteWav(folder, 22050));
    // Kept as the file stores it: the mixer resamples while it plays.
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    // One channel of 16-bit samples takes 2 bytes per frame.
    EXPECT_EQ(clip->Bytes(), 22050u * 2);
    EXPECT_NEAR(clip->Length(), 1.0f, 0.01f);
    EXPECT_THROW(AudioClip::Load("/nonexistent/sound.ogg"), std::runtime_error);
}

TEST(Audio, AMonoFileIsHeardOnBothSidesAtTheDevicesRate)
{
    AudioEngine engine(false);
    const qmxtest::TestFolder folder;
    AudioSource& s = engine.CreateSource();
    s.Clip = AudioClip::Load(WriteWav(folder, 22050));
    s.Play();
    // Zero seconds pass, so the clip is still at its start when it is mixed.
    engine.Update(0);
    std::vector<float> out(2 * 64);
    engine.Mix(out.data(), 64);
    // Frame 2f of the device is frame f of the 22,050 Hz file: 8000 sin(0.1 f) of 32768.
    for (int f = 0; f < 32; ++f) {
        // Device frame 2f starts at index 4f because each frame has two values; 4f + 1 is its
        // right side.
        EXPECT_NEAR(out[static_cast<std::size_t>(4 * f)], 8000 * std::sin(f * 0.1) / 32768, 1e-4) << f;
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(4 * f)], out[static_cast<std::size_t>(4 * f + 1)]) << f;
    }
    // Three channels are refused, although the six samples would divide evenly into two frames.
    EXPECT_THROW(AudioClip("bad", 1000, 3, std::vector<std::int16_t>(6)), std::invalid_argument);
}

TEST(Audio, PlayersChangedWhileTheDeviceMixesAreHeardFromTheNextUpdate)
{
    // The device mixes on its own thread; the game edits its players on the main thread without any lock.
    AudioEngine engine(false);
    // The names are long enough that common string implementations keep them on the heap. If the
    // mixer read Output directly during an assignment, it could touch memory being replaced.
    const std::string groups[] = {"Ambience of the harbour at night", "Announcements over the station speakers"};
    for (const auto& g : groups)
        engine.Mixer().AddGroup(g);
    engine.Mixer().ExposeVolume("Quiet", groups[1], LevelToDecibels(0.5f));
    AudioSource& s = engine.CreateSource();
    s.Clip = Constant(0.5f, 1000);
    s.Loop = true;
    s.Output = groups[0];
    s.Play();

    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(2 * 64);
        while (!done.load())
            engine.Mix(out.data(), 64);
    });
    // These edits run without a lock and without Update, while the other thread mixes as fast as
    // it can.
    for (int i = 0; i < 20000; ++i) {
        s.Output = groups[i % 2];
        s.Volume = i % 2 ? 1.0f : 0.5f;
    }
    done = true;
    // Joined before the main thread mixes, so the last check has the engine to itself.
    device.join();

    s.Output = groups[1];
    s.Volume = 1;
    // Makes the edits above visible to the mixer: 0.5 * 1 * 0.5 gives the expected 0.25.
    engine.Update(0);
    std::vector<float> out(2);
    engine.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);
}

TEST(Audio, DestroyedPlayersStopAndAreFreed)
{
    AudioEngine engine(false);
    AudioSource& keep = engine.CreateSource();
    AudioSource& gone = engine.CreateSource();
    keep.Clip = gone.Clip = Constant(0.5f, 1000);
    keep.Play();
    gone.Play();
    // The reference must not be used after this. Had the player kept sounding, the sum below would
    // be 1.0 and not 0.5.
    engine.DestroySource(gone);
    EXPECT_EQ(engine.SourceCount(), 1u);
    EXPECT_EQ(engine.ActiveVoices(), 1u);
    std::vector<float> out(2);
    engine.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f) << "only the kept player is heard";
}
