/*
 * Binds each operation to its path, its reply type and its need for a login, then leaves the work
 * to PlayFabApiBase::Send, which converts the request, posts it and sorts the reply into one of
 * the callbacks. The three logins pass `false` and add the KeepLogin hook, which stores the
 * credentials in the shared context. The other operations pass `true`, so they throw until a login
 * reply has been handled. Results go to the callbacks and are not kept here; the context is the
 * only state that changes.
 */
#include "platform/backend_sdk/PlayFabApis.hpp"

namespace platform {

// Builds the hook that Send runs once a login reply has been read and before the caller's
// `onSuccess`. That order lets an `onSuccess` call UpdateUserData straight away, as the ticket is
// already in place. A login that fails, or whose reply cannot be read, does not reach the hook, so
// the credentials of an earlier login stay as they were.
std::function<void(const LoginResult&)> PlayFabClientInstanceAPI::KeepLogin()
{
    // Holds the context, not the interface: a reply may arrive after the interface is gone.
    return [auth = auth_](const LoginResult& result) {
        // Writes into the object that the other interfaces hold too, if they were built with the
        // same pointer, so they are logged in by the same step.
        auth->PlayFabId = result.PlayFabId;
        // This is the field IsClientLoggedIn tests and Send puts in the X-Authorization header.
        auth->ClientSessionTicket = result.SessionTicket;
        // The outer EntityToken may be absent, the inner one is the token text. With SessionTicket
        // "T" and no entity token, both fields hold "T", so a token from an earlier login cannot
        // linger beside the new ticket.
        auth->EntityToken = result.EntityToken ? result.EntityToken->EntityToken : result.SessionTicket;
    };
}

void PlayFabClientInstanceAPI::LoginWithCustomID(const LoginWithCustomIDRequest& request,
                                                 ResultCallback<LoginResult> onSuccess, ErrorCallback onError, void*,
                                                 const ExtraHeaders* extraHeaders)
{
    // `false` is what makes a first login possible, since the ticket is still empty then. It also
    // means Send adds no X-Authorization header, even when an older ticket is held.
    Send<LoginResult>("/Client/LoginWithCustomID", request, std::move(onSuccess), std::move(onError), false,
                      extraHeaders, KeepLogin());
}

void PlayFabClientInstanceAPI::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                                        ResultCallback<LoginResult> onSuccess, ErrorCallback onError,
                                                        void*, const ExtraHeaders* extraHeaders)
{
    // The hook replaces all three fields of the context, so a device login takes over fully from
    // whichever login came before it.
    Send<LoginResult>("/Client/LoginWithAndroidDeviceID", request, std::move(onSuccess), std::move(onError), false,
                      extraHeaders, KeepLogin());
}

void PlayFabClientInstanceAPI::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                      ResultCallback<LoginResult> onSuccess, ErrorCallback onError,
                                                      void*, const ExtraHeaders* extraHeaders)
{
    // Each login call makes its own hook with its own share of the context. With two logins under
    // way, the reply handled last decides which credentials remain.
    Send<LoginResult>("/Client/LoginWithGoogleAccount", request, std::move(onSuccess), std::move(onError), false,
                      extraHeaders, KeepLogin());
}

// Unlike LoginWithGoogleAccount this needs a login already in place and passes no hook, so the
// player id and ticket in the context do not change.
void PlayFabClientInstanceAPI::LinkGoogleAccount(const LinkGoogleAccountRequest& request,
                                                 ResultCallback<EmptyResult> onSuccess, ErrorCallback onError, void*,
                                                 const ExtraHeaders* extraHeaders)
{
    Send<EmptyResult>("/Client/LinkGoogleAccount", request, std::move(onSuccess), std::move(onError), true,
                      extraHeaders);
}

void PlayFabClientInstanceAPI::UnlinkGoogleAccount(const UnlinkGoogleAccountRequest& request,
                                                   ResultCallback<EmptyResult> onSuccess, ErrorCallback onError, void*,
                                                   const ExtraHeaders* extraHeaders)
{
    // The context is left alone here as well: later calls go on sending the same session ticket
    // after an unlink.
    Send<EmptyResult>("/Client/UnlinkGoogleAccount", request, std::move(onSuccess), std::move(onError), true,
                      extraHeaders);
}

void PlayFabClientInstanceAPI::LinkCustomID(const LinkCustomIDRequest& request, ResultCallback<EmptyResult> onSuccess,
                                            ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // The request is turned into JSON before Send returns, so the caller may pass a temporary.
    Send<EmptyResult>("/Client/LinkCustomID", request, std::move(onSuccess), std::move(onError), true, extraHeaders);
}

void PlayFabClientInstanceAPI::GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request,
                                                     ResultCallback<GetPlayerCombinedInfoResult> onSuccess,
                                                     ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // The combined info reaches `onSuccess` only; unlike a login reply it does not refresh the
    // context.
    Send<GetPlayerCombinedInfoResult>("/Client/GetPlayerCombinedInfo", request, std::move(onSuccess),
                                      std::move(onError), true, extraHeaders);
}

void PlayFabClientInstanceAPI::UpdateUserData(const UpdateUserDataRequest& request,
                                              ResultCallback<UpdateUserDataResult> onSuccess, ErrorCallback onError,
                                              void*, const ExtraHeaders* extraHeaders)
{
    Send<UpdateUserDataResult>("/Client/UpdateUserData", request, std::move(onSuccess), std::move(onError), true,
                               extraHeaders);
}

void PlayFabClientInstanceAPI::WritePlayerEvent(const WriteClientPlayerEventRequest& request,
                                                ResultCallback<WriteEventResponse> onSuccess, ErrorCallback onError,
                                                void*, const ExtraHeaders* extraHeaders)
{
    // The ticket is read when the call is made, so an event already posted keeps the old one if
    // the player logs in again meanwhile.
    Send<WriteEventResponse>("/Client/WritePlayerEvent", request, std::move(onSuccess), std::move(onError), true,
                             extraHeaders);
}

void PlayFabClientInstanceAPI::GetStoreItems(const wire::GetStoreItemsRequest& request,
                                             ResultCallback<wire::GetStoreItemsResult> onSuccess, ErrorCallback onError,
                                             void*, const ExtraHeaders* extraHeaders)
{
    // From here to ConfirmLocalStorePurchase the path is a constant of the `wire` headers, and the
    // JSON conversions are looked up in `wire` with the types. A changed path or field name
    // belongs there, not here.
    Send<wire::GetStoreItemsResult>(wire::GetStoreItemsRoute, request, std::move(onSuccess), std::move(onError), true,
                                    extraHeaders);
}

void PlayFabClientInstanceAPI::PurchaseItem(const wire::PurchaseItemRequest& request,
                                            ResultCallback<wire::PurchaseItemResult> onSuccess, ErrorCallback onError,
                                            void*, const ExtraHeaders* extraHeaders)
{
    // Each call makes its own post and nothing here recognises a repeat, so calling again from
    // `onError` asks for another purchase.
    Send<wire::PurchaseItemResult>(wire::PurchaseItemRoute, request, std::move(onSuccess), std::move(onError), true,
                                   extraHeaders);
}

void PlayFabClientInstanceAPI::AddUserVirtualCurrency(const wire::AddUserVirtualCurrencyRequest& request,
                                                      ResultCallback<wire::ModifyUserVirtualCurrencyResult> onSuccess,
                                                      ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // Adding and subtracting share one result type, so the same success callback can serve both;
    // the route and the request type tell them apart.
    Send<wire::ModifyUserVirtualCurrencyResult>(wire::AddUserVirtualCurrencyRoute, request, std::move(onSuccess),
                                                std::move(onError), true, extraHeaders);
}

void PlayFabClientInstanceAPI::SubtractUserVirtualCurrency(
    const wire::SubtractUserVirtualCurrencyRequest& request,
    ResultCallback<wire::ModifyUserVirtualCurrencyResult> onSuccess, ErrorCallback onError, void*,
    const ExtraHeaders* extraHeaders)
{
    Send<wire::ModifyUserVirtualCurrencyResult>(wire::SubtractUserVirtualCurrencyRoute, request, std::move(onSuccess),
                                                std::move(onError), true, extraHeaders);
}

void PlayFabClientInstanceAPI::GetUserInventory(const wire::GetUserInventoryRequest& request,
                                                ResultCallback<wire::GetUserInventoryResult> onSuccess,
                                                ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // No inventory is kept on this side. After a purchase or a consumed item, a caller holding an
    // earlier list has to update it or ask again.
    Send<wire::GetUserInventoryResult>(wire::GetUserInventoryRoute, request, std::move(onSuccess), std::move(onError),
                                       true, extraHeaders);
}

void PlayFabClientInstanceAPI::ConsumeItem(const wire::ConsumeItemRequest& request,
                                           ResultCallback<wire::ConsumeItemResult> onSuccess, ErrorCallback onError,
                                           void*, const ExtraHeaders* extraHeaders)
{
    Send<wire::ConsumeItemResult>(wire::ConsumeItemRoute, request, std::move(onSuccess), std::move(onError), true,
                                  extraHeaders);
}

void PlayFabClientInstanceAPI::ConfirmLocalStorePurchase(
    const wire::ConfirmLocalStorePurchaseRequest& request,
    ResultCallback<wire::ConfirmLocalStorePurchaseResult> onSuccess, ErrorCallback onError, void*,
    const ExtraHeaders* extraHeaders)
{
    Send<wire::ConfirmLocalStorePurchaseResult>(wire::ConfirmLocalStorePurchaseRoute, request, std::move(onSuccess),
                                                std::move(onError), true, extraHeaders);
}

void PlayFabCloudScriptInstanceAPI::ExecuteFunction(const ExecuteFunctionRequest& request,
                                                    ResultCallback<ExecuteFunctionResult> onSuccess,
                                                    ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // Sends the client session ticket like the client operations do. This interface has no login
    // of its own, so a login must first have filled the context it shares with
    // PlayFabClientInstanceAPI.
    Send<ExecuteFunctionResult>("/CloudScript/ExecuteFunction", request, std::move(onSuccess), std::move(onError), true,
                                extraHeaders);
}

void PlayFabEventsInstanceAPI::WriteTelemetryEvents(const WriteEventsRequest& request,
                                                    ResultCallback<WriteEventsResponse> onSuccess,
                                                    ErrorCallback onError, void*, const ExtraHeaders* extraHeaders)
{
    // Being logged out is an exception here too, not a dropped event: code that may run before the
    // login should test IsClientLoggedIn first or catch PlayFabNotLoggedInError.
    Send<WriteEventsResponse>("/Event/WriteTelemetryEvents", request, std::move(onSuccess), std::move(onError), true,
                              extraHeaders);
}

} // namespace platform
