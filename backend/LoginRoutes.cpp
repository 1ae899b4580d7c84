// Logins: find or create the account of a login, hand out a session ticket.

#include <string>
#include <tuple>

#include "backend/BackendService.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"
#include "wire/GameServicesAuthCode.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

json Login(BackendService& service, const std::string& kind, const std::string& loginId, const json& body)
{
    CustomTags(body);
    bool create = OptionalBool(body, "CreateAccount");
    int64_t now = service.NowMs();
    std::string id;
    bool created = false;
    if (create) {
        std::tie(id, created) = service.Data().FindOrCreateAccount(kind, loginId, now);
    } else {
        auto found = service.Data().FindLogin(kind, loginId);
        if (!found) throw BackendError(400, ErrorCode::AccountNotFound, "User not found");
        id = *found;
    }
    service.Data().DeleteSessionsBefore(now);
    std::string ticket = RandomHex(32);
    int64_t expires = now + service.Options().TicketLifetime.count();
    service.Data().AddSession(Sha256Hex(ticket), id, expires);
    return {{"PlayFabId", id},
            {"SessionTicket", ticket},
            {"NewlyCreated", created},
            {"EntityToken", {{"EntityToken", ticket}, {"TokenExpiration", IsoTime(expires)}}},
            {"InfoResultPayload", CombinedInfo(service, id, Field(body, "InfoRequestParameters"))}};
}

} // namespace

std::string VerifyAuthCode(BackendService& service, const std::string& code)
{
    const std::string& secret = service.Options().GameServicesSecret;
    auto bad = [] { return BackendError(400, ErrorCode::InvalidAuthCode, "The auth code is not valid"); };
    if (secret.empty()) throw bad();
    auto parts = wire::SplitGameServicesAuthCode(code);
    if (!parts) throw bad();
    if (!ConstantTimeEquals(wire::GameServicesSignature(secret, parts->SignedPart), parts->Signature)) throw bad();
    if (!service.Data().ConsumeAuthCode(Sha256Hex(code), service.NowMs()))
        throw BackendError(400, ErrorCode::InvalidAuthCode, "The auth code was used already");
    return parts->PlayerId;
}

void AddLoginRoutes(Router& router, BackendService& service)
{
    router.Post("/Client/LoginWithCustomID", Access::Anyone, [&service](RouteCall& call) {
        return Login(service, "custom", RequireText(call.Body, "CustomId", MaxLoginIdLength), call.Body);
    });
    router.Post("/Client/LoginWithAndroidDeviceID", Access::Anyone, [&service](RouteCall& call) {
        return Login(service, "android", RequireText(call.Body, "AndroidDeviceId", MaxLoginIdLength), call.Body);
    });
    router.Post("/Client/LoginWithGoogleAccount", Access::Anyone, [&service](RouteCall& call) {
        std::string code = RequireText(call.Body, "ServerAuthCode", 512);
        CustomTags(call.Body);
        OptionalBool(call.Body, "CreateAccount");
        return Login(service, "google", VerifyAuthCode(service, code), call.Body);
    });
}

} // namespace backend
