#pragma once
/// Which cities of a region are placed on its map, which are absorbed into them, and in what order.

#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "worldgen/SourceData.hpp"

namespace QMX::Worldgen {

struct PlannedCity
{
    const SourceCity* Source = nullptr;
    Core::Coord Position; // game plane
    std::string Rank;     // "main", "big", "small", "outer" or "merged"
    int Parent = -1;      // index of the absorbing placed city, or -1
    bool Placed() const { return Rank == "main" || Rank == "big" || Rank == "small"; }
};

struct CityPlanOptions
{
    int32_t BigPopulation = 100000;
    int32_t SmallPopulation = 5000;
    int MaxPlaced = 24;
    /// Placed cities keep this share of their two radii apart.
    double Spacing = 1.0;
};

/// Placed cities first (main, then in population order), then absorbed and outer ones by population.
std::vector<PlannedCity> PlanCities(std::vector<PlannedCity> candidates, double regionAreaKm2,
                                    const CityPlanOptions& options = {});

/// Ranks `demoted` placed cities as outer and plans the rest again (a city the roads could not reach).
std::vector<PlannedCity> Demote(std::vector<PlannedCity> plan, const std::vector<int64_t>& demotedIds,
                                double regionAreaKm2, const CityPlanOptions& options = {});

} // namespace QMX::Worldgen
