/*
 * Converts the advert requests to JSON and the advert replies from it, for PlayFabApiBase::Send,
 * which reaches these functions through nlohmann's argument-dependent lookup. Required keys are
 * read with `at`, which throws when one is missing; Send catches that and reports a
 * JsonParseError. Keys read through OptionalOf may be absent or null, and both give an empty
 * optional.
 */
#include "platform/backend_sdk/PlayFabAdModels.hpp"

namespace platform {

using nlohmann::json;

namespace {

void PutOptional(json& j, const char* key, const std::optional<std::string>& value)
{
    // An empty optional still writes its key, as null; an empty CustomTags, by contrast, leaves
    // its key out.
    j[key] = value ? json(*value) : json(nullptr);
}

template <class T> std::optional<T> OptionalOf(const json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    // Zero stays a value: {"PlacementViewsRemaining": 0} gives 0, not none. A value of the wrong
    // type throws.
    return it->get<T>();
}

} // namespace

void to_json(json& j, const GetAdPlacementsRequest& v)
{
    j = {{"AppId", v.AppId}};
}

void to_json(json& j, const ReportAdActivityRequest& v)
{
    j = {{"Activity", static_cast<int32_t>(v.Activity)}, {"PlacementId", v.PlacementId}};
    PutOptional(j, "RewardId", v.RewardId);
    if (v.CustomTags) j["CustomTags"] = *v.CustomTags;
}

void to_json(json& j, const RewardAdActivityRequest& v)
{
    j = {{"PlacementId", v.PlacementId}};
    PutOptional(j, "RewardId", v.RewardId);
    if (v.CustomTags) j["CustomTags"] = *v.CustomTags;
}

void from_json(const json& j, AdPlacementDetails& v)
{
    v.PlacementId = j.at("PlacementId").get<std::string>();
    v.PlacementName = j.at("PlacementName").get<std::string>();
    v.PlacementViewsRemaining = OptionalOf<int32_t>(j, "PlacementViewsRemaining");
    v.PlacementViewsResetMinutes = OptionalOf<double>(j, "PlacementViewsResetMinutes");
    v.RewardId = OptionalOf<std::string>(j, "RewardId");
}

void from_json(const json& j, GetAdPlacementsResult& v)
{
    // One placement without its id or name fails the whole list.
    v.AdPlacements = j.at("AdPlacements").get<std::vector<AdPlacementDetails>>();
}

// Has to exist for Send's `get<Result>()` to compile; whatever data arrives is accepted.
void from_json(const json&, ReportAdActivityResult&) {}

void from_json(const json& j, RewardAdActivityResult& v)
{
    v.DebugResults = j.value("DebugResults", std::vector<std::string>{});
    v.PlacementViewsRemaining = OptionalOf<int32_t>(j, "PlacementViewsRemaining");
    v.PlacementViewsResetMinutes = OptionalOf<double>(j, "PlacementViewsResetMinutes");
}

} // namespace platform
