#pragma once

/// The desktop's device platform: device-id logins as custom-id logins; no game-services account, so the
/// platform login and linking answer NotImplemented and the initial login falls back to the device login.

#include "engine/console/ConsoleRegistry.hpp"
#include "online/account/LocalPlatformBase.hpp"

namespace QMX::Online {

class LocalEmulatedPlatform final : public LocalPlatformBase
{
public:
    /// Registers "review" on `console` when given (removed again when destroyed).
    LocalEmulatedPlatform(IOnlinePlatform& online, Core::SettingsStorage& settings, const engine::IDeviceClock& clock,
                          engine::ConsoleRegistry* console = nullptr);
    ~LocalEmulatedPlatform() override;

    bool IsSeamlessSignInSupported() const override { return false; }
    using LocalPlatformBase::LogInWithLocalPlatformToPlayfab;
    void LogInWithLocalPlatformToPlayfab(PlayfabContext& context, LoginSuccess onSuccess,
                                         LoginFailure onError) override;
    bool IsLinked(const std::optional<platform::UserAccountInfo>&) const override { return isLinked_; }
    void BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)> onResult,
                                      bool forceLinkToRemote) override;
    void ForceLinkDeviceToPlayfab(std::function<void()> onSuccess, LoginFailure onError) override;
    void Unlink(std::function<void(bool)> callback) override;
    void GetPlatformSave(std::function<void(LinkingResult)> callback) override;
    bool EnsureAvailable() override;
    void OnCommitedToCloudSave() override;
    engine::Task<> TryRequestingReview(bool ignoreTimeIntervalCheck) override;

private:
    engine::ConsoleRegistry* console_;
    bool isLinked_ = false;
};

} // namespace QMX::Online
