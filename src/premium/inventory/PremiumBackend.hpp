#pragma once

/// The premium shop's backend calls: the store, purchases for diamonds, diamond grants and spends, the inventory,
/// consumption and app-store confirmations, each with 3 retries from 500 ms and the client's common tags. A call
/// that changes a balance or the inventory carries one request id across its retries, so a retry after a lost
/// reply is done once.

#include <cstdint>
#include <string>

#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"
#include "wire/Economy.hpp"
#include "wire/StoreItems.hpp"

namespace QMX::Online {
class IOnlinePlatform;
}

namespace QMX::Premium {

class PremiumBackend
{
public:
    static constexpr int32_t MaxRetries = 3;
    static constexpr int32_t FirstRetryDelayMs = 500;

    explicit PremiumBackend(Online::IOnlinePlatform& online) : online_(online) {}
    PremiumBackend(const PremiumBackend&) = delete;
    PremiumBackend& operator=(const PremiumBackend&) = delete;

    bool IsAvailable() const;

    engine::Task<wire::GetStoreItemsResult> GetStoreItems(std::string storeId, std::string catalogVersion);
    engine::Task<wire::PurchaseItemResult> PurchaseItem(wire::PurchaseItemRequest request);
    engine::Task<wire::ModifyUserVirtualCurrencyResult> AddDiamonds(wire::AddUserVirtualCurrencyRequest request);
    engine::Task<wire::ModifyUserVirtualCurrencyResult>
    SubtractDiamonds(wire::SubtractUserVirtualCurrencyRequest request);
    engine::Task<wire::GetUserInventoryResult> GetInventory();
    engine::Task<wire::ConsumeItemResult> ConsumeItem(std::string itemInstanceId);
    engine::Task<wire::ConfirmLocalStorePurchaseResult>
    ConfirmLocalStorePurchase(wire::ConfirmLocalStorePurchaseRequest request);

    /// A new id for one logical request: "<kind>-" and 16 random hex digits.
    static std::string NewRequestId(const std::string& kind);

private:
    Online::IOnlinePlatform& online_;
    // Whether the shop that made the calls is still there when their replies come.
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::Premium
