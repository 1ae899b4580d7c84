// Linking: a game-services account or a device id added to, or taken from, the caller's account.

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

/// `single` kinds allow one login per account (the game-services account); devices may be many.
json Link(BackendService& service, const Caller& caller, const std::string& kind, const std::string& loginId,
          bool single, bool force)
{
    switch (service.Data().LinkLogin(kind, loginId, caller.PlayFabId, single, force)) {
    case LinkOutcome::Linked:
        return json::object();
    case LinkOutcome::AlreadyLinked:
        throw BackendError(400, ErrorCode::AccountAlreadyLinked, "The account is linked to another one already");
    case LinkOutcome::ClaimedByOther:
        throw BackendError(400, ErrorCode::LinkedAccountAlreadyClaimed, "Another account holds this login");
    }
    return json::object();
}

void Unlink(BackendService& service, const Caller& caller, const std::string& kind,
            const std::optional<std::string>& loginId)
{
    if (!service.Data().UnlinkLogin(kind, loginId, caller.PlayFabId))
        throw BackendError(400, ErrorCode::AccountNotLinked, "The account has no such login");
}

} // namespace

void AddLinkRoutes(Router& router, BackendService& service)
{
    router.Post("/Client/LinkGoogleAccount", Access::Player, [&service](RouteCall& call) {
        std::string code = RequireText(call.Body, "ServerAuthCode", 512);
        CustomTags(call.Body);
        bool force = OptionalBool(call.Body, "ForceLink");
        return Link(service, *call.Player, "google", VerifyAuthCode(service, code), true, force);
    });
    router.Post("/Client/UnlinkGoogleAccount", Access::Player, [&service](RouteCall& call) {
        CustomTags(call.Body);
        Unlink(service, *call.Player, "google", std::nullopt);
        return json::object();
    });
    router.Post("/Client/LinkCustomID", Access::Player, [&service](RouteCall& call) {
        std::string id = RequireText(call.Body, "CustomId", MaxLoginIdLength);
        CustomTags(call.Body);
        bool force = OptionalBool(call.Body, "ForceLink");
        return Link(service, *call.Player, "custom", id, false, force);
    });
    router.Post("/Client/LinkAndroidDeviceID", Access::Player, [&service](RouteCall& call) {
        std::string device = RequireText(call.Body, "AndroidDeviceId", MaxLoginIdLength);
        CustomTags(call.Body);
        bool force = OptionalBool(call.Body, "ForceLink");
        return Link(service, *call.Player, "android", device, false, force);
    });
    router.Post("/Client/UnlinkAndroidDeviceID", Access::Player, [&service](RouteCall& call) {
        CustomTags(call.Body);
        const json& device = Field(call.Body, "AndroidDeviceId");
        if (!device.is_null() && !device.is_string()) throw InvalidParams("AndroidDeviceId must be a text");
        Unlink(service, *call.Player, "android",
               device.is_null() ? std::nullopt : std::optional<std::string>(device.get<std::string>()));
        return json::object();
    });
}

} // namespace backend
