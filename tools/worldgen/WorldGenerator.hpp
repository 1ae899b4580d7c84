#pragma once
/// Turns the source data into the game's world file, world border and per-region layer files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/geodata/WorldStorageModel.hpp"
#include "worldgen/SourceData.hpp"

namespace QMX::Worldgen {

struct GeneratorOptions
{
    /// ISO alpha-2 codes; every region of these is included, in this order.
    std::vector<std::string> Countries;
    /// Also include the regions of other countries that share a border with them.
    bool WithNeighbours = true;
    /// Bordering regions smaller than this (game-plane km2) are left out.
    double MinNeighbourAreaKm2 = 400;
    int32_t Seed = 1;
    /// Only regions whose centre lies in this longitude/latitude box (Europe by default; it leaves out
    /// overseas parts of a country).
    double MinLongitude = -25, MaxLongitude = 45, MinLatitude = 34, MaxLatitude = 72;
    double SimplifyKm = 0.4;
    /// Progress lines go here when set.
    std::function<void(const std::string&)> Progress;
};

struct GeneratedWorld
{
    World::WorldStorageModel Model;
    std::string WorldFile;
    std::string BorderFile;
    /// folder name → file name → text
    std::map<std::string, std::map<std::string, std::string>> RegionFiles;
};

GeneratedWorld GenerateWorld(const std::vector<SourceRegion>& regions, const std::vector<SourceCity>& cities,
                             const GeneratorOptions& options);

/// Writes into `worldDataDir` (a folder named "WorldData"); region folders of an earlier run that are not
/// in this world are removed, nothing else.
void WriteWorld(const GeneratedWorld& world, const std::filesystem::path& worldDataDir);

} // namespace QMX::Worldgen
