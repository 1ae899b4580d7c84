/*
 * Scales a definition's plain cost and purchase time by the building's kind. Only prices in Money
 * are scaled; the tier or station count comes from the caller, and no state is kept here.
 */
#include "mapobjects/buildings/BuildingPricing.hpp"

#include <cmath>

namespace QMX::MapObjects {

int64_t RoundOff(int64_t value)
{
    // Exact in integers: the quotient and remainder of a division by 100, ties going to the even quotient.
    int64_t quotient = value / 100;
    int64_t remainder = value % 100;
    // C++ gives the remainder the sign of the dividend, so a negative value is shifted to a
    // remainder of 0 to 99 first: -50 becomes quotient -1, remainder 50, and the tie rounds to 0.
    if (remainder < 0) {
        remainder += 100;
        --quotient;
    }
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) ++quotient;
    return quotient * 100;
}

namespace {

int32_t CeilToInt(float value)
{
    return static_cast<int32_t>(std::ceil(value));
}

} // namespace

float GetFinalBuildingPrice(const IPurchasableDefinition& purchase, BuildingPriceKind kind, int32_t chainTier,
                            int32_t fuelStations)
{
    const float c = purchase.Cost();
    if (purchase.CostCurrencyType() != CurrencyType::Money) return c;
    switch (kind) {
    case BuildingPriceKind::Producer:
        // Only the surcharge is floored: a cost of 15 at tier 1 gives 15 + 7 = 22.
        return c + std::floor(c * static_cast<float>(chainTier) * 0.5f);
    case BuildingPriceKind::FuelStation:
        if (fuelStations <= 0) return c;
        if (fuelStations == 1) return static_cast<float>(CeilToInt(c * 6.0f));
        if (fuelStations == 2) return static_cast<float>(RoundOff(CeilToInt(c * 8.0f * 2.2345743f)));
        return static_cast<float>(RoundOff(CeilToInt(c * std::pow(static_cast<float>(fuelStations), 3.16f))));
    case BuildingPriceKind::Plain:
        break;
    }
    return c;
}

float GetFinalConstructionTime(const IPurchasableDefinition& purchase, BuildingPriceKind kind, int32_t chainTier,
                               int32_t fuelStations)
{
    const float p = purchase.PurchaseTime();
    switch (kind) {
    case BuildingPriceKind::Producer:
        return p * static_cast<float>(chainTier + 1);
    case BuildingPriceKind::FuelStation:
        if (fuelStations <= 0) return p;
        // One existing station already more than doubles the time: 100 becomes 100 + 112 = 212.
        return p * static_cast<float>(fuelStations) + std::pow(1.12f, static_cast<float>(fuelStations)) * p;
    case BuildingPriceKind::Plain:
        break;
    }
    return p;
}

} // namespace QMX::MapObjects
