/*
 * Keeps a copy of the backend's advert placement for each game category, with the moment its views
 * reset, and sends views and rewards to the backend through retried calls. A refresh has to
 * succeed before the two getters can answer. RewardAd later writes the backend's new counts into
 * the same records, which IronAdFactory reads when it decides whether an advert may be created.
 */
#include "premium/ads/PlayfabAdManager.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/PlayfabCall.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"Ads"};

// Keeps fractions of a minute: 1.5 becomes 90 seconds.
std::chrono::system_clock::duration Minutes(double minutes)
{
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<60>>(minutes));
}

} // namespace

// Every category except DefaultInterstitial comes from the rewarded placement, so several
// categories can hold copies of one backend record.
const char* PlayfabAdManager::MapCategoryToPlayfab(Core::AdCategory category)
{
    return category == Core::AdCategory::DefaultInterstitial ? InterstitialPlacementName : RewardedPlacementName;
}

std::chrono::system_clock::time_point PlayfabAdManager::UtcNow() const
{
    return deviceClock_.UtcNow();
}

engine::Task<> PlayfabAdManager::RefreshAdPlacementData()
{
    using Call = Online::PlayfabCall<platform::GetAdPlacementsRequest, platform::GetAdPlacementsResult>;
    std::exception_ptr failure;
    try {
        engine::Task<platform::GetAdPlacementsResult> call =
            Call::Run(platform::GetAdPlacementsRequest{Core::AdIdentifiers::GameIdAndroid}, MaxRetries,
                      InitialRetryDelayMs, online_.CustomTags(),
                      Call::Of(online_.Context().ClientAPI, &platform::PlayFabClientInstanceAPI::GetAdPlacements));
        const platform::GetAdPlacementsResult answer = co_await call;
        // Cleared only after the answer is in, so a failed call keeps the old data. A duplicate
        // name found below leaves both maps empty, and the getters then raise the init error until
        // a refresh succeeds.
        placementsByCategory_.clear();
        resetTimesUtc_.clear();
        std::map<std::string, const platform::AdPlacementDetails*> byName;
        for (const platform::AdPlacementDetails& placement : answer.AdPlacements)
            if (!byName.emplace(placement.PlacementName, &placement).second)
                throw std::invalid_argument("Two ad placements are named " + placement.PlacementName);
        // One reading of the clock serves the whole loop, so categories that share a placement get
        // the same reset time.
        const auto now = UtcNow();
        for (Core::AdCategory category : Core::AllAdCategories) {
            const char* name = MapCategoryToPlayfab(category);
            auto found = byName.find(name);
            // A category without a placement is skipped and the rest still load; asking for it
            // later raises the unrecognized-category error. If no category matches, the maps stay
            // empty and the init error is raised instead.
            if (found == byName.end()) {
                kLog.Error("Couldn't find ad placement details for category: {AdCategory} / {AdPlacementId}",
                           Core::AdCategoryName(category), std::string(name));
                continue;
            }
            placementsByCategory_[category] = *found->second;
            // With 90 minutes at 10:00 the reset time is 11:30; without minutes it is the time of
            // the refresh itself.
            resetTimesUtc_[category] = now + Minutes(found->second->PlacementViewsResetMinutes.value_or(0));
        }
    } catch (const std::exception& e) {
        kLog.Error(e, "Ad data refresh exception");
        failure = std::current_exception();
    }
    if (failure) throw Core::AdException::CreatePlayfabManagerRefreshError(failure);
}

// The reference points into the map, and RewardAd writes through it. A refresh clears the map, so
// do not keep the reference across a co_await.
platform::AdPlacementDetails& PlayfabAdManager::GetAdPlacementForCategory(Core::AdCategory category)
{
    if (placementsByCategory_.empty()) throw Core::AdException::CreatePlayfabManagerInitError();
    auto found = placementsByCategory_.find(category);
    if (found == placementsByCategory_.end()) throw Core::AdException::CreateUnrecognizedCategoryException();
    return found->second;
}

std::chrono::system_clock::time_point PlayfabAdManager::GetAdCategoryResetTimeUtc(Core::AdCategory category) const
{
    if (resetTimesUtc_.empty()) throw Core::AdException::CreatePlayfabManagerInitError();
    auto found = resetTimesUtc_.find(category);
    if (found == resetTimesUtc_.end()) throw Core::AdException::CreateUnrecognizedCategoryException();
    return found->second;
}

engine::Task<> PlayfabAdManager::ReportAdActivity(const Core::IAd& ad, platform::AdActivity activity)
{
    using Call = Online::PlayfabCall<platform::ReportAdActivityRequest, platform::ReportAdActivityResult>;
    platform::ReportAdActivityRequest request{activity, ad.PlayfabPlacementId(), ad.RewardId(), std::nullopt};
    // Indexed by the enum's numeric value, so the names must stay in the order of
    // platform::AdActivity, starting at 0.
    static constexpr const char* Names[] = {"Opened", "Closed", "Start", "End"};
    kLog.Debug("Reporting ad activity {AdActivity} for {AdPlacement}",
               std::string(Names[static_cast<int32_t>(activity)]), ad.PlacementName());
    engine::Task<platform::ReportAdActivityResult> call =
        Call::Run(std::move(request), MaxRetries, InitialRetryDelayMs, online_.CustomTags(),
                  Call::Of(online_.Context().ClientAPI, &platform::PlayFabClientInstanceAPI::ReportAdActivity));
    co_await call;
}

// The placements must be loaded beforehand: the category is looked up only after the backend has
// answered, and that lookup raises if it finds nothing.
engine::Task<> PlayfabAdManager::RewardAd(Core::AdCategory category, const Core::IAd& ad)
{
    using Call = Online::PlayfabCall<platform::RewardAdActivityRequest, platform::RewardAdActivityResult>;
    platform::RewardAdActivityRequest request{ad.PlayfabPlacementId(), ad.RewardId(), std::nullopt};
    kLog.Debug("Reporting ad reward for {AdPlacement}", ad.PlacementName());
    engine::Task<platform::RewardAdActivityResult> call =
        Call::Run(std::move(request), MaxRetries, InitialRetryDelayMs, online_.CustomTags(),
                  Call::Of(online_.Context().ClientAPI, &platform::PlayFabClientInstanceAPI::RewardAdActivity));
    const platform::RewardAdActivityResult answer = co_await call;
    std::string debug;
    for (const std::string& line : answer.DebugResults)
        debug += (debug.empty() ? "" : "; ") + line;
    kLog.Debug("Reward response: {@AdRewardDebugInfo}", debug);
    // The rewarded categories share one record: one booking lowers the count of all of them.
    platform::AdPlacementDetails& placement = GetAdPlacementForCategory(category);
    placement.PlacementViewsRemaining = answer.PlacementViewsRemaining;
    placement.PlacementViewsResetMinutes = answer.PlacementViewsResetMinutes;
    // If the answer leaves 4 views, each category with this placement name now holds 4. The loop
    // also meets `placement` itself, where the assignment changes nothing.
    for (auto& [other, record] : placementsByCategory_)
        if (record.PlacementName == placement.PlacementName) record = placement;
}

} // namespace QMX::Premium
