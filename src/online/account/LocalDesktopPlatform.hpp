#pragma once

/// The Linux desktop's device platform: the device id logs in as a custom id, and the emulated game-services
/// sign-in hands out server auth codes the backend accepts, so linking, unlinking and the conflict window's
/// fetch of the other account's save work as on a phone. A review request is logged.

#include <chrono>
#include <functional>

#include "engine/console/ConsoleRegistry.hpp"
#include "online/account/LocalPlatformBase.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/cloudsave/IBlobTransfer.hpp"
#include "platform/game_services/GameServices.hpp"

namespace QMX::Online {

/// What the desktop platform needs of the screens and services around it.
struct LocalDesktopPlatformHooks
{
    /// The crash screen with an untranslated special message, the exception, and whether to restart.
    std::function<void(const std::string& message, const std::exception& error, bool restart)> CrashWithSpecialMessage;
    /// Where "review_flow_completed" goes; none sends nothing.
    IAnalyticsQueue* Analytics = nullptr;
};

class LocalDesktopPlatform final : public LocalPlatformBase
{
public:
    static constexpr auto MinReviewInterval = std::chrono::days(31);

    using Hooks = LocalDesktopPlatformHooks;

    /// Registers "review" on `console` when given (removed again when destroyed).
    LocalDesktopPlatform(PlayfabClient& online, platform::IGameServices& games, Core::SettingsStorage& settings,
                         const engine::IDeviceClock& clock, IBlobTransfer& blobs,
                         engine::ConsoleRegistry* console = nullptr, Hooks hooks = {});
    ~LocalDesktopPlatform() override;

    bool IsSeamlessSignInSupported() const override { return true; }
    using LocalPlatformBase::LogInWithLocalPlatformToPlayfab;
    void LogInWithLocalPlatformToPlayfab(PlayfabContext& context, LoginSuccess onSuccess,
                                         LoginFailure onError) override;
    bool IsLinked(const std::optional<platform::UserAccountInfo>& accountInfo) const override;
    void BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)> onResult,
                                      bool forceLinkToRemote) override;
    void ForceLinkDeviceToPlayfab(std::function<void()> onSuccess, LoginFailure onError) override;
    void Unlink(std::function<void(bool)> callback) override;
    void GetPlatformSave(std::function<void(LinkingResult)> callback) override;
    bool EnsureAvailable() override { return true; }
    void OnCommitedToCloudSave() override { Settings.SetPlatformLoginRePromptOnce(true); }
    engine::Task<> TryRequestingReview(bool ignoreTimeIntervalCheck) override;

private:
    /// Signs in (when not already); calls back with an empty text on success, else the failure.
    void Authenticate(std::function<void(const std::string& failure)> callback, bool allowRePrompt);
    /// A server auth code not used before; an empty one ends the run on the crash screen, uncalled back.
    void GetUnusedCode(std::function<void(const std::string& code)> callback);
    LinkingResult ReadPlatformSave(const platform::ExecuteFunctionResult& result);

    PlayfabClient& online_;
    platform::IGameServices& games_;
    IBlobTransfer& blobs_;
    engine::ConsoleRegistry* console_;
    Hooks hooks_;
};

} // namespace QMX::Online
