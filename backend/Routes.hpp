#pragma once

/// The families of operations, each adding its routes to the router.

#include <string>

#include <nlohmann/json.hpp>

namespace backend {

class BackendService;
class Router;

/// Logins by custom id, device id and game-services auth code.
void AddLoginRoutes(Router& router, BackendService& service);
/// Combined player info and player data.
void AddPlayerDataRoutes(Router& router, BackendService& service);
/// Player events and telemetry.
void AddEventRoutes(Router& router, BackendService& service);
/// Cloud functions by name.
void AddFunctionRoutes(Router& router, BackendService& service);
/// Links and unlinks of game-services accounts and device ids.
void AddLinkRoutes(Router& router, BackendService& service);
/// The virtual currency, the store, purchases, the inventory and app-store confirmations.
void AddEconomyRoutes(Router& router, BackendService& service);
/// The game's start-up call: country and server time.
void AddStartupRoutes(Router& router, BackendService& service);

/// The games player id a signed, unused game-services auth code stands for; InvalidAuthCode else.
std::string VerifyAuthCode(BackendService& service, const std::string& code);

/// What "InfoRequestParameters" asks for, of the player `playFabId` (logins answer it too).
nlohmann::json CombinedInfo(BackendService& service, const std::string& playFabId, const nlohmann::json& params);

} // namespace backend
