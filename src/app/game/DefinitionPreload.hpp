#pragma once
/// Loads the designers' definition files ahead of use, one folder per frame, so later lookups find them
/// parsed.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/tasks/Task.hpp"

namespace engine {
class AssetStore;
class IFrameClock;
class IMonotonicClock;
} // namespace engine

namespace QMX::App {

/// Parses every definition file into the asset store, where every later lookup finds it.
class DefinitionPreloader
{
public:
    /// In this order; the last covers the earlier ones again.
    static constexpr std::array<const char*, 6> Folders = {
        "Definitions/MapObjects",          "Definitions/Vehicles",
        "Definitions/Tutorials",           "Definitions/ProductionChains",
        "Definitions/DefaultAudioLibrary", "Definitions"};

    DefinitionPreloader(const engine::AssetStore& assets, const engine::IFrameClock& frames,
                        const engine::IMonotonicClock& clock)
        : assets_(assets), frames_(frames), clock_(clock)
    {}

    /// Loads the first folder at once and each further one a frame after the previous one.
    engine::Task<> PreLoadDefinitions();
    engine::Task<> LoadDefinitionGroup(std::string group);

private:
    /// Parses every ".json" at or below the folder not parsed yet; a file that cannot be read is logged and
    /// skipped. Returns how many were parsed now.
    std::size_t LoadFolder(std::string_view folder);

    const engine::AssetStore& assets_;
    const engine::IFrameClock& frames_;
    const engine::IMonotonicClock& clock_;
};

} // namespace QMX::App
