/*
 * Stands in for a device platform with no game-services account behind it. Platform login and
 * linking answer NotImplemented, so an initial login that tries them goes on to the device login
 * from the base class. The link state is one in-memory flag: GetPlatformSave sets it, Unlink
 * clears it, and neither contacts a backend. EnsureAvailable answers false, which makes the
 * account menu's login and logout return before they start.
 */
#include "online/account/LocalEmulatedPlatform.hpp"

#include <stdexcept>

#include "engine/log/Log.hpp"

namespace QMX::Online {

// The order of the checks decides the text: an explicit non-empty message wins, then a known other
// save, then the code. An empty message counts as none, and a plain success gives an empty text.
std::string LinkingResult::ErrorCodePresentable() const
{
    if (ErrorMessage && !ErrorMessage->empty()) return *ErrorMessage;
    if (ServerSave) return "ACC_LINK_CONFLICT";
    if (Code == platform::PlayFabErrorCode::Success) return "";
    return platform::PlayFabErrorCodeName(Code);
}

std::string LinkingResult::ToString() const
{
    return Success ? "ACC_LINK_SUCCESS" : ErrorCodePresentable();
}

LocalEmulatedPlatform::LocalEmulatedPlatform(IOnlinePlatform& online, Core::SettingsStorage& settings,
                                             const engine::IDeviceClock& clock, engine::ConsoleRegistry* console)
    : LocalPlatformBase(online, settings, clock), console_(console)
{
    // The command captures `this`, so the destructor has to take it off the console before the
    // object goes.
    if (console_)
        console_->Add("review", "Attempt to launch review flow", [this] { TryRequestingReview(true).Forget(); });
}

LocalEmulatedPlatform::~LocalEmulatedPlatform()
{
    if (console_) console_->Unregister("review");
}

void LocalEmulatedPlatform::LogInWithLocalPlatformToPlayfab(PlayfabContext&, LoginSuccess, LoginFailure onError)
{
    platform::PlayFabError error;
    error.Error = platform::PlayFabErrorCode::NotImplemented;
    error.ErrorName = platform::PlayFabErrorCodeName(error.Error);
    error.ErrorMessage = "Local Emulated Platform does not support this method";
    if (onError) onError(error);
}

void LocalEmulatedPlatform::BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)> onResult, bool)
{
    if (onResult) onResult(platform::PlayFabErrorCode::NotImplemented);
}

void LocalEmulatedPlatform::ForceLinkDeviceToPlayfab(std::function<void()> onSuccess, LoginFailure)
{
    if (onSuccess) onSuccess();
}

void LocalEmulatedPlatform::Unlink(std::function<void(bool)> callback)
{
    bool was = isLinked_;
    isLinked_ = false;
    if (callback) callback(was);
}

void LocalEmulatedPlatform::GetPlatformSave(std::function<void(LinkingResult)> callback)
{
    // Marks the account linked before the callback runs, so a callback that asks IsLinked already
    // gets true. The answer is a conflict with a fresh new-game save as the other side.
    isLinked_ = true;
    auto save = std::make_shared<Persistence::SaveWrapper>(Persistence::SaveWrapper::CreateNewGame());
    if (callback) callback(LinkingResult::Conflict(std::move(save)));
}

bool LocalEmulatedPlatform::EnsureAvailable()
{
    engine::Log::Debug("Platform is not available, we are in editor build.");
    return false;
}

void LocalEmulatedPlatform::OnCommitedToCloudSave()
{
    throw std::logic_error("OnCommitedToCloudSave is not implemented on this platform");
}

engine::Task<> LocalEmulatedPlatform::TryRequestingReview(bool)
{
    engine::Log::Debug("Platform is not available, we are in editor build. Review request would have been displayed.");
    co_return;
}

} // namespace QMX::Online
