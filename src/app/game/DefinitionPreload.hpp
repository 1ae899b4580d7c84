#pragma once
/// Loads the designers' definition files ahead of use, one folder per frame, so later lookups find them
/// parsed.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/tasks/Task.hpp"

namespace engine {
class AssetStore;
class IFrameClock;
class IMonotonicClock;
} // namespace engine

namespace QMX::App {

/// The definition files read so far, parsed, by their path under the asset root.
class DefinitionCache
{
public:
    explicit DefinitionCache(const engine::AssetStore& assets) : assets_(assets) {}

    /// Reads every ".json" at or below the folder that is not yet cached; a file that cannot be read is
    /// logged and skipped. Returns how many were read now.
    std::size_t LoadFolder(std::string_view folder);
    /// The parsed file, or null when it was not loaded.
    const nlohmann::json* Find(std::string_view path) const;
    std::size_t Count() const { return files_.size(); }
    bool IsLoaded(std::string_view folder) const { return folders_.contains(std::string(folder)); }

private:
    const engine::AssetStore& assets_;
    std::map<std::string, nlohmann::json, std::less<>> files_;
    std::map<std::string, bool, std::less<>> folders_;
};

class DefinitionPreloader
{
public:
    /// In this order; the last covers the earlier ones again.
    static constexpr std::array<const char*, 6> Folders = {
        "Definitions/MapObjects",          "Definitions/Vehicles",
        "Definitions/Tutorials",           "Definitions/ProductionChains",
        "Definitions/DefaultAudioLibrary", "Definitions"};

    DefinitionPreloader(DefinitionCache& cache, const engine::IFrameClock& frames, const engine::IMonotonicClock& clock)
        : cache_(cache), frames_(frames), clock_(clock)
    {}

    /// Loads the first folder at once and each further one a frame after the previous one.
    engine::Task<> PreLoadDefinitions();
    engine::Task<> LoadDefinitionGroup(std::string group);

private:
    DefinitionCache& cache_;
    const engine::IFrameClock& frames_;
    const engine::IMonotonicClock& clock_;
};

} // namespace QMX::App
