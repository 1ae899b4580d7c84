#pragma once

/// What the game uses of an ad-mediation SDK: consent, start-up, rewarded video by placement name with its
/// availability and capping, the test suite, application pause, and the events of the rewarded videos.

#include <optional>
#include <string>

#include "core/contracts/Ads.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::Premium {

/// What the SDK tells of one advert; its ad unit tells adverts apart in events.
struct MediationAdInfo
{
    std::string AdUnit;
    std::string InstanceName;
    std::optional<double> Revenue;
};

class IAdMediationSdk
{
public:
    virtual ~IAdMediationSdk() = default;

    virtual void SetConsent(bool consent) = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual void SetPauseGame(bool pause) = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual bool IsRewardedVideoPlacementCapped(const std::string& placementName) const = 0;
    virtual void LaunchTestSuite() = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    engine::Event<const MediationAdInfo&> OnRewardedAdAvailable;
    engine::Event<const Core::AdNetworkError&> OnRewardedAdLoadFailed;
    engine::Event<> OnInitializationCompleted;
    engine::Event<const MediationAdInfo&> OnAdOpened;
    engine::Event<const Core::AdNetworkError&, const MediationAdInfo&> OnAdShowFailed;
    engine::Event<const std::string&, const MediationAdInfo&> OnAdRewarded;
    engine::Event<const std::string&, const MediationAdInfo&> OnAdClicked;
    engine::Event<const MediationAdInfo&> OnAdClosed;
};

} // namespace QMX::Premium
