#pragma once

/// One backend login: the client, cloud-script and events interfaces on one authentication context,
/// and the client-side rate limiter.

#include <memory>

#include "online/backend/RateLimiter.hpp"
#include "platform/backend_sdk/PlayFabApis.hpp"

namespace QMX::Online {

struct PlayfabContext
{
    PlayfabContext(platform::BackendConnection& connection, const engine::IMonotonicClock& clock)
        : Auth(std::make_shared<platform::PlayFabAuthenticationContext>()), ClientAPI(connection, Auth),
          CloudScriptAPI(connection, Auth), EventAPI(connection, Auth), Limiter(clock)
    {}
    PlayfabContext(const PlayfabContext&) = delete;
    PlayfabContext& operator=(const PlayfabContext&) = delete;

    std::shared_ptr<platform::PlayFabAuthenticationContext> Auth;
    platform::PlayFabClientInstanceAPI ClientAPI;
    platform::PlayFabCloudScriptInstanceAPI CloudScriptAPI;
    platform::PlayFabEventsInstanceAPI EventAPI;
    RateLimiter Limiter;

    RateLimiter& GetRateLimiter() { return Limiter; }
};

} // namespace QMX::Online
