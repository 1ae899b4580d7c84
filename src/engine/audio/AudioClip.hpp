#pragma once
/// Decoded sound: interleaved stereo float samples at a sample rate.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip
{
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> stereo);

    /// Decodes WAV or OGG; throws std::runtime_error naming the file when it cannot.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

    const std::string& Name() const { return name_; }
    int Frequency() const { return rate_; }
    /// Sample frames (one left and one right value each).
    std::size_t Samples() const { return data_.size() / 2; }
    float Length() const { return rate_ > 0 ? static_cast<float>(Samples()) / rate_ : 0.0f; }
    const std::vector<float>& Data() const { return data_; }

private:
    std::string name_;
    int rate_;
    std::vector<float> data_;
};

/// Decibels to a linear gain: -80 dB and below is silence.
float DecibelsToGain(float db);
/// A 0..1 level to decibels: 20 log10(v), exactly -80 at 0.
float LevelToDecibels(float level);

} // namespace engine
