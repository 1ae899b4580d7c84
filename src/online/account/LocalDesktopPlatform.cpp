/*
 * Connects the game-services sign-in to the backend account: login, linking, unlinking, and
 * fetching the save of the account that owns the sign-in. The platform operations that need a
 * Google code share one path: Authenticate reports an empty string for success, GetUnusedCode
 * supplies a server auth code, and a backend request carries it. Results come back through
 * callbacks that capture this, so the object must outlive pending requests. Reading another
 * account's save uses a separate backend context, which leaves the running login untouched.
 */
#include "online/account/LocalDesktopPlatform.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/log/Log.hpp"
#include "online/cloudsave/CloudSaveMessages.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "wire/CloudSave.hpp"

namespace QMX::Online {

namespace {

// Gives a refused local sign-in the shape of a backend error, so that login callers handle a
// single failure type. The code is the general Unknown; the reason is only in the message.
platform::PlayFabError Refused(const std::string& failure)
{
    platform::PlayFabError error;
    error.Error = platform::PlayFabErrorCode::Unknown;
    error.ErrorName = platform::PlayFabErrorCodeName(error.Error);
    error.ErrorMessage = "GPG auth refused: " + failure;
    return error;
}

bool Blank(const std::string& text)
{
    // Empty text counts as blank, since all_of is true for an empty range. Taking the characters
    // as unsigned char keeps isspace defined for bytes above 127.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

LocalDesktopPlatform::LocalDesktopPlatform(PlayfabClient& online, platform::IGameServices& games,
                                           Core::SettingsStorage& settings, const engine::IDeviceClock& clock,
                                           IBlobTransfer& blobs, engine::ConsoleRegistry* console, Hooks hooks)
    : LocalPlatformBase(online, settings, clock), online_(online), games_(games), blobs_(blobs), console_(console),
      hooks_(std::move(hooks))
{
    // The command captures this, which is why the destructor unregisters it. It passes true and so
    // skips the minimum interval between reviews.
    if (console_)
        console_->Add("review", "Attempt to launch review flow", [this] { TryRequestingReview(true).Forget(); });
}

LocalDesktopPlatform::~LocalDesktopPlatform()
{
    if (console_) console_->Unregister("review");
}

void LocalDesktopPlatform::Authenticate(std::function<void(const std::string&)> callback, bool allowRePrompt)
{
    // When already signed in, the callback runs at once, before this function returns, so callers
    // must not count on it coming later.
    if (games_.IsSignedIn()) return callback("");
    bool promptAlways = allowRePrompt;
    // The one-time flag is cleared before the attempt, so a failed sign-in uses it up too. A
    // caller that passes allowRePrompt does not consume it.
    if (!promptAlways && Settings.PlatformLoginRePromptOnce()) {
        Settings.SetPlatformLoginRePromptOnce(false);
        promptAlways = true;
    }
    games_.Authenticate(promptAlways, [callback](const std::string& failure) {
        if (failure.empty())
            engine::Log::Information("Google silent sign in success");
        else
            engine::Log::Information("Google silent sign in failed: {0}", failure);
        callback(failure);
    });
}

void LocalDesktopPlatform::GetUnusedCode(std::function<void(const std::string&)> callback)
{
    // A code is requested on each call and none is stored, so no two backend requests share one
    // through this class.
    std::string code = games_.RequestServerAuthCode();
    if (code.empty()) {
        std::runtime_error error("GPG auth code is empty.");
        if (hooks_.CrashWithSpecialMessage) hooks_.CrashWithSpecialMessage("GPG_AUTH_CODE_FAILURE", error, true);
        return;
    }
    callback(code);
}

void LocalDesktopPlatform::LogInWithLocalPlatformToPlayfab(PlayfabContext& context, LoginSuccess onSuccess,
                                                           LoginFailure onError)
{
    // The context is captured by reference across two asynchronous steps, so the caller must keep
    // it alive until the login has answered. Passing false at the end means that a prompt is
    // forced only when the one-time flag is set.
    Authenticate(
        [this, &context, onSuccess, onError](const std::string& failure) {
            if (!failure.empty()) {
                if (onError) onError(Refused(failure));
                return;
            }
            GetUnusedCode([this, &context, onSuccess, onError](const std::string& code) {
                platform::LoginWithGoogleAccountRequest request;
                request.ServerAuthCode = code;
                // A Google account unknown to the backend gets a new player here instead of an
                // error.
                request.CreateAccount = true;
                request.InfoRequestParameters = InfoRequestSet();
                request.CustomTags = online_.CustomTags().Snapshot();
                context.ClientAPI.LoginWithGoogleAccount(request, onSuccess, onError);
            });
        },
        false);
}

bool LocalDesktopPlatform::IsLinked(const std::optional<platform::UserAccountInfo>& accountInfo) const
{
    // An entry with a blank player id counts as not linked, the same as no entry.
    return accountInfo && accountInfo->GooglePlayGamesInfo &&
           !Blank(accountInfo->GooglePlayGamesInfo->GooglePlayGamesPlayerId);
}

void LocalDesktopPlatform::BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)> onResult,
                                                        bool forceLinkToRemote)
{
    Authenticate(
        [this, onResult, forceLinkToRemote](const std::string& failure) {
            // Whatever the reason for the failed sign-in, the caller receives OperationCanceled;
            // the text goes no further than the log.
            if (!failure.empty()) return onResult(platform::PlayFabErrorCode::OperationCanceled);
            engine::Log::Debug("Authenticated with Google Play. Now attempting to link with force: {0}",
                               std::string(forceLinkToRemote ? "True" : "False"));
            GetUnusedCode([this, onResult, forceLinkToRemote](const std::string& code) {
                platform::LinkGoogleAccountRequest request;
                request.ServerAuthCode = code;
                // Without force, the backend refuses a Google account that already belongs to
                // another player, and that error code reaches onResult unchanged. With force, the
                // link moves to the current player.
                request.ForceLink = forceLinkToRemote;
                request.CustomTags = online_.CustomTags().Snapshot();
                online_.Context().ClientAPI.LinkGoogleAccount(
                    request,
                    [onResult](const platform::EmptyResult&) {
                        engine::Log::Debug("Linked Playfab account with Google Play Games.");
                        onResult(platform::PlayFabErrorCode::Success);
                    },
                    [onResult](const platform::PlayFabError& error) {
                        engine::Log::Warning("{Report}", error.GenerateErrorReport());
                        onResult(error.Error);
                    });
            });
        },
        true);
}

void LocalDesktopPlatform::ForceLinkDeviceToPlayfab(std::function<void()> onSuccess, LoginFailure onError)
{
    platform::LinkCustomIDRequest request;
    request.CustomId = GetDeviceId();
    // Force takes the device id away from any other player it is linked to, so later logins by
    // device reach the current account.
    request.ForceLink = true;
    request.CustomTags = online_.CustomTags().Snapshot();
    online_.Context().ClientAPI.LinkCustomID(
        request, [onSuccess](const platform::EmptyResult&) { onSuccess(); }, std::move(onError));
}

void LocalDesktopPlatform::Unlink(std::function<void(bool)> callback)
{
    // The local sign-out and the end of automatic login come before the request and are not rolled
    // back if it fails, so false in the callback speaks only of the backend link.
    games_.SignOut();
    Settings.SetPlatformAutoLoginEnabled(false);
    platform::UnlinkGoogleAccountRequest request;
    request.CustomTags = online_.CustomTags().Snapshot();
    online_.Context().ClientAPI.UnlinkGoogleAccount(
        request,
        [callback](const platform::EmptyResult&) {
            engine::Log::Debug("Unlinked Google Play Games from Playfab account.");
            if (callback) callback(true);
        },
        [callback](const platform::PlayFabError& error) {
            engine::Log::Error("Failed to unlink Google Play Games from Playfab account:\n{Report}",
                               error.GenerateErrorReport());
            if (callback) callback(false);
        });
}

LinkingResult LocalDesktopPlatform::ReadPlatformSave(const platform::ExecuteFunctionResult& result)
{
    try {
        std::optional<GetSaveRep> reply;
        // A null result leaves the reply empty, which ends in the parse error below and not in an
        // exception.
        if (!result.FunctionResult.is_null()) reply = result.FunctionResult.get<GetSaveRep>();
        // Having no save is a valid answer, not a failure: the conflict stays confirmed and
        // carries a null save.
        if (reply && reply->Code == QmxStatusCode::ServerSaveIsMissing) {
            engine::Log::Debug("Server save is missing, returning null remote save.");
            return LinkingResult::Conflict(nullptr);
        }
        if (reply && reply->Code == QmxStatusCode::Ok && reply->Save) {
            // Bounded by the transfer's time-out: the player waits for the conflict window, never for ever.
            Persistence::SaveWrapperPacked packed = reply->Save->DownloadPackedSave(blobs_);
            // Download and unpacking may both throw; the handlers below turn that into a failed
            // result, so the caller still gets an answer.
            return LinkingResult::Conflict(std::make_shared<Persistence::SaveWrapper>(packed.Unpack()));
        }
        // Reached for an empty reply, for any other status code, and for an Ok that carries no
        // save.
        engine::Log::Error("Failed to parse cloud save: {0}", reply ? QmxStatusCodeName(reply->Code) : std::string());
        return LinkingResult::FromError("PLATFORM_SAVE_PARSE_ERROR");
    } catch (const Persistence::SaveFormatException& e) {
        // This handler stands before the general one because only this type can tell whether a
        // game update would make the save readable, which gets its own message.
        engine::Log::Error(e, "Failed to parse cloud save");
        if (e.IsFixableByGameUpdate()) return LinkingResult::FromError("PLATFORM_SAVE_PARSE_ERROR - OUTDATED_CLIENT");
        return LinkingResult::FromError(std::string("PLATFORM_SAVE_PARSE_ERROR - ") + e.what());
    } catch (const std::exception& e) {
        engine::Log::Error(e, "Failed to parse cloud save");
        return LinkingResult::FromError(std::string("PLATFORM_SAVE_PARSE_ERROR - ") + e.what());
    }
}

void LocalDesktopPlatform::GetPlatformSave(std::function<void(LinkingResult)> callback)
{
    Authenticate(
        [this, callback](const std::string& failure) {
            if (!failure.empty()) {
                engine::Log::Debug("Failed to auth with platform account: {0}", failure);
                return callback(LinkingResult::FromError("PLATFORM_AUTH_ERROR"));
            }
            engine::Log::Debug("Authenticated with local social platform.");
            // A context of its own: the running login stays the device's account.
            std::shared_ptr<PlayfabContext> other = online_.NewContext();
            // The login function holds the new context only by reference; the shared pointer
            // captured in the success callback keeps it alive until the answer comes. The catch
            // below deals with exceptions thrown while the login is being started, while refusals
            // arrive through the error callback.
            try {
                LogInWithLocalPlatformToPlayfab(
                    *other,
                    [this, other, callback](const platform::LoginResult&) {
                        platform::ExecuteFunctionRequest request;
                        request.FunctionName = wire::GetSaveFunction;
                        request.FunctionParameter = nlohmann::json(GetSaveReq{});
                        request.GeneratePlayStreamEvent = true;
                        request.CustomTags = online_.CustomTags().Snapshot();
                        try {
                            // The call goes through the second context, so the function runs as
                            // the player who owns the game-services account, not as the one logged
                            // in on this device.
                            other->CloudScriptAPI.ExecuteFunction(
                                request,
                                [this, other, callback](const platform::ExecuteFunctionResult& result) {
                                    callback(ReadPlatformSave(result));
                                },
                                [callback](const platform::PlayFabError& error) {
                                    engine::Log::Error("{Report}", error.GenerateErrorReport());
                                    callback(LinkingResult::FromError("PLATFORM_SAVE_DOWNLOAD_ERROR"));
                                });
                        } catch (const std::exception& e) {
                            callback(
                                LinkingResult::FromError(std::string("PLATFORM_SAVE_DOWNLOAD_ERROR - ") + e.what()));
                        }
                    },
                    [callback](const platform::PlayFabError& error) {
                        // FromCode leaves IsConfirmedConflict false, so a login that failed cannot
                        // let the other account's progress win.
                        callback(LinkingResult::FromCode(error.Error));
                    });
            } catch (const std::exception& e) {
                callback(LinkingResult::FromError(std::string("PLATFORM_AUTH_ERROR - ") + e.what()));
            }
        },
        true);
}

engine::Task<> LocalDesktopPlatform::TryRequestingReview(bool ignoreTimeIntervalCheck)
{
    auto now = Clock.UtcNow();
    // A request inside the interval ends silently, with no event and no change to the stored time.
    if (!ignoreTimeIntervalCheck && now - Settings.LastReviewTime() < MinReviewInterval) co_return;
    engine::Log::Information("Review requested: on this desktop the store's review window is not shown.");
    // The flow ends at once without asking the player.
    if (hooks_.Analytics) hooks_.Analytics->PushActionableEvent("review_flow_completed", {{"has_asked", "False"}});
    // The time is stored although no window was shown, so the next unforced request has to wait
    // out the full interval. A forced one resets it as well.
    Settings.SetLastReviewTime(now);
}

} // namespace QMX::Online
