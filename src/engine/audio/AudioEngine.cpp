/*
 * Plays clips through one list of voices: players append to it, and mixing reads it, using each
 * voice's own copy of its player's settings. With a device open, SDL's callback pulls samples
 * through Mix on the audio thread and that moves the positions on; without one, Update moves them
 * instead. One mutex guards the voice and source lists on both paths, and the mixer has a lock of
 * its own. Update has to run every frame for changed settings and mixer blends to be heard.
 */
#include "engine/audio/AudioEngine.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

void AudioSource::Play()
{
    // Without a clip the call does nothing, so a main play already sounding goes on.
    if (!Clip) return;
    std::lock_guard lock(engine_->mutex_);
    auto& voices = engine_->voices_;
    // Only the main voice is replaced; one-shots of the same player ring on.
    std::erase_if(voices, [this](const AudioEngine::Voice& v) { return v.source == this && v.main; });
    voices.push_back({this, Clip, 0, 1, true, 1, 1, false, {}});
    // The voice is pushed with placeholder settings. Take needs `main` already set, because it
    // decides whether the voice may loop.
    voices.back().Take(*this);
}

void AudioSource::Stop()
{
    std::lock_guard lock(engine_->mutex_);
    // Unlike Play, this drops the player's one-shots too.
    std::erase_if(engine_->voices_, [this](const AudioEngine::Voice& v) { return v.source == this; });
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!clip) return;
    std::lock_guard lock(engine_->mutex_);
    engine_->voices_.push_back({this, std::move(clip), 0, volumeScale, false, 1, 1, false, {}});
    engine_->voices_.back().Take(*this);
}

bool AudioSource::IsPlaying() const
{
    std::lock_guard lock(engine_->mutex_);
    return std::any_of(engine_->voices_.begin(), engine_->voices_.end(),
                       [this](const AudioEngine::Voice& v) { return v.source == this; });
}

float AudioSource::Time() const
{
    std::lock_guard lock(engine_->mutex_);
    // Positions count clip frames, so frame 22050 of a 44100 Hz clip is 0.5 s. The max keeps a
    // clip with rate 0 from dividing by zero.
    for (const auto& v : engine_->voices_)
        if (v.source == this && v.main) return static_cast<float>(v.position / std::max(v.clip->Frequency(), 1));
    return 0;
}

void AudioEngine::Voice::Take(const AudioSource& s)
{
    volume = s.Volume;
    pitch = s.Pitch;
    // A one-shot never loops, even from a looping player, so it ends by itself.
    loop = main && s.Loop;
    if (output != s.Output) output = s.Output;
}

AudioEngine::AudioEngine(bool openDevice)
{
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // Allowing no format changes makes SDL convert for the hardware, so the callback can rely on
    // float stereo at kRate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        // Undone here because the destructor returns early when no device was opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    deviceOpen_ = true;
    Mix_HookMusic(&AudioEngine::DeviceCallback, this);
}

AudioEngine::~AudioEngine()
{
    if (!deviceOpen_) return;
    // Unhooked first, so the audio thread cannot call into an engine that is being destroyed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSource& AudioEngine::CreateSource()
{
    std::lock_guard lock(mutex_);
    // Held by pointer, so a source keeps its address when the vector grows; voices and callers
    // refer to it by that address.
    sources_.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this)));
    return *sources_.back();
}

void AudioEngine::DestroySource(AudioSource& source)
{
    std::lock_guard lock(mutex_);
    // Voices go before their source, since Update follows their raw source pointers.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
    std::erase_if(sources_, [&](const std::unique_ptr<AudioSource>& s) { return s.get() == &source; });
}

std::size_t AudioEngine::SourceCount() const
{
    std::lock_guard lock(mutex_);
    return sources_.size();
}

std::size_t AudioEngine::ActiveVoices() const
{
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioEngine::DeviceCallback(void* self, std::uint8_t* stream, int bytes)
{
    static_cast<AudioEngine*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioEngine::Update(float unscaledDt)
{
    mixer_.Update(unscaledDt);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        v.Take(*v.source);
    // With a device Mix moves the positions, and moving them here as well would count time twice.
    if (deviceOpen_) return;
    // No device pulls samples, so voices keep time here: one-shots still end and loops still wrap.
    for (auto& v : voices_)
        v.position += unscaledDt * v.clip->Frequency() * std::max(v.pitch, 0.0f);
    std::erase_if(voices_, [](Voice& v) {
        const double length = static_cast<double>(v.clip->Samples());
        if (v.position < length) return false;
        if (v.loop && length > 0) {
            // The overshoot is kept: position 105 in a clip of 100 frames becomes 5.
            v.position = std::fmod(v.position, length);
            return false;
        }
        return true;
    });
}

namespace {

/// Adds one voice to the output, reading its clip's samples in their own format: linear interpolation between
/// neighbouring frames resamples for pitch and rate, a mono clip is heard on both sides.
template <class Sample>
void MixVoice(float* out, int frames, const Sample* data, int channels, std::size_t samples, float gain, double step,
              bool loop, double& position)
{
    const double length = static_cast<double>(samples);
    // For mono the right sample is the left one, at offset 0.
    const std::size_t right = channels > 1 ? 1 : 0;
    for (int f = 0; f < frames; ++f) {
        if (position >= length) {
            if (!loop) break;
            position = std::fmod(position, length);
        }
        const auto i = static_cast<std::size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i));
        // The last frame blends into frame 0 when looping, which keeps the seam smooth; otherwise
        // it blends with itself rather than read past the end.
        const std::size_t j = i + 1 < samples ? i + 1 : (loop ? 0 : i);
        const std::size_t a = i * static_cast<std::size_t>(channels), b = j * static_cast<std::size_t>(channels);
        const float l0 = static_cast<float>(data[a]), l1 = static_cast<float>(data[b]);
        const float r0 = static_cast<float>(data[a + right]), r1 = static_cast<float>(data[b + right]);
        // At position 2.25, frames 2 and 3 holding 100 and 200 give 125 before gain.
        out[2 * f] += gain * (l0 + (l1 - l0) * frac);
        out[2 * f + 1] += gain * (r0 + (r1 - r0) * frac);
        position += step;
    }
}

} // namespace

void AudioEngine::Mix(float* out, int frames)
{
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const AudioClip& clip = *v.clip;
        if (clip.Samples() == 0) {
            v.position = 1;
            continue;
        }
        // Read once a block, so a level change is heard from the next block. This takes the
        // mixer's lock while holding the engine's, an order other code must keep.
        const float gain = v.volume * v.volumeScale * mixer_.GroupGain(v.output);
        // A 22050 Hz clip at pitch 1 moves half a frame per output frame. A pitch of zero or below
        // holds the voice in place.
        const double step = std::max(v.pitch, 0.0f) * static_cast<double>(clip.Frequency()) / kRate;
        if (!clip.Pcm().empty())
            MixVoice(out, frames, clip.Pcm().data(), clip.Channels(), clip.Samples(), gain / 32768.0f, step, v.loop,
                     v.position);
        else
            MixVoice(out, frames, clip.Data().data(), 2, clip.Samples(), gain, step, v.loop, v.position);
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return v.position >= static_cast<double>(v.clip->Samples()) && !v.loop; });
}

} // namespace engine
