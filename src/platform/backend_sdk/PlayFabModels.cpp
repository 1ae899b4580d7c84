/*
 * Builds the JSON bodies of requests and reads replies into records, through to_json and from_json
 * overloads that nlohmann::json finds by argument-dependent lookup. Optional request fields are
 * left out when unset, so the body tells "not given" from a value. Replies are read leniently for
 * the most part: a missing field gives an empty or default value, and only the login's player id
 * and session ticket are required. WithoutCredentials works on finished JSON of any shape, not on
 * the records.
 */
#include "platform/backend_sdk/PlayFabModels.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

using nlohmann::json;

namespace {

// A set but empty map still writes an empty CustomTags object; only an unset one leaves the key
// out.
void PutTags(json& j, const std::optional<CustomTagMap>& tags)
{
    if (tags) j["CustomTags"] = *tags;
}

// Fits any record whose InfoRequestParameters is an optional; the assignment goes through that
// type's own to_json.
template <class T> void PutInfo(json& j, const T& v)
{
    if (v.InfoRequestParameters) j["InfoRequestParameters"] = *v.InfoRequestParameters;
}

// On a value that is not an object, find gives end(), so such input reads as empty text, as do a
// missing key, null or a number.
std::string Text(const json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// A record of an unexpected shape keeps its key, with both texts empty.
std::map<std::string, UserDataRecord> DataRecords(const json& j)
{
    std::map<std::string, UserDataRecord> out;
    if (!j.is_object()) return out;
    for (auto const& [key, record] : j.items())
        out[key] = UserDataRecord{Text(record, "Value"), Text(record, "LastUpdated")};
    return out;
}

} // namespace

void to_json(json& j, const GetPlayerCombinedInfoRequestParams& v)
{
    // A braced list made up of pairs that start with a string becomes an object, not an array:
    // {{"a", 1}} gives {"a":1}. The flags are sent even when false.
    j = {{"GetPlayerProfile", v.GetPlayerProfile},       {"GetTitleData", v.GetTitleData},
         {"GetUserAccountInfo", v.GetUserAccountInfo},   {"GetUserData", v.GetUserData},
         {"GetUserReadOnlyData", v.GetUserReadOnlyData}, {"GetUserVirtualCurrency", v.GetUserVirtualCurrency}};
    if (v.ProfileConstraints)
        j["ProfileConstraints"] = {{"ShowTotalValueToDateInUsd", v.ProfileConstraints->ShowTotalValueToDateInUsd}};
}

void to_json(json& j, const LoginWithCustomIDRequest& v)
{
    // This assignment replaces the whole of j, so the helpers that add keys have to come after it.
    j = {{"CustomId", v.CustomId}, {"CreateAccount", v.CreateAccount}};
    PutInfo(j, v);
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const LoginWithAndroidDeviceIDRequest& v)
{
    j = {{"AndroidDeviceId", v.AndroidDeviceId},
         {"AndroidDevice", v.AndroidDevice},
         {"OS", v.OS},
         {"CreateAccount", v.CreateAccount}};
    PutInfo(j, v);
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const LoginWithGoogleAccountRequest& v)
{
    j = {{"ServerAuthCode", v.ServerAuthCode}, {"CreateAccount", v.CreateAccount}};
    PutInfo(j, v);
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const GetPlayerCombinedInfoRequest& v)
{
    // Unlike in the logins, the parameters are a plain member here and are sent each time, so
    // PutInfo does not apply.
    j = {{"InfoRequestParameters", v.InfoRequestParameters}};
    if (v.PlayFabId) j["PlayFabId"] = *v.PlayFabId;
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const UpdateUserDataRequest& v)
{
    // Starting from an object makes empty Data go out as {} and not as null.
    json data = json::object();
    // An entry without a value is sent as null, not skipped: a="1" and b unset give
    // {"a":"1","b":null}.
    for (auto const& [key, value] : v.Data)
        data[key] = value ? json(*value) : json(nullptr);
    j = {{"Data", data}};
    if (!v.KeysToRemove.empty()) j["KeysToRemove"] = v.KeysToRemove;
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const WriteClientPlayerEventRequest& v)
{
    j = {{"EventName", v.EventName}, {"Body", v.Body}};
    PutTags(j, v.CustomTags);
    if (v.Timestamp) j["Timestamp"] = *v.Timestamp;
}

void to_json(json& j, const WriteEventsRequest& v)
{
    // Starting from an array makes a request without events send [] and not null.
    json events = json::array();
    for (auto const& e : v.Events) {
        json item = {{"EventNamespace", e.EventNamespace}, {"Name", e.Name}, {"PayloadJSON", e.PayloadJSON}};
        // Tags of one event go into its own item; those of the request are added beside the list
        // below.
        PutTags(item, e.CustomTags);
        if (e.OriginalTimestamp) item["OriginalTimestamp"] = *e.OriginalTimestamp;
        events.push_back(std::move(item));
    }
    j = {{"Events", events}};
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const ExecuteFunctionRequest& v)
{
    j = {{"FunctionName", v.FunctionName}, {"FunctionParameter", v.FunctionParameter}};
    // An explicit false is sent; only an unset flag is left out.
    if (v.GeneratePlayStreamEvent) j["GeneratePlayStreamEvent"] = *v.GeneratePlayStreamEvent;
    PutTags(j, v.CustomTags);
}

void from_json(const json& j, UserAccountInfo& v)
{
    v.PlayFabId = Text(j, "PlayFabId");
    v.Created = Text(j, "Created");
    // The contains check must come first, since operator[] on a const json may not be given a
    // missing key. The presence of the block sets the member, even if the id in it is missing and
    // so reads as empty.
    if (j.contains("CustomIdInfo")) v.CustomIdInfo = UserCustomIdInfo{Text(j["CustomIdInfo"], "CustomId")};
    if (j.contains("AndroidDeviceInfo"))
        v.AndroidDeviceInfo = UserAndroidDeviceInfo{Text(j["AndroidDeviceInfo"], "AndroidDeviceId")};
    if (j.contains("GooglePlayGamesInfo"))
        v.GooglePlayGamesInfo = UserGooglePlayGamesInfo{Text(j["GooglePlayGamesInfo"], "GooglePlayGamesPlayerId")};
}

void from_json(const json& j, GetPlayerCombinedInfoResultPayload& v)
{
    if (j.contains("AccountInfo")) v.AccountInfo = j["AccountInfo"].get<UserAccountInfo>();
    if (j.contains("PlayerProfile")) {
        auto const& p = j["PlayerProfile"];
        PlayerProfileModel profile{Text(p, "PlayerId"), std::nullopt};
        // A negative number, a fraction or a text leaves the total unset instead of failing the
        // whole reply.
        if (p.contains("TotalValueToDateInUSD") && p["TotalValueToDateInUSD"].is_number_unsigned())
            profile.TotalValueToDateInUSD = p["TotalValueToDateInUSD"].get<uint32_t>();
        v.PlayerProfile = profile;
    }
    // Values of the wrong type are skipped one by one, here and for the currencies, so the other
    // entries still arrive.
    if (j.contains("TitleData"))
        for (auto const& [key, value] : j["TitleData"].items())
            if (value.is_string()) v.TitleData[key] = value.get<std::string>();
    if (j.contains("UserData")) v.UserData = DataRecords(j["UserData"]);
    if (j.contains("UserReadOnlyData")) v.UserReadOnlyData = DataRecords(j["UserReadOnlyData"]);
    if (j.contains("UserVirtualCurrency"))
        for (auto const& [key, value] : j["UserVirtualCurrency"].items())
            if (value.is_number_integer()) v.UserVirtualCurrency[key] = value.get<int32_t>();
}

void from_json(const json& j, LoginResult& v)
{
    // at() throws when the key is missing, and get when it is not a string, so a reply without a
    // session ticket fails here and does not pass for a login.
    v.PlayFabId = j.at("PlayFabId").get<std::string>();
    v.SessionTicket = j.at("SessionTicket").get<std::string>();
    // value() covers only a missing key; a value of the wrong type, null included, throws.
    v.NewlyCreated = j.value("NewlyCreated", false);
    if (j.contains("EntityToken"))
        v.EntityToken =
            EntityTokenResponse{Text(j["EntityToken"], "EntityToken"), Text(j["EntityToken"], "TokenExpiration")};
    if (j.contains("InfoResultPayload"))
        v.InfoResultPayload = j["InfoResultPayload"].get<GetPlayerCombinedInfoResultPayload>();
}

void from_json(const json& j, GetPlayerCombinedInfoResult& v)
{
    v.PlayFabId = Text(j, "PlayFabId");
    if (j.contains("InfoResultPayload"))
        v.InfoResultPayload = j["InfoResultPayload"].get<GetPlayerCombinedInfoResultPayload>();
}

void from_json(const json& j, UpdateUserDataResult& v)
{
    v.DataVersion = j.value("DataVersion", int64_t{0});
}

void from_json(const json& j, WriteEventResponse& v)
{
    v.EventId = Text(j, "EventId");
}

void from_json(const json& j, WriteEventsResponse& v)
{
    v.AssignedEventIds = j.value("AssignedEventIds", std::vector<std::string>{});
}

void from_json(const json& j, ExecuteFunctionResult& v)
{
    v.FunctionName = Text(j, "FunctionName");
    // A missing result becomes JSON null, the same as a result sent as null.
    v.FunctionResult = j.contains("FunctionResult") ? j["FunctionResult"] : json();
    v.ExecutionTimeMilliseconds = j.value("ExecutionTimeMilliseconds", int64_t{0});
    // Requiring an object keeps "Error": null from counting as a failure.
    if (j.contains("Error") && j["Error"].is_object())
        v.Error = FunctionExecutionError{Text(j["Error"], "Error"), Text(j["Error"], "Message"),
                                         Text(j["Error"], "StackTrace")};
}

// Copies the JSON recursively and drops a key, with everything under it, when its lower-case name
// contains one of the listed words. "SessionTicket" goes because of "ticket" and "CustomIdInfo"
// because of "customid", while "AndroidDevice" stays.
json WithoutCredentials(const json& request)
{
    // Entries must be lower case, since they are compared with lower-cased keys.
    static const char* const Secrets[] = {
        "ticket",        "token", "customid", "deviceid", "authcode", "password", "authenticationcontext",
        "authorization", "secret"};
    if (request.is_array()) {
        json out = json::array();
        for (auto const& item : request)
            out.push_back(WithoutCredentials(item));
        return out;
    }
    if (!request.is_object()) return request;
    json out = json::object();
    for (auto const& [key, value] : request.items()) {
        std::string lower = key;
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        bool secret = std::any_of(std::begin(Secrets), std::end(Secrets),
                                  [&](const char* s) { return lower.find(s) != std::string::npos; });
        if (!secret) out[key] = WithoutCredentials(value);
    }
    return out;
}

void to_json(json& j, const LinkGoogleAccountRequest& v)
{
    j = {{"ServerAuthCode", v.ServerAuthCode}, {"ForceLink", v.ForceLink}};
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const UnlinkGoogleAccountRequest& v)
{
    // Without tags nothing else is set, and j would otherwise not be sure to be an object.
    j = json::object();
    PutTags(j, v.CustomTags);
}

void to_json(json& j, const LinkCustomIDRequest& v)
{
    j = {{"CustomId", v.CustomId}, {"ForceLink", v.ForceLink}};
    PutTags(j, v.CustomTags);
}

// Reads nothing and accepts any reply, but must exist for the conversion to EmptyResult to
// compile.
void from_json(const json&, EmptyResult&) {}

} // namespace platform
