#pragma once

/// What the device platforms share: the installation's device id and the device login by it.

#include "core/config/SettingsStorage.hpp"
#include "engine/time/Clocks.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "online/backend/IOnlinePlatform.hpp"

namespace QMX::Online {

/// The combined-info parameters every login and player-info refresh sends.
platform::GetPlayerCombinedInfoRequestParams InfoRequestSet();

class LocalPlatformBase : public ILocalPlatform
{
public:
    LocalPlatformBase(IOnlinePlatform& online, Core::SettingsStorage& settings, const engine::IDeviceClock& clock)
        : Online(online), Settings(settings), Clock(clock)
    {}

    /// The stored id, made once per installation from a secure random source; never logged.
    std::string GetDeviceId() override { return Settings.GetOrCreateDeviceId(Clock); }
    /// On a desktop the device id logs in as the account's custom id, creating the account when none exists.
    void LogInWithLocalDeviceToPlayfab(LoginSuccess onSuccess, LoginFailure onError) override;
    /// The platform login on the running backend context.
    void LogInWithLocalPlatformToPlayfab(LoginSuccess onSuccess, LoginFailure onError) override
    {
        LogInWithLocalPlatformToPlayfab(Online.Context(), std::move(onSuccess), std::move(onError));
    }
    using ILocalPlatform::LogInWithLocalPlatformToPlayfab;

protected:
    IOnlinePlatform& Online;
    Core::SettingsStorage& Settings;
    const engine::IDeviceClock& Clock;
};

} // namespace QMX::Online
