#pragma once

/// Rewarded-advert placements: each with a number of rewarded views per period and the minutes until the count
/// resets, kept per player on the server. A reward is booked only for a view the player started and has not
/// closed or been rewarded for, no sooner than its advert can play, and never past the placement's cap.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend {

class BackendService;
class Router;

struct AdPlacementDefinition
{
    std::string PlacementId;
    std::string PlacementName;
    std::optional<int32_t> ViewsPerPeriod; // none: uncapped
    double ResetMinutes = 0;
    std::optional<std::string> RewardId;
    /// The shortest time from a view's start to its reward: the length of the placement's shortest advert.
    double MinViewSeconds = 0;
};

struct AdPlacementConfig
{
    std::string AppId;
    std::vector<AdPlacementDefinition> Placements;
};

/// The placements shipped beside the service (backend/ad-placements.json in the source tree).
std::filesystem::path DefaultAdPlacementsPath();
/// Reads and checks a placements file; throws std::runtime_error naming what is wrong.
AdPlacementConfig LoadAdPlacements(const std::filesystem::path& file);

/// GetAdPlacements, ReportAdActivity and RewardAdActivity for the caller.
void AddAdPlacementRoutes(Router& router, BackendService& service);

} // namespace backend
