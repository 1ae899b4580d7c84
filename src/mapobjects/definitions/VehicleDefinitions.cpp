/*
 * Checks vehicle kinds and works out the price of the next vehicle to buy. Each validity test runs
 * its parent class's test first and stops at the first failure, so the tests here log at most one
 * reason per definition. The price function is static and depends on its arguments alone.
 */
#include "mapobjects/definitions/VehicleDefinitions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"

namespace QMX::MapObjects {

bool VehicleDefinition::IsDefinitionValid() const
{
    if (!MapObjectDefinition::IsDefinitionValid()) return false;
    if (IconEmoji.empty()) {
        engine::Log::Error("VehicleDefinition: {Name} has no icon reference.", Name());
        return false;
    }
    // The negated comparison also rejects NaN.
    if (!(BaseSpeedValue > 0)) {
        engine::Log::Error("VehicleDefinition: {Name} has a negative base speed (or zero).", Name());
        return false;
    }
    return true;
}

bool PurchasableVehicleDefinition::IsDefinitionValid() const
{
    if (!VehicleDefinition::IsDefinitionValid()) return false;
    if (!Purchase) {
        engine::Log::Error("PurchasableVehicleDefinition: {Name} lacks purchasable data.", Name());
        return false;
    }
    return true;
}

bool TransporterDefinition::IsDefinitionValid() const
{
    if (!PurchasableVehicleDefinition::IsDefinitionValid()) return false;
    // StorageCapacity truncates to whole units, so a capacity of 0.5 counts as 0 and fails.
    if (StorageCapacity() <= 0) {
        engine::Log::Error("TransporterDefinition: {Name} has a negative storage capacity (or zero).", Name());
        return false;
    }
    return true;
}

float PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(const std::string& vehicleTypeId, float basePrice,
                                                                      int32_t ownedCount)
{
    // With 4 cars of kind T0Car owned, n is 0 and the fifth still costs the base price.
    int32_t n = ownedCount;
    if (vehicleTypeId == "T0Car")
        n = std::max(n - 4, 0);
    else if (vehicleTypeId == "T0Plane")
        n = std::max(n - 1, 0);

    float price = 0;
    // n = 1 needs its own case, since 1 to any power is 1 and would add nothing. A base of 1000
    // gives 1800 at n = 1 and 3483 at n = 2.
    if (n <= 0)
        price = std::trunc(basePrice);
    else if (n == 1)
        price = std::ceil(basePrice * OwnedCountPriceIncreaseFactor);
    else
        price = std::ceil(std::pow(static_cast<float>(n), OwnedCountPriceIncreaseFactor) * basePrice);

    if (price > 10000) {
        // Whole hundreds, halves to the even hundred, on the whole price.
        const auto whole = static_cast<int64_t>(price);
        int64_t hundreds = whole / 100;
        const int64_t rest = whole % 100;
        // 12350 becomes 12400 because 123 is odd; 12450 also becomes 12400 because 124 is even.
        if (rest > 50 || (rest == 50 && hundreds % 2 != 0)) ++hundreds;
        price = static_cast<float>(hundreds * 100);
    }
    return price;
}

} // namespace QMX::MapObjects
