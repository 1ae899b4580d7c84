// The cloud-save functions: one session per account (the newest takes over), the account's save descriptor,
// and drop-zone addresses that the session's uploads go to.

#include <string>

#include "backend/BackendService.hpp"
#include "backend/CloudFunctions.hpp"
#include "backend/DropZone.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Store.hpp"
#include "wire/CloudSave.hpp"
#include "wire/QmxStatusCode.hpp"

namespace backend {

namespace {

using nlohmann::json;
using wire::QmxStatusCode;

constexpr std::size_t MaxHmacLength = 64;
constexpr std::size_t MaxUriLength = 2048;
// SendSave's error texts spell out 4096 and 64 as digits, so they have to change together with
// these limits.
constexpr std::size_t MaxMetaDataLength = 4096;

// The fields common to the replies; callers add their own keys to the result. A refusal is an
// ordinary reply with another "Code", not an exception.
json Reply(QmxStatusCode code, const std::string& details = {})
{
    return {{"Code", static_cast<int>(code)}, {"PlayfabCode", 0}, {"Details", details}};
}

// A parameter that is not an object is read as an empty one, so callers deal with a single kind of
// missing field.
const json& Parameter(const json& parameter, const char* name)
{
    return parameter.is_object() ? fields::Field(parameter, name) : fields::Field(json::object(), name);
}

/// The last-played time of a metadata object ("Time"), when it has a readable one.
std::optional<int64_t> LastPlayed(const json& metaData)
{
    const json& time = fields::Field(metaData, "Time");
    if (time.is_string()) return fields::ParseIsoTime(time.get<std::string>());
    // A number is taken as it stands, so it must be on the same millisecond scale as a parsed text
    // time for Decide to compare the two.
    if (time.is_number_integer()) return time.get<int64_t>();
    return std::nullopt;
}

// OpenSession hands out a token and a signed drop-zone address, the game uploads its blob there,
// and SendSave, given the token, makes that blob the account's save. The object itself holds no
// session state: everything is read from the store on each call, so one instance serves all
// accounts.
class CloudSaveFunctions
{
public:
    explicit CloudSaveFunctions(BackendService& service) : service_(service) {}

    json OpenSession(FunctionContext& context, const json& parameter)
    {
        const json& metaData = Parameter(parameter, "ClientSaveMetaData");
        const json& hmac = Parameter(parameter, "ClientSaveBase64HMAC");
        // Both fields may be absent, as from a game with no local save to describe; Decide then
        // answers with the backend's save if there is one.
        if ((!metaData.is_null() && !metaData.is_object()) || (!hmac.is_null() && !hmac.is_string()))
            return Reply(QmxStatusCode::InvalidArgument,
                         "ClientSaveMetaData is an object, ClientSaveBase64HMAC a text");

        std::string token = RandomHex(32);
        // The drop-zone routes match exactly 32 lower-case hex digits, so the id has to keep that
        // form.
        std::string dropId = RandomHex(16);
        int64_t expires = context.NowMs + service_.Options().DropZoneLifetime.count();
        Store& data = service_.Data();
        // The zone is recorded before the session that names it, so a session found in the store
        // points to a zone that uploads can already use.
        data.RememberDropZone(dropId, context.PlayFabId, expires, context.NowMs);
        // The store receives only the token's hash; the token itself goes out in this reply. From
        // here on an earlier session's token fails IsCurrent. The session opens whatever Decide
        // answers below.
        data.OpenCloudSession(context.PlayFabId, {Sha256Hex(token), dropId, context.NowMs});

        json reply = Reply(Decide(context.PlayFabId, metaData, hmac));
        reply["SessionToken"] = token;
        // The signature covers the zone's root, not a single blob, so the same query string serves
        // uploads of any valid name beneath it until `expires`.
        reply["DropzoneUri"] = service_.BaseUrl() + DropZone::Root(dropId) +
                               service_.Blobs().SignedQuery("w", DropZone::Root(dropId), expires);
        reply["Save"] = nullptr;
        // Only Ok tells the game to load the backend's save, so only then is a descriptor sent.
        // Decide returns Ok only after finding a stored save, which the dereference relies on.
        if (reply["Code"] == static_cast<int>(QmxStatusCode::Ok))
            reply["Save"] = Descriptor(*data.CloudSave(context.PlayFabId), context.NowMs);
        return reply;
    }

    // Separates a malformed token from an outdated one: a number is InvalidArgument, while a
    // missing or empty token counts as a mismatch.
    json CheckSession(FunctionContext& context, const json& parameter)
    {
        const json& token = Parameter(parameter, "ClientSessionToken");
        if (!token.is_null() && !token.is_string()) return Reply(QmxStatusCode::InvalidArgument, "A text token");
        return Reply(IsCurrent(context.PlayFabId, token) ? QmxStatusCode::Ok : QmxStatusCode::SessionTokenMismatch);
    }

    json SendSave(FunctionContext& context, const json& parameter)
    {
        json reply = Reply(QmxStatusCode::Ok);
        // Set once up front: update() below overwrites only the keys of Reply, so refusals carry
        // this field too.
        reply["IsPatchError"] = false;
        if (!IsCurrent(context.PlayFabId, Parameter(parameter, "SaveWriteToken"))) {
            reply.update(Reply(QmxStatusCode::SessionTokenMismatch));
            return reply;
        }
        auto invalid = [&reply](const std::string& details) {
            reply.update(Reply(QmxStatusCode::InvalidArgument, details));
            return reply;
        };
        const json& save = Parameter(parameter, "Save");
        if (!save.is_object()) return invalid("Save is a save descriptor");
        const json& metaData = fields::Field(save, "SaveMetaData");
        const json& hmac = fields::Field(save, "Base64HMAC");
        const json& uri = fields::Field(save, "SaveUri");
        // Measured in bytes on the serialized text, the same form in which the metadata is stored.
        if (!metaData.is_object() || metaData.dump().size() > MaxMetaDataLength)
            return invalid("SaveMetaData is an object of at most 4096 characters");
        // Only the length is checked. The value is stored as sent, and Decide later compares it
        // with what a client reports.
        if (!hmac.is_string() || hmac.get_ref<const std::string&>().empty() ||
            hmac.get_ref<const std::string&>().size() > MaxHmacLength)
            return invalid("Base64HMAC is a text of 1 to 64 characters");
        if (!uri.is_string() || uri.get_ref<const std::string&>().size() > MaxUriLength)
            return invalid("SaveUri is an address");

        // Only a blob that this session put into its own drop zone becomes the cloud save.
        auto session = service_.Data().CloudSession(context.PlayFabId);
        std::string address = uri.get<std::string>();
        std::string path = address.substr(0, address.find('?'));
        std::string prefix = service_.BaseUrl() + DropZone::Root(session->DropId) + "/";
        if (path.rfind(prefix, 0) != 0) return invalid("SaveUri is not in this session's drop zone");
        path = path.substr(service_.BaseUrl().size());
        // The prefix shows only that the address lies in the zone; this lookup shows that a blob
        // really arrived there.
        if (service_.Data().BlobDropZone(path) != session->DropId) return invalid("Nothing was uploaded to SaveUri");

        service_.Data().PutCloudSave(
            context.PlayFabId, {metaData.dump(), hmac.get<std::string>(), path, "", context.NowMs}, session->DropId);
        return reply;
    }

    // Signs a new read address on each call, so a game whose address has run out can ask again.
    json GetSave(FunctionContext& context, const json&)
    {
        auto save = service_.Data().CloudSave(context.PlayFabId);
        if (!save) return Reply(QmxStatusCode::ServerSaveIsMissing);
        json reply = Reply(QmxStatusCode::Ok);
        reply["Save"] = Descriptor(*save, context.NowMs);
        return reply;
    }

    json DeleteSave(FunctionContext& context, const json&)
    {
        // Replies Ok without looking whether there was a save to delete.
        service_.Data().DeleteCloudSave(context.PlayFabId);
        return Reply(QmxStatusCode::Ok);
    }

private:
    bool IsCurrent(const std::string& playFabId, const json& token)
    {
        if (!token.is_string() || token.get_ref<const std::string&>().empty()) return false;
        auto session = service_.Data().CloudSession(playFabId);
        // Hashes the given token as OpenSession did and compares in constant time, so the duration
        // does not tell how much of it matched.
        return session && ConstantTimeEquals(session->TokenHash, Sha256Hex(token.get<std::string>()));
    }

    /// Whether the game is to load the backend's save instead of the one it described.
    QmxStatusCode Decide(const std::string& playFabId, const json& clientMeta, const json& clientHmac)
    {
        auto server = service_.Data().CloudSave(playFabId);
        if (!server) return QmxStatusCode::ServerSaveIsMissing;
        // With no complete description of a local save there is nothing to compare, so the
        // backend's save is loaded.
        if (!clientHmac.is_string() || !clientMeta.is_object()) return QmxStatusCode::Ok;
        // Comes before the rollback check: a game that already holds the rolled-back save need not
        // load it again.
        if (ConstantTimeEquals(clientHmac.get<std::string>(), server->Base64Hmac))
            return QmxStatusCode::ClientSaveMatchesServerSave;
        if (!server->RollbackTag.empty()) return QmxStatusCode::Ok; // a rollback wins over newer local progress
        auto clientTime = LastPlayed(clientMeta);
        auto serverTime = LastPlayed(json::parse(server->MetaData, nullptr, false));
        // The client wins only with a readable time that is strictly later, or when the server's
        // has none: 2000 against 1000 is newer, while 1000 against 1000 gives Ok and the backend's
        // save is loaded.
        if (clientTime && (!serverTime || *clientTime > *serverTime)) return QmxStatusCode::ClientSaveIsNewer;
        return QmxStatusCode::Ok;
    }

    /// The descriptor of a stored save, with an address that reads it for a while.
    json Descriptor(const CloudSaveRecord& save, int64_t nowMs)
    {
        int64_t expires = nowMs + service_.Options().SaveReadLifetime.count();
        json metaData = json::parse(save.MetaData, nullptr, false);
        return {
            {"SaveMetaData", metaData.is_discarded() ? json::object() : metaData},
            {"Base64HMAC", save.Base64Hmac},
            {"SaveUri", service_.BaseUrl() + save.BlobPath + service_.Blobs().SignedQuery("r", save.BlobPath, expires)},
            {"RollbackTag", save.RollbackTag}};
    }

    // Not owned; the registered functions may run only while the service lives.
    BackendService& service_;
};

} // namespace

void RegisterCloudSaveFunctions(CloudFunctionRegistry& registry, BackendService& service)
{
    // Each registered lambda holds a share of this object, which keeps it alive after this
    // function returns.
    auto functions = std::make_shared<CloudSaveFunctions>(service);
    auto bind = [functions](json (CloudSaveFunctions::*member)(FunctionContext&, const json&)) {
        return [functions, member](FunctionContext& context, const json& parameter) {
            return ((*functions).*member)(context, parameter);
        };
    };
    registry.Register(wire::OpenSessionFunction, bind(&CloudSaveFunctions::OpenSession));
    registry.Register(wire::CheckSessionFunction, bind(&CloudSaveFunctions::CheckSession));
    registry.Register(wire::SendSaveFunction, bind(&CloudSaveFunctions::SendSave));
    registry.Register(wire::GetSaveFunction, bind(&CloudSaveFunctions::GetSave));
    registry.Register(wire::DeleteSaveFunction, bind(&CloudSaveFunctions::DeleteSave));
}

} // namespace backend
