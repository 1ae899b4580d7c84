#pragma once

/// One entry of the premium store's purchase history, saved with the keys "PackageId", "PurchaseTime",
/// "PricePaid" and "CurrencyUsed".

#include <cstdint>
#include <string>

namespace QMX::Core {

struct PurchaseRecord
{
    PurchaseRecord() = default;
    PurchaseRecord(std::string packageId, int64_t purchaseTimeServerUtcTicks, uint32_t pricePaid,
                   std::string currencyUsed)
        : PackageId(std::move(packageId)), PurchaseTimeServerUtcTicks(purchaseTimeServerUtcTicks), PricePaid(pricePaid),
          CurrencyUsed(std::move(currencyUsed))
    {}

    std::string PackageId;
    /// Server time of the purchase in UTC, as 100 ns ticks from 0001-01-01 (the save's date-time ticks).
    int64_t PurchaseTimeServerUtcTicks = 0;
    uint32_t PricePaid = 0;
    std::string CurrencyUsed;

    bool operator==(const PurchaseRecord&) const = default;
};

} // namespace QMX::Core
