#pragma once
/// Mixer groups with exposed volume parameters and snapshots blended over time.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioMixer
{
public:
    /// Adds a group under `parent` (empty: under the master group "Master", which always exists).
    void AddGroup(const std::string& name, const std::string& parent = "Master");
    bool HasGroup(const std::string& name) const { return groups_.contains(name); }

    /// A named volume parameter on a group, in dB, that game code sets (for example "MusicVolume").
    void ExposeVolume(const std::string& parameter, const std::string& group, float initialDb = 0);
    bool SetFloat(const std::string& parameter, float db);
    std::optional<float> GetFloat(const std::string& parameter) const;

    /// A snapshot: a level in dB for each group it names (groups it leaves out stay at 0 dB).
    void AddSnapshot(const std::string& name, std::map<std::string, float> groupDb);
    bool HasSnapshot(const std::string& name) const { return snapshots_.contains(name); }
    /// Blends from the levels heard now to the snapshot's over `seconds` (0: at once).
    bool TransitionTo(const std::string& snapshot, float seconds);
    const std::string& CurrentSnapshot() const { return current_; }

    /// Moves snapshot blends on by dt seconds of unscaled time.
    void Update(float dt);
    /// The gain a sound routed to `group` gets: snapshot level, exposed parameters and parents, as a factor.
    float GroupGain(const std::string& group) const;
    /// The snapshot-blended level of one group alone, in dB.
    float GroupSnapshotDb(const std::string& group) const;

private:
    float GainLocked(const std::string& group) const;

    struct Group
    {
        std::string parent;
        float snapshotDb = 0, fromDb = 0, toDb = 0;
    };
    std::map<std::string, Group> groups_{{"Master", {}}};
    std::map<std::string, std::pair<std::string, float>> exposed_;
    std::map<std::string, std::map<std::string, float>> snapshots_;
    std::string current_;
    float blendTime_ = 0, blendLength_ = 0;
    mutable std::mutex mutex_; // the audio thread reads gains while the game changes levels
};

} // namespace engine
