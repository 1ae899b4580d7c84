#pragma once

/// Where an install came from: the attribution partner started after login and its attribution reported as
/// "adjust_attribution", and the store's install referrer read once per install, kept on the device and in
/// the player's backend data, tagged onto every request as "AI" and reported once as "attribution".

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/IServerConfig.hpp"
#include "online/backend/LifetimeCancellation.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "platform/attribution/AttributionPartner.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"

namespace QMX::Online {

class IMeasurementPartner
{
public:
    virtual ~IMeasurementPartner() = default;
    /// Starts the partner's SDK for the logged-in player (whose id is not handed on).
    virtual void Init(const std::string& userId) = 0;
};

class AdjustSystem final : public IMeasurementPartner
{
public:
    /// The app token the partner assigned to the game.
    static constexpr const char* DefaultAppToken = "qb3x9k2m7w4d";

    AdjustSystem(IServerConfig& serverConfig, platform::IAttributionPartner& partner, IAnalyticsQueue& analytics,
                 std::string appToken = DefaultAppToken);

    void Init(const std::string& userId) override;
    /// The partner's callback: reports the attribution as "adjust_attribution".
    void AttributionUpdated(const platform::Attribution& attribution);

private:
    IServerConfig& serverConfig_;
    platform::IAttributionPartner& partner_;
    IAnalyticsQueue& analytics_;
    std::string appToken_;
};

/// One install attribution; every member may be absent. Seconds are 64-bit.
struct AttributionInfo
{
    std::optional<int64_t> SecondsToInstall;  // "install_seconds"
    std::optional<std::string> AttributionId; // "ai"
    std::optional<std::string> UtmSource;
    std::optional<std::string> UtmMedium;
    std::optional<std::string> UtmCampaign;
    std::optional<std::string> UtmTerm;
    std::optional<std::string> UtmContent;

    bool IsEmpty() const;
    /// Only the members that are present.
    nlohmann::ordered_json ToJson() const;
    /// Throws nlohmann::json::exception for text that is not such an object.
    static AttributionInfo FromJson(const std::string& text);
    std::string ToString() const;
    /// Built from the referrer details: the query's parameters taken as they are, "(not set)" left out.
    static AttributionInfo FromReferrer(const platform::InstallReferrerDetails& details);
};

class GooglePlayInstallAttributer
{
public:
    static constexpr const char* AttributionDataKey = "AttributionData";

    /// `toMainThread` runs the settings write on the main thread; `unitTestRun` is the unit-test detector.
    GooglePlayInstallAttributer(engine::SignalBus& bus, IOnlinePlatform& online, engine::ISettingsStore& settings,
                                platform::IInstallReferrer& referrer, IAnalyticsQueue& analytics,
                                platform::Dispatcher toMainThread, bool unitTestRun = false);
    ~GooglePlayInstallAttributer();

    bool IsEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool enabled) { isEnabled_ = enabled; }
    void Initialize();
    std::optional<AttributionInfo> CurrentAttribution() const;

private:
    void Acquire();
    void Set(const AttributionInfo& info, bool fresh);
    void OnFirstData(const PlayfabDataUpdatedSignal& signal);

    engine::SignalBus& bus_;
    IOnlinePlatform& online_;
    engine::ISettingsStore& settings_;
    platform::IInstallReferrer& referrer_;
    IAnalyticsQueue& analytics_;
    platform::Dispatcher toMainThread_;
    bool unitTestRun_;
    bool isEnabled_ = false;
    mutable std::mutex mutex_;
    std::optional<AttributionInfo> attributionInfo_;
    engine::Subscription onData_;
    LifetimeCancellation lifetime_;
};

} // namespace QMX::Online
