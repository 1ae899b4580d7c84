#pragma once

/// Logs the player in once at start (game-services account when allowed, else the device id), keeps the
/// account's info, ends the session 22 hours after login, and wraps linking so each link ends with fresh info.

#include <functional>
#include <memory>

#include "core/config/SettingsStorage.hpp"
#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ServerTime.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/IServerConfig.hpp"
#include "online/backend/ServerStartup.hpp"
#include "platform/os/OperatingSystem.hpp"

namespace QMX::Online {

/// What the account system needs of the start-up screens; the composition root wires the real ones.
struct AccountSystemHooks
{
    /// The loading screen's login job (2 s of loading time, finished only by the login).
    std::function<void()> LoginJobStarted;
    std::function<void()> LoginJobFinished;
    /// The crash screen with a translated message (by its key), the exception, and whether to restart.
    std::function<void(const std::string& messageKey, const std::exception& error, bool restart)>
        CrashWithSpecialMessage;
};

class PlayfabAccountSystem final : public IAccountPlatform
{
public:
    static constexpr int64_t SessionLengthMs = 22LL * 60 * 60 * 1000;

    struct Services
    {
        IOnlinePlatform& Online;
        engine::SignalBus& Bus;
        ILocalPlatform& LocalPlatform;
        IServerConfig& ServerConfig;
        Core::SettingsStorage& Settings;
        ServerStartupCallHelper& Startup;
        Core::ServerClock& ServerClock;
        const Core::IMonotonicTimeProvider& MonotonicTime;
        const engine::IMonotonicClock& Clock; // the login stopwatch
        platform::IOperatingSystem* Os = nullptr;
        /// Where "platform_link" goes; none sends nothing.
        IAnalyticsQueue* Analytics = nullptr;
        /// The running platform's name ("Linux"), written in lower snake case in "platform_link".
        std::string PlatformName = {};
    };

    PlayfabAccountSystem(Services services, AccountSystemHooks hooks = {});

    /// An underscore before each inner capital, then all lower case: "WindowsPlayer" is "windows_player".
    static std::string LowerSnakeCase(std::string_view name);

    /// Reads the launch argument "platform_autologin" into the stored auto-login choice.
    void Initialize();
    /// The session check, every frame.
    void Tick();

    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&>& PlayerDataUpdated() override
    {
        return playerDataUpdated_;
    }
    engine::Event<>& PlayerSignedOutUnexpectedly() override { return signedOutUnexpectedly_; }
    engine::Event<>& PlayerInitialLoginComplete() override { return initialLoginComplete_; }
    const std::optional<platform::UserAccountInfo>& AccountInfo() const override { return accountInfo_; }
    std::optional<uint32_t> LtvCents() const override { return ltvCents_; }
    const std::optional<std::set<std::string>>& SpecialOfferFlags() const override { return offerFlags_; }
    engine::Task<platform::LoginResult> DoInitialLogin() override;
    engine::Task<> UpdatePlayerInfo(std::function<void(const platform::UserAccountInfo&)> onResult) override;
    void ForceLinkPlatformToDevice(std::function<void(bool)> callback) override;
    void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) override;
    void TryPlatformLink(std::function<void(LinkingResult)> onResult) override;
    bool IsPlatformAccountLinked() const override { return s_.LocalPlatform.IsLinked(accountInfo_); }
    void UnlinkPlatformAccount(std::function<void(bool)> callback) override;
    bool IsSeamlessSignInSupported() const override { return s_.LocalPlatform.IsSeamlessSignInSupported(); }
    const std::optional<std::string>& ServerSaveSigningKey() const override { return signingKey_; }
    void OnCommitedToCloudSave() override { s_.LocalPlatform.OnCommitedToCloudSave(); }

    /// Offer flags: every user-data and then title-data value under a key starting "OfferFlags", split at ','
    /// and ' ' (empty pieces kept).
    static std::set<std::string> BuildOfferFlags(const platform::GetPlayerCombinedInfoResultPayload& payload);

    /// The code the no-internet crash screen shows for a failed login (the crash handler's error-code reader):
    /// 1024 when no reply came at all, the backend's error code when it answered one, none for anything else.
    static std::optional<int> LoginFailureCode(std::exception_ptr error);
    static constexpr int InternetUnreachableCode = 1024;

private:
    void WritePlatformLink(const std::string& action);
    engine::Task<platform::LoginResult> PlatformLogin();
    engine::Task<platform::LoginResult> DeviceLogin();
    void OnPlayerInfoReceived(const std::optional<platform::GetPlayerCombinedInfoResultPayload>& payload);

    Services s_;
    AccountSystemHooks hooks_;
    std::optional<int64_t> loginStartedMs_;
    std::optional<platform::UserAccountInfo> accountInfo_;
    std::optional<uint32_t> ltvCents_;
    std::optional<std::set<std::string>> offerFlags_;
    std::optional<std::string> signingKey_;
    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&> playerDataUpdated_;
    engine::Event<> signedOutUnexpectedly_;
    engine::Event<> initialLoginComplete_;
};

} // namespace QMX::Online
