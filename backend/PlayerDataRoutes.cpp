// Combined player info and the player's own data.

#include <map>
#include <optional>
#include <string>

#include "backend/BackendService.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

// Renders stored entries for the client, keyed by name; no entries give {} rather than null.
// UpdateUserData also measures its byte quota on this output, so a change to this shape changes
// how much a player can store.
json DataObject(const std::map<std::string, UserDataEntry>& data)
{
    json out = json::object();
    for (auto const& [key, entry] : data)
        out[key] = {{"Value", entry.Value}, {"LastUpdated", IsoTime(entry.LastUpdatedMs)}, {"Permission", "Private"}};
    return out;
}

// Lists the logins the client understands; a login of any other kind is left out without an error.
// Each kind has one slot, so if a kind occurs twice the later login overwrites the earlier.
json AccountInfo(const AccountRecord& account)
{
    json info = {{"PlayFabId", account.PlayFabId}, {"Created", IsoTime(account.CreatedMs)}};
    for (auto const& [kind, id] : account.Logins) {
        if (kind == "custom")
            info["CustomIdInfo"] = {{"CustomId", id}};
        else if (kind == "android")
            info["AndroidDeviceInfo"] = {{"AndroidDeviceId", id}};
        else if (kind == "google")
            info["GooglePlayGamesInfo"] = {{"GooglePlayGamesPlayerId", id}};
    }
    return info;
}

// Collects writes and removals into one map, where nullopt means delete, and hands it to the store
// in a single call. Everything in the body is checked before that call, so a malformed request
// changes nothing.
json UpdateUserData(BackendService& service, const Caller& caller, const json& body)
{
    // Called only for its checks: bad tags refuse the request, and the returned tags are not used.
    CustomTags(body);
    std::map<std::string, std::optional<std::string>> changes;
    auto checkKey = [](const std::string& key) {
        // Runs for removals as well as writes, so a client can neither set nor delete a reserved
        // key. The rfind with position 0 is a starts-with test: "CFG_x" is refused, "MY_CFG_x" is
        // not.
        if (!PlainName(key, MaxDataKeyLength, true))
            throw InvalidParams("Data keys are 1 to 64 letters, digits, '_', '-' or '.'");
        // Switches and the signing-key half are the server's to set, per account in read-only data.
        if (key.rfind("CFG_", 0) == 0 || key == SigningKeyName)
            throw BackendError(403, ErrorCode::NotAuthorized, "The key is reserved for the server: " + key);
    };
    const json& data = Field(body, "Data");
    if (!data.is_null()) {
        if (!data.is_object()) throw InvalidParams("Data must be an object");
        for (auto const& [key, value] : data.items()) {
            checkKey(key);
            // A null value deletes the key, just as naming it in KeysToRemove does. The size limit
            // counts UTF-8 bytes, so a two-byte letter uses two of the 16384.
            if (value.is_null())
                changes[key] = std::nullopt;
            else if (value.is_string() && value.get_ref<const std::string&>().size() <= MaxDataValueLength)
                changes[key] = value.get<std::string>();
            else
                throw InvalidParams("Data values are texts of at most 16384 characters");
        }
    }
    // Read after Data on purpose of order: a key present in both ends up removed, because this
    // loop overwrites the value set above.
    const json& remove = Field(body, "KeysToRemove");
    if (!remove.is_null()) {
        if (!remove.is_array()) throw InvalidParams("KeysToRemove must be a list");
        for (auto const& key : remove) {
            if (!key.is_string()) throw InvalidParams("KeysToRemove holds texts");
            checkKey(key.get<std::string>());
            changes[key.get<std::string>()] = std::nullopt;
        }
    }
    // Counts distinct keys across both fields, so a key that is written and also removed counts
    // once. A request that names no key is an error, not an empty success.
    if (changes.empty() || changes.size() > MaxDataKeys) throw InvalidParams("An update changes 1 to 10 keys");
    // A change that would grow the data past its quota is refused; one that shrinks it always goes through, so
    // an account already past it can make room.
    const BackendOptions& options = service.Options();
    // Both limits are tested separately, and each refuses only when the new state is over the
    // limit and larger than before. With a limit of 100 keys, going from 120 to 119 or overwriting
    // one of 120 passes, while 120 to 121 is refused. Dropping a key does not excuse growing the
    // bytes past their own limit.
    auto quota = [&options](const Store::UserDataMap& before, const Store::UserDataMap& after) {
        if (after.size() > options.MaxUserDataKeys && after.size() > before.size())
            throw BackendError(413, ErrorCode::RequestTooLarge,
                               "The player's data would pass its quota of " + std::to_string(options.MaxUserDataKeys) +
                                   " keys");
        // Sizes are those of the rendered JSON, so key names, timestamps and the fixed
        // "Permission" text count along with the values.
        std::size_t was = DataObject(before).dump().size();
        std::size_t will = DataObject(after).dump().size();
        if (will > options.MaxUserDataBytes && will > was)
            throw BackendError(413, ErrorCode::RequestTooLarge,
                               "The player's data would pass its quota of " + std::to_string(options.MaxUserDataBytes) +
                                   " bytes");
    };
    // The false selects the player's own data, the set CombinedInfo returns as UserData; true
    // would address the read-only data, which this route must not write.
    service.Data().UpdateUserData(caller.PlayFabId, false, changes, service.NowMs(), quota);
    return {{"DataVersion", 0}};
}

} // namespace

// Builds only the sections whose flag is true, so null parameters or no flags give an empty
// object. It does not check who is asking: the caller must already have established that this id
// may be read, as the route below does.
json CombinedInfo(BackendService& service, const std::string& id, const json& params)
{
    if (!params.is_null() && !params.is_object()) throw InvalidParams("InfoRequestParameters must be an object");
    json p = params.is_null() ? json::object() : params;
    json payload = json::object();
    if (OptionalBool(p, "GetUserAccountInfo")) {
        auto account = service.Data().Account(id);
        // A missing account is noticed only when account info was requested; the other sections do
        // not look the account up here.
        if (!account) throw BackendError(400, ErrorCode::AccountNotFound, "The account does not exist");
        payload["AccountInfo"] = AccountInfo(*account);
    }
    if (OptionalBool(p, "GetTitleData")) payload["TitleData"] = service.TitleData();
    if (OptionalBool(p, "GetUserData")) payload["UserData"] = DataObject(service.Data().UserData(id, false));
    if (OptionalBool(p, "GetUserReadOnlyData"))
        payload["UserReadOnlyData"] = DataObject(service.Data().UserData(id, true));
    if (OptionalBool(p, "GetUserVirtualCurrency")) {
        // Starts as an object so that a player without balances gets {} and not null.
        json balances = json::object();
        for (auto const& [currency, balance] : service.Data().Balances(id))
            balances[currency] = balance;
        payload["UserVirtualCurrency"] = balances;
    }
    if (OptionalBool(p, "GetPlayerProfile")) {
        json profile = {{"PlayerId", id}};
        // The reference points into p or to Field's static null, so p has to stay alive and
        // unchanged while it is used. Constraints that are not an object are ignored rather than
        // refused.
        const json& constraints = Field(p, "ProfileConstraints");
        if (constraints.is_object() && OptionalBool(constraints, "ShowTotalValueToDateInUsd"))
            profile["TotalValueToDateInUSD"] = 0;
        payload["PlayerProfile"] = profile;
    }
    return payload;
}

// The handlers keep a reference to the service, which must therefore outlive the router. Both act
// on the id of the authenticated player, never on one taken from the body.
void AddPlayerDataRoutes(Router& router, BackendService& service)
{
    router.Post("/Client/GetPlayerCombinedInfo", Access::Player, [&service](RouteCall& call) {
        CustomTags(call.Body);
        const json& other = Field(call.Body, "PlayFabId");
        // The field may be absent or null, but when given it must equal the caller's own id; a
        // value that is not a text is refused in the same way.
        if (!other.is_null() && (!other.is_string() || other.get<std::string>() != call.Player->PlayFabId))
            throw BackendError(403, ErrorCode::NotAuthorized, "A player can read only their own data");
        return json{{"PlayFabId", call.Player->PlayFabId},
                    {"InfoResultPayload",
                     CombinedInfo(service, call.Player->PlayFabId, Field(call.Body, "InfoRequestParameters"))}};
    });
    router.Post("/Client/UpdateUserData", Access::Player,
                [&service](RouteCall& call) { return UpdateUserData(service, *call.Player, call.Body); });
}

} // namespace backend
