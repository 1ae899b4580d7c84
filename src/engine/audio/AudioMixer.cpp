/*
 * Turns a group name into a linear gain by walking from the group up to "Master", adding decibels
 * within a group and multiplying the factors between groups. Snapshots feed that sum: TransitionTo
 * sets the start and target levels, and Update moves each group between them. One mutex guards the
 * levels, as the audio thread asks for gains while the game changes them.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>

#include "engine/audio/AudioClip.hpp"

namespace engine {

void AudioMixer::AddGroup(const std::string& name, const std::string& parent)
{
    std::lock_guard lock(mutex_);
    // The empty parent of "Master" is what ends the walk in GainLocked. Adding a group again
    // changes its parent but keeps its levels.
    groups_[name].parent = name == "Master" ? "" : (parent.empty() ? "Master" : parent);
}

void AudioMixer::ExposeVolume(const std::string& parameter, const std::string& group, float initialDb)
{
    std::lock_guard lock(mutex_);
    exposed_[parameter] = {group, initialDb};
}

bool AudioMixer::SetFloat(const std::string& parameter, float db)
{
    std::lock_guard lock(mutex_);
    const auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second.second = std::clamp(db, -80.0f, 20.0f);
    return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const
{
    std::lock_guard lock(mutex_);
    const auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return std::nullopt;
    return it->second.second;
}

void AudioMixer::AddSnapshot(const std::string& name, std::map<std::string, float> groupDb)
{
    std::lock_guard lock(mutex_);
    snapshots_[name] = std::move(groupDb);
}

bool AudioMixer::TransitionTo(const std::string& snapshot, float seconds)
{
    std::lock_guard lock(mutex_);
    const auto it = snapshots_.find(snapshot);
    if (it == snapshots_.end()) return false;
    for (auto& [name, g] : groups_) {
        // Starting from the level reached so far keeps a blend that interrupts another from
        // jumping.
        g.fromDb = g.snapshotDb;
        const auto level = it->second.find(name);
        g.toDb = level == it->second.end() ? 0.0f : level->second;
    }
    current_ = snapshot;
    blendTime_ = 0;
    blendLength_ = std::max(seconds, 0.0f);
    // Applied here because Update skips a blend of zero length.
    if (blendLength_ == 0)
        for (auto& [name, g] : groups_)
            g.snapshotDb = g.toDb;
    return true;
}

void AudioMixer::Update(float dt)
{
    std::lock_guard lock(mutex_);
    if (blendLength_ <= 0 || blendTime_ >= blendLength_) return;
    // Capped so that t ends at exactly 1. From 0 to -20 dB over 2 s, the level after 0.5 s is -5
    // dB.
    blendTime_ = std::min(blendTime_ + dt, blendLength_);
    const float t = blendTime_ / blendLength_;
    for (auto& [name, g] : groups_)
        g.snapshotDb = g.fromDb + (g.toDb - g.fromDb) * t;
}

float AudioMixer::GroupSnapshotDb(const std::string& group) const
{
    std::lock_guard lock(mutex_);
    const auto it = groups_.find(group);
    return it == groups_.end() ? 0.0f : it->second.snapshotDb;
}

float AudioMixer::GroupGain(const std::string& group) const
{
    std::lock_guard lock(mutex_);
    return GainLocked(group);
}

// The caller must hold the mutex, which is not recursive.
float AudioMixer::GainLocked(const std::string& group) const
{
    float gain = 1;
    // A sound routed to an unknown group is treated as routed to "Master".
    std::string name = groups_.contains(group) ? group : "Master";
    // The depth limit ends the walk if parents form a circle.
    for (int depth = 0; !name.empty() && depth < 32; ++depth) {
        auto it = groups_.find(name);
        if (it == groups_.end()) it = groups_.find(name = "Master"); // a parent never added
        const Group& g = it->second;
        float db = g.snapshotDb;
        // Several parameters on one group add up: -6 and -14 dB make -20 dB, a factor of 0.1.
        for (const auto& [param, target] : exposed_)
            if (target.first == name) db += target.second;
        gain *= DecibelsToGain(db);
        name = g.parent;
    }
    return gain;
}

} // namespace engine
