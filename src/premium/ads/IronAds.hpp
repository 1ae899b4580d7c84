#pragma once

/// The ad-mediation adapter: the SDK's rewarded videos as the ad platform's adverts. The factory starts the SDK
/// once and follows the announcements of new adverts; each advert's view is a state machine driven by the
/// SDK's events. Only one advert may exist at a time: the SDK's events reach every one of them.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/contracts/Ads.hpp"
#include "engine/signals/Subscription.hpp"
#include "premium/ads/AdMediationSdk.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
} // namespace engine

namespace QMX::Premium {

class PlayfabAdManager;

/// An operation the adverts do not offer (interstitials).
class NotSupportedException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class IronBaseAd : public Core::IAd
{
public:
    enum class State
    {
        Unloaded = 0,
        Loading = 1,
        Loaded = 2,
        Showing = 3,
        Completed = 4,
        Closed = 5,
        Error = 6,
    };
    static constexpr int ShowTimeoutMs = 5000;

    IronBaseAd(IAdMediationSdk& sdk, const engine::IFrameClock& clock, MediationAdInfo adInfo, std::string placementId,
               std::string placementName, std::optional<std::string> rewardId);

    const std::string& PlayfabPlacementId() const override { return placementId_; }
    const std::string& PlacementName() const override { return placementName_; }
    const std::optional<std::string>& RewardId() const override { return rewardId_; }
    engine::Task<> Show() override;
    bool IsAdClicked() const override { return isAdClicked_; }
    bool IsRewardDeserved() const override { return isRewardDeserved_; }
    void Dispose() override {}

    State CurrentState() const { return state_; }
    const MediationAdInfo& AdInfo() const { return adInfo_; }

protected:
    virtual void OpenAdCanvas() = 0;
    /// Waits, a check a frame, until the predicate holds or the time (scaled frame time) is up; raises the
    /// SDK's error of this advert, or a timeout named by the suffix.
    engine::Task<> WaitWithTimeout(std::function<bool()> predicate, int timeoutMs, std::string errorSuffix);
    /// Raises MISPLACED_AD for an event of another advert.
    void CheckUnit(const MediationAdInfo& info) const;

    void HandleOpened(const MediationAdInfo& info);
    void HandleShowFailed(const Core::AdNetworkError& error, const MediationAdInfo& info);
    void HandleClicked(const MediationAdInfo& info);
    void HandleClosed(const MediationAdInfo& info);

    IAdMediationSdk& sdk_;
    const engine::IFrameClock& clock_;
    MediationAdInfo adInfo_;
    std::string placementId_;
    std::string placementName_;
    std::optional<std::string> rewardId_;
    State state_ = State::Unloaded;
    std::optional<Core::AdNetworkError> ironError_;
    bool isAdClicked_ = false;
    bool isRewardDeserved_ = false;
};

class IronRewardedAd final : public IronBaseAd
{
public:
    IronRewardedAd(IAdMediationSdk& sdk, const engine::IFrameClock& clock, MediationAdInfo adInfo,
                   std::string placementId, std::string placementName, std::optional<std::string> rewardId,
                   std::function<std::chrono::system_clock::time_point()> utcNow);
    ~IronRewardedAd() override;

    bool IsInterstitial() const override { return false; }
    std::optional<double> EstimatedRevenueUSD() const override { return adInfo_.Revenue; }
    engine::Task<> Prepare() override;
    void Dispose() override;

protected:
    void OpenAdCanvas() override;

private:
    std::function<std::chrono::system_clock::time_point()> utcNow_;
    bool isDisposed_ = false;
    std::vector<engine::Subscription> subscriptions_;
};

class IronAdFactory final : public Core::IAdFactory
{
public:
    /// The mediation app keys (deployment settings): Android's, and the other platform's.
    static constexpr const char* AppKeyAndroid = "1d9f27c4b";
    static constexpr const char* AppKeyOther = "1d9f2a6e0";

    /// Starts the SDK: consent, the app key, the game paused while an advert shows. `console` gets "adtest"
    /// once the SDK is up.
    IronAdFactory(PlayfabAdManager& adManager, IAdMediationSdk& sdk, const engine::IFrameClock& clock,
                  engine::ConsoleRegistry* console, engine::Event<bool>* applicationFocus = nullptr,
                  bool onAndroid = false);

    std::unique_ptr<Core::IAd> CreateAd(Core::AdCategory category) override;
    /// The application's focus, told to the SDK as pause.
    void OnApplicationFocus(bool hasFocus);

    const std::optional<MediationAdInfo>& NextRewardedAd() const { return nextRewardedAd_; }

private:
    PlayfabAdManager& adManager_;
    IAdMediationSdk& sdk_;
    const engine::IFrameClock& clock_;
    engine::ConsoleRegistry* console_;
    std::optional<MediationAdInfo> nextRewardedAd_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Premium
