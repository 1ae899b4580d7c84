#pragma once

/// The backend's advert placements: fetched, mapped onto the game's categories, asked for caps and reset times,
/// and told of every view and every reward.

#include <chrono>
#include <map>

#include "core/contracts/Ads.hpp"
#include "engine/tasks/Task.hpp"
#include "platform/backend_sdk/PlayFabAdModels.hpp"

namespace engine {
class IDeviceClock;
}

namespace QMX::Online {
class IOnlinePlatform;
}

namespace QMX::Premium {

class PlayfabAdManager
{
public:
    static constexpr int32_t MaxRetries = 3;
    static constexpr int32_t InitialRetryDelayMs = 500;
    static constexpr const char* RewardedPlacementName = "Default_Local_Rewarded_Android";
    static constexpr const char* InterstitialPlacementName = "Interstitial_Android";

    PlayfabAdManager(Online::IOnlinePlatform& online, const engine::IDeviceClock& deviceClock)
        : online_(online), deviceClock_(deviceClock)
    {}

    /// The backend placement name a category's adverts come from.
    static const char* MapCategoryToPlayfab(Core::AdCategory category);

    /// Fails with AdException 4004; the previous placements stay until an answer arrives.
    engine::Task<> RefreshAdPlacementData();
    /// Fails with 4003 while nothing is loaded, with 4002 for a category the backend did not return.
    platform::AdPlacementDetails& GetAdPlacementForCategory(Core::AdCategory category);
    std::chrono::system_clock::time_point GetAdCategoryResetTimeUtc(Core::AdCategory category) const;
    engine::Task<> ReportAdActivity(const Core::IAd& ad, platform::AdActivity activity);
    /// Books the reward of a watched advert; the backend's new count goes into the category's placement.
    engine::Task<> RewardAd(Core::AdCategory category, const Core::IAd& ad);

    std::chrono::system_clock::time_point UtcNow() const;

private:
    Online::IOnlinePlatform& online_;
    const engine::IDeviceClock& deviceClock_;
    std::map<Core::AdCategory, platform::AdPlacementDetails> placementsByCategory_;
    std::map<Core::AdCategory, std::chrono::system_clock::time_point> resetTimesUtc_;
};

} // namespace QMX::Premium
