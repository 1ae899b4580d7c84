#pragma once
/// Loads the designers' definition files ahead of use, one folder per frame, so later lookups find them
/// parsed.

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "engine/tasks/Task.hpp"

namespace engine {
class AssetStore;
class IFrameClock;
class IMonotonicClock;
} // namespace engine

namespace QMX::App {

/// The folders of definition files preloaded so far; the files themselves stay parsed in the asset store,
/// where every later lookup finds them.
class DefinitionCache
{
public:
    explicit DefinitionCache(const engine::AssetStore& assets) : assets_(assets) {}

    /// Parses every ".json" at or below the folder that is not yet parsed; a file that cannot be read is
    /// logged and skipped. Returns how many were parsed now.
    std::size_t LoadFolder(std::string_view folder);
    bool IsLoaded(std::string_view folder) const { return folders_.contains(folder); }

private:
    const engine::AssetStore& assets_;
    std::set<std::string, std::less<>> folders_;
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
