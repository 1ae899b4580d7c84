#pragma once
/// Sound samples as the file stores them (16-bit, mono or stereo, at its own rate), or float stereo from code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip
{
public:
    /// Interleaved stereo float samples.
    AudioClip(std::string name, int sampleRate, std::vector<float> stereo);
    /// Interleaved 16-bit samples of one or two channels, as a WAV file holds them.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    /// Reads WAV (or, with the mixer open, what else it decodes); throws std::runtime_error naming the file when
    /// it cannot. The samples keep the file's rate and channels: the mixer resamples them as it plays.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

    const std::string& Name() const { return name_; }
    int Frequency() const { return rate_; }
    int Channels() const { return channels_; }
    /// Sample frames (one value a channel each).
    std::size_t Samples() const { return frames_; }
    float Length() const { return rate_ > 0 ? static_cast<float>(Samples()) / rate_ : 0.0f; }
    /// The float samples (stereo), empty for a 16-bit clip.
    const std::vector<float>& Data() const { return data_; }
    /// The 16-bit samples, empty for a float clip.
    const std::vector<std::int16_t>& Pcm() const { return pcm_; }
    /// The bytes the samples take.
    std::size_t Bytes() const { return data_.size() * sizeof(float) + pcm_.size() * sizeof(std::int16_t); }

private:
    std::string name_;
    int rate_;
    int channels_ = 2;
    std::size_t frames_ = 0;
    std::vector<float> data_;
    std::vector<std::int16_t> pcm_;
};

/// Decibels to a linear gain: -80 dB and below is silence.
float DecibelsToGain(float db);
/// A 0..1 level to decibels: 20 log10(v), exactly -80 at 0.
float LevelToDecibels(float level);

} // namespace engine
