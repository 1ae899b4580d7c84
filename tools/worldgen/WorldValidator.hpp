#pragma once
/// Checks generated world data the way the game will read it; a failure names the region.

#include <filesystem>
#include <string>

namespace QMX::Worldgen {

struct ValidationOptions
{
    int MinResourcePlots = 8;
    /// The headquarters is placed by a road at most this far from its plot.
    double MaxHqRoadDistanceKm = 50;
};

struct ValidationSummary
{
    int Regions = 0;
    int Cities = 0;
    int RoadLines = 0;
    int Plots = 0;
};

/// Reads `worldDataDir` (a folder named "WorldData") through the game's atlas and checks every region.
/// Throws WorldgenException (region named) or std::exception for world-level faults.
ValidationSummary ValidateWorld(const std::filesystem::path& worldDataDir, const ValidationOptions& options = {});

} // namespace QMX::Worldgen
