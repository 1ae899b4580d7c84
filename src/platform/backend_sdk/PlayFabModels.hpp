/*
 * Plain data records for talking to the backend: callers fill a request, its to_json turns it into
 * a body, and from_json fills a result from the reply. Small nested records without an overload of
 * their own are written or read by the record that holds them. The JSON keys are string literals
 * in those functions, so renaming a member here does not change what is sent, and a new member is
 * not sent or read until it is added there.
 */
#pragma once

/// Request and result records of the backend operations, with their JSON forms.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

using CustomTagMap = std::map<std::string, std::string>;

struct PlayerProfileViewConstraints
{
    // Spelled "Usd" in the request but "USD" in the reply's TotalValueToDateInUSD; the JSON keys
    // differ in the same way.
    bool ShowTotalValueToDateInUsd = false;
};

struct GetPlayerCombinedInfoRequestParams
{
    bool GetPlayerProfile = false;
    bool GetTitleData = false;
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserReadOnlyData = false;
    bool GetUserVirtualCurrency = false;
    // Left out of the request when unset.
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

// This and the next two are optional parts of UserAccountInfo. A part is set when the reply has
// its key, so the id inside can still be empty.
struct UserCustomIdInfo
{
    std::string CustomId;
};
struct UserAndroidDeviceInfo
{
    std::string AndroidDeviceId;
};
struct UserGooglePlayGamesInfo
{
    std::string GooglePlayGamesPlayerId;
};

struct UserAccountInfo
{
    std::string PlayFabId;
    // Kept as the text the reply holds, not parsed into a time.
    std::string Created;
    std::optional<UserCustomIdInfo> CustomIdInfo;
    std::optional<UserAndroidDeviceInfo> AndroidDeviceInfo;
    std::optional<UserGooglePlayGamesInfo> GooglePlayGamesInfo;
};

struct UserDataRecord
{
    std::string Value;
    std::string LastUpdated;
};

struct PlayerProfileModel
{
    std::string PlayerId;
    // Unset when the reply has no unsigned whole number here, which keeps "unknown" apart from 0.
    std::optional<uint32_t> TotalValueToDateInUSD;
};

// For the two optionals a section missing from the reply can be told from an empty one; for the
// maps both look the same, an empty map.
struct GetPlayerCombinedInfoResultPayload
{
    std::optional<UserAccountInfo> AccountInfo;
    std::optional<PlayerProfileModel> PlayerProfile;
    std::map<std::string, std::string> TitleData;
    std::map<std::string, UserDataRecord> UserData;
    std::map<std::string, UserDataRecord> UserReadOnlyData;
    std::map<std::string, int32_t> UserVirtualCurrency;
};

// Its first member shares its name with the member of LoginResult that holds it, so the token is
// read as result.EntityToken->EntityToken.
struct EntityTokenResponse
{
    std::string EntityToken;
    std::string TokenExpiration;
};

// The player id and session ticket are required, and reading a reply without them throws. The
// other members keep their defaults when their keys are missing.
struct LoginResult
{
    std::string PlayFabId;
    std::string SessionTicket;
    bool NewlyCreated = false;
    std::optional<EntityTokenResponse> EntityToken;
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct LoginWithCustomIDRequest
{
    std::string CustomId;
    bool CreateAccount = false;
    // The login requests use this same name and type because one template, PutInfo, writes it for
    // them.
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<CustomTagMap> CustomTags;
};

struct LoginWithAndroidDeviceIDRequest
{
    std::string AndroidDeviceId;
    std::string AndroidDevice;
    std::string OS;
    bool CreateAccount = false;
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<CustomTagMap> CustomTags;
};

struct LoginWithGoogleAccountRequest
{
    std::string ServerAuthCode;
    bool CreateAccount = false;
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<CustomTagMap> CustomTags;
};

// The parameters are not optional here: even with no flag set they are sent, all false.
struct GetPlayerCombinedInfoRequest
{
    GetPlayerCombinedInfoRequestParams InfoRequestParameters;
    std::optional<std::string> PlayFabId;
    std::optional<CustomTagMap> CustomTags;
};

struct GetPlayerCombinedInfoResult
{
    // Empty when the reply does not name the player; unlike for a login, that is no error.
    std::string PlayFabId;
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct UpdateUserDataRequest
{
    // An entry without a value is sent as JSON null, which differs from leaving the key out of the
    // map.
    std::map<std::string, std::optional<std::string>> Data;
    // Sent only when it is not empty.
    std::vector<std::string> KeysToRemove;
    std::optional<CustomTagMap> CustomTags;
};

struct UpdateUserDataResult
{
    // 0 also when the reply gives no version.
    int64_t DataVersion = 0;
};

struct WriteClientPlayerEventRequest
{
    std::string EventName;
    // Starts as an empty object, so an event without a body sends {} and not null.
    nlohmann::json Body = nlohmann::json::object();
    std::optional<CustomTagMap> CustomTags;
    std::optional<std::string> Timestamp; // UTC, "yyyy-MM-ddTHH:mm:ss.fffZ"
};

struct WriteEventResponse
{
    std::string EventId;
};

struct EventContents
{
    std::string EventNamespace;
    std::string Name;
    // Already serialized JSON: it is sent as one string, not as a nested object, so the caller
    // must dump it first.
    std::string PayloadJSON;
    std::optional<CustomTagMap> CustomTags;
    std::optional<std::string> OriginalTimestamp; // UTC, "yyyy-MM-ddTHH:mm:ss.fffZ"
};

struct WriteEventsRequest
{
    std::vector<EventContents> Events;
    // Tags of the request as a whole, separate from those each event carries.
    std::optional<CustomTagMap> CustomTags;
};

struct WriteEventsResponse
{
    std::vector<std::string> AssignedEventIds;
};

struct ExecuteFunctionRequest
{
    std::string FunctionName;
    // Null unless set, and sent as null then.
    nlohmann::json FunctionParameter;
    // Three states: unset leaves the key out, while true and false are both sent.
    std::optional<bool> GeneratePlayStreamEvent;
    std::optional<CustomTagMap> CustomTags;
};

struct FunctionExecutionError
{
    std::string Error;
    std::string Message;
    std::string StackTrace;
};

struct ExecuteFunctionResult
{
    std::string FunctionName;
    // Any JSON type; null when the reply has no result.
    nlohmann::json FunctionResult;
    int64_t ExecutionTimeMilliseconds = 0;
    // Set when the reply carries an error object. Reading the reply does not throw for it, so
    // callers must check this before they use FunctionResult.
    std::optional<FunctionExecutionError> Error;
};

// These overloads must stay in the namespace of the records, or nlohmann::json does not find them
// when a record is assigned to JSON or read with get.
void to_json(nlohmann::json& j, const GetPlayerCombinedInfoRequestParams& v);
void to_json(nlohmann::json& j, const LoginWithCustomIDRequest& v);
void to_json(nlohmann::json& j, const LoginWithAndroidDeviceIDRequest& v);
void to_json(nlohmann::json& j, const LoginWithGoogleAccountRequest& v);
void to_json(nlohmann::json& j, const GetPlayerCombinedInfoRequest& v);
void to_json(nlohmann::json& j, const UpdateUserDataRequest& v);
void to_json(nlohmann::json& j, const WriteClientPlayerEventRequest& v);
void to_json(nlohmann::json& j, const WriteEventsRequest& v);
void to_json(nlohmann::json& j, const ExecuteFunctionRequest& v);

void from_json(const nlohmann::json& j, UserAccountInfo& v);
void from_json(const nlohmann::json& j, GetPlayerCombinedInfoResultPayload& v);
void from_json(const nlohmann::json& j, LoginResult& v);
void from_json(const nlohmann::json& j, GetPlayerCombinedInfoResult& v);
void from_json(const nlohmann::json& j, UpdateUserDataResult& v);
void from_json(const nlohmann::json& j, WriteEventResponse& v);
void from_json(const nlohmann::json& j, WriteEventsResponse& v);
void from_json(const nlohmann::json& j, ExecuteFunctionResult& v);

/// Links: a game-services account or a custom id added to the logged-in account; ForceLink takes it from the
/// account that holds it.
struct LinkGoogleAccountRequest
{
    std::string ServerAuthCode;
    bool ForceLink = false;
    std::optional<CustomTagMap> CustomTags;
};
struct UnlinkGoogleAccountRequest
{
    std::optional<CustomTagMap> CustomTags;
};
struct LinkCustomIDRequest
{
    std::string CustomId;
    bool ForceLink = false;
    std::optional<CustomTagMap> CustomTags;
};
/// The link operations answer nothing but success.
struct EmptyResult
{};
void to_json(nlohmann::json& j, const LinkGoogleAccountRequest& v);
void to_json(nlohmann::json& j, const UnlinkGoogleAccountRequest& v);
void to_json(nlohmann::json& j, const LinkCustomIDRequest& v);
void from_json(const nlohmann::json& j, EmptyResult& v);

/// A request as JSON with every credential (tickets, tokens, login ids, auth codes) taken out, for logs.
nlohmann::json WithoutCredentials(const nlohmann::json& request);

} // namespace platform
