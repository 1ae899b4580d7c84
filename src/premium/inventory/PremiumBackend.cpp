/*
 * Sends the shop's economy requests to the PlayFab client API along one shared path. Each backend
 * method builds or receives a request, some add a request id, and all pass it to Call, which binds
 * the API method, starts the retrying call and ties the reply to the lifetime of this object. No
 * result is kept here: the backend's answer goes straight to the awaiting caller.
 */
#include "premium/inventory/PremiumBackend.hpp"

#include <random>

#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/PlayfabCall.hpp"

namespace QMX::Premium {

namespace {

using Api = platform::PlayFabClientInstanceAPI;

// Request and Result are deduced from the API method, so a request that does not match its method
// does not compile. This is a plain function, not a coroutine: the client API and the tags are
// read once, when it is called, and the request is moved into the running call.
template <class Request, class Result>
engine::Task<Result> Call(const engine::OwnerLifetime& lifetime, Online::IOnlinePlatform& online, Request request,
                          void (Api::*method)(const Request&, platform::ResultCallback<Result>, platform::ErrorCallback,
                                              void*, const platform::ExtraHeaders*))
{
    using CallType = Online::PlayfabCall<Request, Result>;
    typename CallType::Operation operation = CallType::Of(online.Context().ClientAPI, method);
    // The scene that asked may have been torn down while the reply travelled (a start that went on to a new
    // game): its inventory and store are gone, and resuming them would write into freed memory.
    return lifetime.Guard(CallType::Run(std::move(request), PremiumBackend::MaxRetries,
                                        PremiumBackend::FirstRetryDelayMs, online.CustomTags(), std::move(operation)));
}

} // namespace

bool PremiumBackend::IsAvailable() const
{
    return online_.IsAvailable();
}

std::string PremiumBackend::NewRequestId(const std::string& kind)
{
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id = kind + "-";
    uint64_t bits = random();
    // Each pass takes the lowest four bits, so 64 bits fill exactly 16 digits, last digit first:
    // bits ending in 0x2f put "f2" after the dash. With the kind "buy" the id is 20 characters
    // long.
    for (int i = 0; i < 16; ++i, bits >>= 4)
        id += Hex[bits & 15];
    return id;
}

engine::Task<wire::GetStoreItemsResult> PremiumBackend::GetStoreItems(std::string storeId, std::string catalogVersion)
{
    engine::Task<wire::GetStoreItemsResult> call =
        Call(lifetime_, online_, wire::GetStoreItemsRequest{std::move(storeId), std::move(catalogVersion)},
             &Api::GetStoreItems);
    co_return co_await call;
}

engine::Task<wire::PurchaseItemResult> PremiumBackend::PurchaseItem(wire::PurchaseItemRequest request)
{
    // The id is settled before the call starts, so its retries carry the same one. An id the
    // caller has set is kept, which lets the caller repeat one purchase under one id.
    if (request.ClientRequestId.empty()) request.ClientRequestId = NewRequestId("buy");
    co_return co_await Call(lifetime_, online_, std::move(request), &Api::PurchaseItem);
}

engine::Task<wire::ModifyUserVirtualCurrencyResult>
PremiumBackend::AddDiamonds(wire::AddUserVirtualCurrencyRequest request)
{
    if (request.ClientRequestId.empty()) request.ClientRequestId = NewRequestId("grant");
    co_return co_await Call(lifetime_, online_, std::move(request), &Api::AddUserVirtualCurrency);
}

engine::Task<wire::ModifyUserVirtualCurrencyResult>
PremiumBackend::SubtractDiamonds(wire::SubtractUserVirtualCurrencyRequest request)
{
    if (request.ClientRequestId.empty()) request.ClientRequestId = NewRequestId("spend");
    co_return co_await Call(lifetime_, online_, std::move(request), &Api::SubtractUserVirtualCurrency);
}

engine::Task<wire::GetUserInventoryResult> PremiumBackend::GetInventory()
{
    engine::Task<wire::GetUserInventoryResult> call =
        Call(lifetime_, online_, wire::GetUserInventoryRequest{}, &Api::GetUserInventory);
    co_return co_await call;
}

engine::Task<wire::ConsumeItemResult> PremiumBackend::ConsumeItem(std::string itemInstanceId)
{
    wire::ConsumeItemRequest request;
    request.ItemInstanceId = std::move(itemInstanceId);
    request.ConsumeCount = 1;
    // Made anew on each call of this method: two calls for the same item are two requests to the
    // backend, and only the retries within one call share an id.
    request.ClientRequestId = NewRequestId("consume");
    co_return co_await Call(lifetime_, online_, std::move(request), &Api::ConsumeItem);
}

engine::Task<wire::ConfirmLocalStorePurchaseResult>
PremiumBackend::ConfirmLocalStorePurchase(wire::ConfirmLocalStorePurchaseRequest request)
{
    co_return co_await Call(lifetime_, online_, std::move(request), &Api::ConfirmLocalStorePurchase);
}

} // namespace QMX::Premium
