#pragma once
/// Plays sounds: players with volume, pitch and loop routed through mixer groups, mixed on the audio device.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"

namespace engine {

class AudioEngine;

/// One player: a clip it plays (restarting) or plays over itself as one-shots. Main thread only; changed
/// settings are heard from Play or the engine's next Update.
class AudioSource
{
public:
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;
    float Pitch = 1;
    bool Loop = false;
    std::string Output = "Master";

    void Play();
    void Stop();
    /// Plays a clip once over whatever is playing; the volume scale multiplies the player's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    bool IsPlaying() const;
    /// Seconds into the clip of the main (not one-shot) play.
    float Time() const;

private:
    friend class AudioEngine;
    explicit AudioSource(AudioEngine& engine) : engine_(&engine) {}
    AudioEngine* engine_;
};

class AudioEngine
{
public:
    static constexpr int kRate = 44100;

    /// With `openDevice`, opens the sound device (the dummy one in tests); without a device it stays silent,
    /// but players and the mixer still keep time, so game logic runs the same.
    explicit AudioEngine(bool openDevice = true);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool HasDevice() const { return deviceOpen_; }
    AudioSource& CreateSource();
    /// Stops a player's sounds and frees it; the reference is gone afterwards.
    void DestroySource(AudioSource& source);
    std::size_t SourceCount() const;
    AudioMixer& Mixer() { return mixer_; }

    /// Main thread, once a frame: mixer blends, players' changed settings reach their voices; and without a
    /// device, the voices' own clock.
    void Update(float unscaledDt);
    /// Mixes the next `frames` stereo frames into `out` (2 floats a frame). The device calls this.
    void Mix(float* out, int frames);
    std::size_t ActiveVoices() const;

private:
    friend class AudioSource;
    struct Voice
    {
        const AudioSource* source;
        std::shared_ptr<AudioClip> clip;
        double position = 0; // in clip frames
        float volumeScale = 1;
        bool main = false; // the source's Play(), not a one-shot
        // The player's settings as of Play or the last Update: the device thread reads these, never the
        // player, which the game edits without a lock.
        float volume = 1, pitch = 1;
        bool loop = false;
        std::string output;

        void Take(const AudioSource& s);
    };
    static void DeviceCallback(void* self, std::uint8_t* stream, int bytes);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<AudioSource>> sources_;
    std::vector<Voice> voices_;
    AudioMixer mixer_;
    std::vector<float> scratch_;
    bool deviceOpen_ = false;
};

} // namespace engine
