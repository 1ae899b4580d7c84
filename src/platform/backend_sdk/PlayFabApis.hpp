/*
 * Turns typed calls into posts on a BackendConnection and typed replies back into callbacks. The
 * public methods are thin; PlayFabApiBase::Send does the shared work of building headers,
 * converting the request, reading the reply and choosing the callback. A login fills the
 * PlayFabAuthenticationContext, and the other operations take their ticket from it, so a login has
 * to finish before they are called. Interfaces act for the same player only when they are
 * constructed with the same context pointer.
 */
#pragma once

/// The backend's client, cloud-script and events interfaces, sharing one authentication context.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/backend_sdk/BackendConnection.hpp"
#include "platform/backend_sdk/PlayFabAdModels.hpp"
#include "platform/backend_sdk/PlayFabError.hpp"
#include "platform/backend_sdk/PlayFabModels.hpp"
#include "wire/Economy.hpp"
#include "wire/StoreItems.hpp"

namespace platform {

/// The login that the three interfaces act for. Written on login; never logged.
struct PlayFabAuthenticationContext
{
    std::string PlayFabId;
    // Empty means logged out; no separate flag exists that could disagree with it.
    std::string ClientSessionTicket;
    std::string EntityToken;
    bool IsClientLoggedIn() const { return !ClientSessionTicket.empty(); }
    // Assigns a fresh value to the same object instead of replacing it, so every holder of the
    // pointer sees the logout. Requests already posted carry their own copy of the ticket.
    void ForgetAllCredentials() { *this = {}; }
};

// Either callback may be left empty, as Send tests both before calling. The reference is to a
// local of the reply handler, so a callback must copy what it wants to keep.
template <class Result> using ResultCallback = std::function<void(const Result&)>;
using ErrorCallback = std::function<void(const PlayFabError&)>;
using ExtraHeaders = std::map<std::string, std::string>;

/// Raised at once by an operation that needs a login when there is none.
class PlayFabNotLoggedInError : public std::logic_error
{
public:
    // Thrown to the caller directly and not passed to the ErrorCallback, because no request was
    // made that could have a reply.
    PlayFabNotLoggedInError() : std::logic_error("Must be logged in to call this method") {}
};

class PlayFabApiBase
{
public:
    // The connection is kept by reference and must outlive this object. The context must not be
    // null, since Send and the login hook dereference it without a test.
    PlayFabApiBase(BackendConnection& connection, std::shared_ptr<PlayFabAuthenticationContext> auth)
        : connection_(connection), auth_(std::move(auth))
    {}
    // Gives access to the live context, so a change made through it affects all interfaces that
    // share it. Copy the pointer to keep the context beyond the life of this object.
    const std::shared_ptr<PlayFabAuthenticationContext>& AuthenticationContext() const { return auth_; }

protected:
    /// Sends one operation; a reply that does not read as `Result` becomes a JsonParseError.
    template <class Result, class Request>
    void Send(const std::string& path, const Request& request, ResultCallback<Result> onSuccess, ErrorCallback onError,
              bool needsLogin, const ExtraHeaders* extraHeaders, std::function<void(const Result&)> beforeSuccess = {})
    {
        // Works on a copy, so the caller's map is needed only during the call and is not altered.
        // A null `extraHeaders` means none.
        std::map<std::string, std::string> headers;
        if (extraHeaders) headers = *extraHeaders;
        if (needsLogin) {
            // Stands before the post, so a call without a login sends nothing and runs no
            // callback.
            if (!auth_->IsClientLoggedIn()) throw PlayFabNotLoggedInError();
            // Set after the extra headers were copied, so the current ticket replaces an entry of
            // the same name from the caller.
            headers["X-Authorization"] = auth_->ClientSessionTicket;
        }
        // The handler captures the path and the callbacks but not `this`, so it still works when
        // the interface is destroyed before the reply. Keep it so when adding captures; KeepLogin
        // shares the context for the same reason.
        connection_.Post(path, nlohmann::json(request), std::move(headers),
                         [path, onSuccess = std::move(onSuccess), onError = std::move(onError),
                          beforeSuccess = std::move(beforeSuccess)](std::optional<nlohmann::json> data,
                                                                    std::optional<PlayFabError> error) {
                             // The connection is expected to deliver data whenever it delivers no
                             // error, as `data` is dereferenced on that ground alone.
                             if (!error) {
                                 try {
                                     // Throws a json exception when a required field is missing or
                                     // has the wrong type, for instance a placement without its
                                     // PlacementId.
                                     Result result = data->get<Result>();
                                     // Has to come before `onSuccess`: for a login it stores the
                                     // ticket that calls made from `onSuccess` will need.
                                     if (beforeSuccess) beforeSuccess(result);
                                     if (onSuccess) onSuccess(result);
                                     // Leaves before the error path below, so a reply that was
                                     // read does not also reach `onError`.
                                     return;
                                 } catch (const nlohmann::json::exception&) {
                                     // `error` is the handler's own parameter, so it can be filled
                                     // in here and share the one `onError` call below with errors
                                     // from the connection. The status says 200 because the
                                     // exchange itself raised no error; only the reading failed.
                                     // The path tells which operation it was.
                                     error = PlayFabError{200,
                                                          "OK",
                                                          PlayFabErrorCode::JsonParseError,
                                                          "JsonParseError",
                                                          "The reply does not read as expected",
                                                          std::nullopt,
                                                          path};
                                 }
                             }
                             // Reached with `error` set in both cases, from the connection or from
                             // the catch.
                             if (onError) onError(*error);
                         });
    }

    BackendConnection& connection_;
    std::shared_ptr<PlayFabAuthenticationContext> auth_;
};

// The only one of the three interfaces that can log in; the others depend on its logins through
// the shared context.
class PlayFabClientInstanceAPI : public PlayFabApiBase
{
public:
    using PlayFabApiBase::PlayFabApiBase;

    // Returns before the credentials can be relied on. Start operations that need the login from
    // `onSuccess`, or after IsClientLoggedIn has turned true.
    void LoginWithCustomID(const LoginWithCustomIDRequest& request, ResultCallback<LoginResult> onSuccess,
                           ErrorCallback onError, void* customData = nullptr,
                           const ExtraHeaders* extraHeaders = nullptr);
    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError, void* customData = nullptr,
                                  const ExtraHeaders* extraHeaders = nullptr);
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, ResultCallback<LoginResult> onSuccess,
                                ErrorCallback onError, void* customData = nullptr,
                                const ExtraHeaders* extraHeaders = nullptr);
    void GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request,
                               ResultCallback<GetPlayerCombinedInfoResult> onSuccess, ErrorCallback onError,
                               void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onSuccess,
                        ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void WritePlayerEvent(const WriteClientPlayerEventRequest& request, ResultCallback<WriteEventResponse> onSuccess,
                          ErrorCallback onError, void* customData = nullptr,
                          const ExtraHeaders* extraHeaders = nullptr);
    void LinkGoogleAccount(const LinkGoogleAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                           ErrorCallback onError, void* customData = nullptr,
                           const ExtraHeaders* extraHeaders = nullptr);
    void UnlinkGoogleAccount(const UnlinkGoogleAccountRequest& request, ResultCallback<EmptyResult> onSuccess,
                             ErrorCallback onError, void* customData = nullptr,
                             const ExtraHeaders* extraHeaders = nullptr);
    void LinkCustomID(const LinkCustomIDRequest& request, ResultCallback<EmptyResult> onSuccess, ErrorCallback onError,
                      void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    // Rewarded-advert placements (PlayFabAdApis.cpp).
    void GetAdPlacements(const GetAdPlacementsRequest& request, ResultCallback<GetAdPlacementsResult> onSuccess,
                         ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    // `Activity` defaults to Start, so set it for each of the other stages of a view.
    void ReportAdActivity(const ReportAdActivityRequest& request, ResultCallback<ReportAdActivityResult> onSuccess,
                          ErrorCallback onError, void* customData = nullptr,
                          const ExtraHeaders* extraHeaders = nullptr);
    void RewardAdActivity(const RewardAdActivityRequest& request, ResultCallback<RewardAdActivityResult> onSuccess,
                          ErrorCallback onError, void* customData = nullptr,
                          const ExtraHeaders* extraHeaders = nullptr);

    // Store, virtual currency and inventory.
    void GetStoreItems(const wire::GetStoreItemsRequest& request, ResultCallback<wire::GetStoreItemsResult> onSuccess,
                       ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void PurchaseItem(const wire::PurchaseItemRequest& request, ResultCallback<wire::PurchaseItemResult> onSuccess,
                      ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void AddUserVirtualCurrency(const wire::AddUserVirtualCurrencyRequest& request,
                                ResultCallback<wire::ModifyUserVirtualCurrencyResult> onSuccess, ErrorCallback onError,
                                void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void SubtractUserVirtualCurrency(const wire::SubtractUserVirtualCurrencyRequest& request,
                                     ResultCallback<wire::ModifyUserVirtualCurrencyResult> onSuccess,
                                     ErrorCallback onError, void* customData = nullptr,
                                     const ExtraHeaders* extraHeaders = nullptr);
    void GetUserInventory(const wire::GetUserInventoryRequest& request,
                          ResultCallback<wire::GetUserInventoryResult> onSuccess, ErrorCallback onError,
                          void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void ConsumeItem(const wire::ConsumeItemRequest& request, ResultCallback<wire::ConsumeItemResult> onSuccess,
                     ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
    void ConfirmLocalStorePurchase(const wire::ConfirmLocalStorePurchaseRequest& request,
                                   ResultCallback<wire::ConfirmLocalStorePurchaseResult> onSuccess,
                                   ErrorCallback onError, void* customData = nullptr,
                                   const ExtraHeaders* extraHeaders = nullptr);

private:
    // Called anew for each login and passed to Send as `beforeSuccess`.
    std::function<void(const LoginResult&)> KeepLogin();
};

// Construct it with the client interface's AuthenticationContext(); with a context of its own,
// ExecuteFunction would throw for want of a ticket.
class PlayFabCloudScriptInstanceAPI : public PlayFabApiBase
{
public:
    using PlayFabApiBase::PlayFabApiBase;

    void ExecuteFunction(const ExecuteFunctionRequest& request, ResultCallback<ExecuteFunctionResult> onSuccess,
                         ErrorCallback onError, void* customData = nullptr, const ExtraHeaders* extraHeaders = nullptr);
};

class PlayFabEventsInstanceAPI : public PlayFabApiBase
{
public:
    using PlayFabApiBase::PlayFabApiBase;

    // Takes a whole WriteEventsRequest in one post, with one callback for the outcome;
    // WritePlayerEvent on the client interface is a separate operation with its own path.
    void WriteTelemetryEvents(const WriteEventsRequest& request, ResultCallback<WriteEventsResponse> onSuccess,
                              ErrorCallback onError, void* customData = nullptr,
                              const ExtraHeaders* extraHeaders = nullptr);
};

} // namespace platform
