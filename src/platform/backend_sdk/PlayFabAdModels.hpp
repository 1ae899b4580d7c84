/*
 * Holds plain values that travel one way each: requests have only a `to_json`, replies only a
 * `from_json`. The advert operations of PlayFabClientInstanceAPI hand a request to Send, which
 * converts and posts it, then builds the result struct for the callback. PlacementId and RewardId
 * occur in the listed placements and again in the report and reward requests.
 */
#pragma once

/// The backend's rewarded-advert placements: the placements of an application, and the reports and reward
/// bookings of one view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend_sdk/PlayFabModels.hpp"

namespace platform {

struct AdPlacementDetails
{
    std::string PlacementId;
    std::string PlacementName;
    std::optional<int32_t> PlacementViewsRemaining; // none: uncapped
    std::optional<double> PlacementViewsResetMinutes;
    std::optional<std::string> RewardId;
};

struct GetAdPlacementsRequest
{
    std::string AppId;
};

struct GetAdPlacementsResult
{
    std::vector<AdPlacementDetails> AdPlacements;
};

// The numbers are sent as they are, so Closed goes out as 1; renumbering changes what the backend
// receives.
enum class AdActivity : int32_t
{
    Opened = 0,
    Closed = 1,
    Start = 2,
    End = 3,
};

struct ReportAdActivityRequest
{
    // A request that leaves this alone reports Start, sent as 2.
    AdActivity Activity = AdActivity::Start;
    std::string PlacementId;
    std::optional<std::string> RewardId;
    std::optional<CustomTagMap> CustomTags;
};

struct ReportAdActivityResult
{};

struct RewardAdActivityRequest
{
    std::string PlacementId;
    std::optional<std::string> RewardId;
    std::optional<CustomTagMap> CustomTags;
};

struct RewardAdActivityResult
{
    std::vector<std::string> DebugResults;
    std::optional<int32_t> PlacementViewsRemaining;
    std::optional<double> PlacementViewsResetMinutes;
};

// These stay in the namespace of their types, where nlohmann's lookup finds them.
void to_json(nlohmann::json& j, const GetAdPlacementsRequest& v);
void to_json(nlohmann::json& j, const ReportAdActivityRequest& v);
void to_json(nlohmann::json& j, const RewardAdActivityRequest& v);
void from_json(const nlohmann::json& j, AdPlacementDetails& v);
void from_json(const nlohmann::json& j, GetAdPlacementsResult& v);
void from_json(const nlohmann::json& j, ReportAdActivityResult& v);
void from_json(const nlohmann::json& j, RewardAdActivityResult& v);

} // namespace platform
