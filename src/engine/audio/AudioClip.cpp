/*
 * Loads sound files into memory and converts between decibels and linear levels. AudioClip::Load
 * tries SDL's WAV reader first and stores 16-bit samples at the file's rate, in one or two
 * channels. What that reader refuses goes to SDL_mixer, which must already be open as float
 * stereo, and is stored at the mixer's rate. Each constructor takes one of these two forms and
 * counts its frames.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> stereo)
    : name_(std::move(name)), rate_(sampleRate), data_(std::move(stereo))
{
    // Fills up the last stereo frame with silence: 5 values become 6, which is 3 frames.
    if (data_.size() % 2) data_.push_back(0);
    frames_ = data_.size() / 2;
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), rate_(sampleRate), channels_(channels), pcm_(std::move(samples))
{
    // Must come before the divisions below, which would fail with zero channels.
    if (channels_ != 1 && channels_ != 2) throw std::invalid_argument("A sound has one or two channels");
    if (pcm_.size() % static_cast<std::size_t>(channels_)) pcm_.push_back(0);
    frames_ = pcm_.size() / static_cast<std::size_t>(channels_);
}

float DecibelsToGain(float db)
{
    // -20 dB gives 0.1 and 0 dB gives 1. From -80 dB down the result is exact silence, not a tiny
    // gain.
    return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

float LevelToDecibels(float level)
{
    // The logarithm has no finite value at zero, so zero and negative levels go straight to the
    // -80 dB floor that DecibelsToGain treats as silence.
    return level <= 0 ? -80.0f : std::max(20.0f * std::log10(level), -80.0f);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file)
{
    const std::string path = file.string();
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        // Copied now, because the mixer calls below may replace SDL's error text.
        const std::string wavError = SDL_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // The query gives zero when no mixer is open. The format must match because the decoded
        // bytes are copied below as floats.
        if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_F32SYS || channels != 2)
            throw std::runtime_error("Cannot read sound " + path + ": " + wavError);
        // Not a WAV: the open mixer decodes what else it knows, into its own float stereo.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) throw std::runtime_error("Cannot read sound " + path + ": " + Mix_GetError());
        // alen counts bytes: 8000 bytes are 2000 floats, or 1000 stereo frames.
        std::vector<float> data(chunk->alen / sizeof(float));
        std::memcpy(data.data(), chunk->abuf, data.size() * sizeof(float));
        Mix_FreeChunk(chunk);
        return std::make_shared<AudioClip>(file.stem().string(), rate, std::move(data));
    }
    // Mono stays mono, while six channels become two.
    const int channels = std::min<int>(spec.channels, 2);
    std::vector<std::int16_t> samples;
    if (spec.format == AUDIO_S16SYS && spec.channels == channels) {
        // The common case: the file's own samples, as they are.
        samples.resize(length / sizeof(std::int16_t));
        std::memcpy(samples.data(), buffer, samples.size() * sizeof(std::int16_t));
        SDL_FreeWAV(buffer);
    } else {
        // Other sample formats become 16-bit once, at the file's rate; more channels become two.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                              spec.freq) < 0) {
            SDL_FreeWAV(buffer);
            throw std::runtime_error("Cannot convert sound " + path + ": " + SDL_GetError());
        }
        // SDL converts in place, so the buffer needs room for the largest intermediate size:
        // len_mult times the input.
        std::vector<Uint8> work(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
        std::memcpy(work.data(), buffer, length);
        SDL_FreeWAV(buffer);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) throw std::runtime_error("Cannot convert sound " + path);
        // After a conversion len_cvt is the real size, which can be smaller than the buffer.
        // Otherwise the input length holds.
        const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
        samples.resize(bytes / sizeof(std::int16_t));
        std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    }
    return std::make_shared<AudioClip>(file.stem().string(), spec.freq, channels, std::move(samples));
}

} // namespace engine
