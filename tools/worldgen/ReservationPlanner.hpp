#pragma once
/// Reserved plots of a region: the headquarters site, resource sites at road distance bands, placeholders.

#include <optional>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "worldgen/CityPlan.hpp"
#include "worldgen/RoadGenerator.hpp"

namespace QMX::Worldgen {

struct Plot
{
    std::string Name;
    std::vector<Core::Coord> Ring; // closed, game plane
    std::optional<double> HqDistanceKm;
};

struct ReservationOptions
{
    int MinResourcePlots = 8;
    int MaxResourcePlots = 16;
    int Bands = 4;
};

/// Throws a WorldgenException naming `regionId` when fewer than MinResourcePlots fit.
std::vector<Plot> PlanReservations(int32_t regionId, Core::GeometryView border, const RoadNetworkPlan& roads,
                                   const std::vector<PlannedCity>& cities, Core::DefaultRandomnessSource& rng,
                                   const ReservationOptions& options = {});

} // namespace QMX::Worldgen
