#pragma once

/// What a building costs and how long it takes to build in a region: producers by the chain's tier, fuel stations
/// by how many the region already has.

#include <cstdint>

#include "mapobjects/definitions/PricingDefinitions.hpp"

namespace QMX::MapObjects {

/// The kinds that price differently; every other kind costs its plain price.
enum class BuildingPriceKind : int32_t
{
    Plain = 0,
    Producer = 1,
    FuelStation = 2,
};

/// i / 100 rounded to an integer with ties to the even neighbour, times 100: 17877 → 17900, 250 → 200.
int64_t RoundOff(int64_t value);

/// `chainTier` is the tier of the region's production chain; `fuelStations` the stations the region holds.
float GetFinalBuildingPrice(const IPurchasableDefinition& purchase, BuildingPriceKind kind, int32_t chainTier,
                            int32_t fuelStations);
float GetFinalConstructionTime(const IPurchasableDefinition& purchase, BuildingPriceKind kind, int32_t chainTier,
                               int32_t fuelStations);

} // namespace QMX::MapObjects
