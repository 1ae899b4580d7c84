#pragma once

/// The device platform: the installation's device id, the game-services account, and their links to the
/// backend account.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/Task.hpp"
#include "online/backend/PlayfabContext.hpp"
#include "persistence/records/RootRecords.hpp"
#include "platform/backend_sdk/PlayFabError.hpp"
#include "platform/backend_sdk/PlayFabModels.hpp"

namespace QMX::Online {

/// The outcome of a link attempt as the account menu receives it.
struct LinkingResult
{
    static constexpr const char* CancelCode = "USER_CANCELLED";

    bool Success = true;
    platform::PlayFabErrorCode Code = platform::PlayFabErrorCode::Success;
    std::shared_ptr<Persistence::SaveWrapper> ServerSave; // the other account's cloud save, when fetched
    std::optional<std::string> ErrorMessage;
    /// Another account holds the game-services account, and its save was fetched (or it has none). Only
    /// then may the other account's progress win; a failure with a bare code is no conflict.
    bool IsConfirmedConflict = false;

    static LinkingResult Succeeded() { return {}; }
    /// A conflict: another account holds the game-services account; its save may be none.
    static LinkingResult Conflict(std::shared_ptr<Persistence::SaveWrapper> save)
    {
        return {false, platform::PlayFabErrorCode::AccountAlreadyLinked, std::move(save), std::nullopt, true};
    }
    static LinkingResult FromCode(platform::PlayFabErrorCode code)
    {
        return {false, code, nullptr, std::nullopt, false};
    }
    static LinkingResult FromError(std::string message)
    {
        return {false, platform::PlayFabErrorCode::UnknownError, nullptr, std::move(message), false};
    }

    /// The message when set; "ACC_LINK_CONFLICT" with a server save; "" for success; else the code's name.
    std::string ErrorCodePresentable() const;
    /// "ACC_LINK_SUCCESS" for a success, else ErrorCodePresentable().
    std::string ToString() const;
};

class ILocalPlatform
{
public:
    using LoginSuccess = std::function<void(const platform::LoginResult&)>;
    using LoginFailure = std::function<void(const platform::PlayFabError&)>;

    virtual ~ILocalPlatform() = default;

    virtual bool IsSeamlessSignInSupported() const = 0;
    virtual void LogInWithLocalDeviceToPlayfab(LoginSuccess onSuccess, LoginFailure onError) = 0;
    virtual void LogInWithLocalPlatformToPlayfab(LoginSuccess onSuccess, LoginFailure onError) = 0;
    virtual void LogInWithLocalPlatformToPlayfab(PlayfabContext& context, LoginSuccess onSuccess,
                                                 LoginFailure onError) = 0;
    virtual bool IsLinked(const std::optional<platform::UserAccountInfo>& accountInfo) const = 0;
    /// Calls back with the backend's error code, Success when linked.
    virtual void BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)> onResult,
                                              bool forceLinkToRemote) = 0;
    virtual void ForceLinkDeviceToPlayfab(std::function<void()> onSuccess, LoginFailure onError) = 0;
    /// The callback may be empty.
    virtual void Unlink(std::function<void(bool)> callback) = 0;
    /// Signs in to the account that owns the game-services account and reports its cloud save.
    virtual void GetPlatformSave(std::function<void(LinkingResult)> callback) = 0;
    /// The installation's id; it logs the player in, so it is never logged.
    virtual std::string GetDeviceId() = 0;
    virtual bool EnsureAvailable() = 0;
    virtual void OnCommitedToCloudSave() = 0;
    virtual engine::Task<> TryRequestingReview(bool ignoreTimeIntervalCheck) = 0;
};

} // namespace QMX::Online
