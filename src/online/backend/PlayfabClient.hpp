#pragma once

/// The game's one client of the backend: request tags, the current context, cloud functions, the online
/// state from the request events, and the start of analytics once the server names its level.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "online/analytics/EventLevel.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/IServerConfig.hpp"
#include "online/backend/LifetimeCancellation.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "online/backend/PlayfabCall.hpp"
#include "online/backend/ReplyBase.hpp"
#include "online/backend/RequestTags.hpp"

namespace QMX::Online {

/// Thrown where the game cannot go on after a failed backend answer.
class InvalidOperationException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class PlayfabClient final : public IOnlinePlatform
{
public:
    /// Starts the analytics system with the chosen level (wired by the analytics installer).
    using AnalyticsStarter = std::function<void(EventLevel, PlayfabClient&)>;

    PlayfabClient(engine::SignalBus& bus, IServerConfig& serverConfig, platform::BackendConnection& connection,
                  const engine::IMonotonicClock& clock, int32_t versionCode, AnalyticsStarter startAnalytics = {});
    /// The connection may outlive the client: its request events go quiet, and its pending calls and the
    /// analytics start end with OperationCanceledException.
    ~PlayfabClient() override;

    bool IsAvailable() const override { return true; }
    const std::optional<std::map<std::string, nlohmann::json>>& ConfigOverrides() const override
    {
        return configOverrides_;
    }
    PlayfabContext& Context() override;
    RequestTags& CustomTags() override { return tags_; }
    engine::Task<nlohmann::json> ExecuteFunctionJson(std::string functionName, nlohmann::json parameter) override;

    /// Registers the request events, makes the context and starts analytics once the level is known.
    void Initialize();
    /// A fresh context with its own login and its own limiter, leaving the current one untouched.
    std::unique_ptr<PlayfabContext> NewContext();

    /// Zero or positive codes are success. A failure is logged; with `throwOnError` it then throws
    /// InvalidOperationException "Playfab error: " + the code's name. An absent reply counts as a failure.
    template <class Reply>
    static bool CheckIfResponseSuccessful(const std::optional<Reply>& response, bool throwOnError)
    {
        if (response && static_cast<int32_t>(response->Code) >= 0) return true;
        std::string name = engine::TypeName<Reply>();
        if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
        engine::Log::Error("Function error: {MethodName} returned Internal error: {Error}", name,
                           response ? response->ToString() : std::string("no reply"));
        if (throwOnError)
            throw InvalidOperationException("Playfab error: " +
                                            (response ? QmxStatusCodeName(response->Code) : std::string("NoReply")));
        return false;
    }

private:
    engine::Task<> StartAnalytics();

    engine::SignalBus& bus_;
    IServerConfig& serverConfig_;
    platform::BackendConnection& connection_;
    const engine::IMonotonicClock& clock_;
    AnalyticsStarter startAnalytics_;
    RequestTags tags_;
    std::optional<std::map<std::string, nlohmann::json>> configOverrides_;
    std::unique_ptr<PlayfabContext> context_;
    engine::Task<> analyticsStart_;
    /// Ended on destruction: the connection's handlers go quiet and pending calls and the analytics start end.
    LifetimeCancellation lifetime_;
};

/// Hands the backend's replies to the game's main thread, where every call layer continuation runs.
inline platform::Dispatcher MainThreadDispatcher(engine::MainThreadScheduler& scheduler)
{
    return [&scheduler](std::function<void()> work) { scheduler.Post(std::move(work)); };
}

/// The base of the service clients that call cloud functions.
class BaseServiceClient
{
public:
    BaseServiceClient(IOnlinePlatform& online, engine::SignalBus& bus) : Online(online), Bus(bus) {}
    virtual ~BaseServiceClient() = default;

protected:
    IOnlinePlatform& Online;
    engine::SignalBus& Bus;
};

} // namespace QMX::Online
