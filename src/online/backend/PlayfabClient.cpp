/*
 * Connects the game to the backend: it reports API responses and errors as online state on the
 * signal bus, creates the context that holds the SDK interfaces, starts analytics at the
 * configured level and runs cloud functions with retries. Initialize must come first, since the
 * context does not exist before it. Handlers, waits and retries carry the token of the client's
 * lifetime, which the destructor cancels so that they end instead of using a client that is gone.
 */
#include "online/backend/PlayfabClient.hpp"

#include "online/backend/ServerConfigKeys.hpp"

namespace QMX::Online {

PlayfabClient::PlayfabClient(engine::SignalBus& bus, IServerConfig& serverConfig,
                             platform::BackendConnection& connection, const engine::IMonotonicClock& clock,
                             int32_t versionCode, AnalyticsStarter startAnalytics)
    : bus_(bus), serverConfig_(serverConfig), connection_(connection), clock_(clock),
      startAnalytics_(std::move(startAnalytics))
{
    tags_.Set("VC", std::to_string(versionCode));
    tags_.Set("ENV", "REL");
}

PlayfabClient::~PlayfabClient()
{
    lifetime_.End(); // while the members are still whole
}

PlayfabContext& PlayfabClient::Context()
{
    if (!context_) throw InvalidOperationException("The backend client is not initialised.");
    return *context_;
}

std::unique_ptr<PlayfabContext> PlayfabClient::NewContext()
{
    return std::make_unique<PlayfabContext>(connection_, clock_);
}

void PlayfabClient::Initialize()
{
    // The token is copied into both handlers, since the connection may still hold them after the
    // client has gone; it is checked before a member is used.
    connection_.OnApiError(
        [this, gone = lifetime_.Token()](const platform::PlayFabError& error, const nlohmann::json& request) {
            if (gone.IsCancellationRequested()) return;
            // The connection hands the request over with its credentials already taken out.
            engine::Log::Warning("Playfab api error: {PlayfabError} - {PlayfabRequest}", error.GenerateErrorReport(),
                                 request.dump());
            bus_.Fire(OnlineStateUpdatedSignal{false});
        });
    connection_.OnApiResponse([this, gone = lifetime_.Token()](const std::string&) {
        if (!gone.IsCancellationRequested()) bus_.Fire(OnlineStateUpdatedSignal{true});
    });
    // Set before analytics starts, because the starter is handed this client and Context() throws
    // while no context exists.
    context_ = NewContext();
    analyticsStart_ = StartAnalytics();
}

engine::Task<> PlayfabClient::StartAnalytics()
{
    // Ends with OperationCanceledException when the client goes while the level is on its way.
    auto text = co_await serverConfig_.GetValueAsync(ServerConfigKeys::AnalyticsLevel, lifetime_.Token());
    auto level = ParseEventLevel(text);
    if (level) {
        engine::Log::Information("Analytics level set to {AnalyticsLevel}", EventLevelName(*level));
    } else {
        level = EventLevel::Telemetry;
        engine::Log::Warning("Invalid analytics level: {AnalyticsLevelString}. Will default to {AnalyticsLevel}",
                             text.value_or(""), EventLevelName(*level));
    }
    if (startAnalytics_) startAnalytics_(*level, *this);
}

engine::Task<nlohmann::json> PlayfabClient::ExecuteFunctionJson(std::string functionName, nlohmann::json parameter)
{
    engine::Log::Verbose("Azure Function begins: {FunctionName}.", functionName);
    platform::ExecuteFunctionRequest request{functionName, std::move(parameter), true, tags_.Snapshot()};
    using Call = PlayfabCall<platform::ExecuteFunctionRequest, platform::ExecuteFunctionResult>;
    // Three retries from a base of 500 ms wait 1000, 2000 and 4000 ms, as the counter rises before
    // the shift; a 429 lifts the base to 2000, so a first wait becomes 4000 ms.
    auto result = co_await Call::Run(
        std::move(request), 3, 500, tags_,
        Call::Of(Context().CloudScriptAPI, &platform::PlayFabCloudScriptInstanceAPI::ExecuteFunction),
        lifetime_.Token());
    // The request itself succeeded and the function reported an error of its own, so this is past
    // the retry loop and is thrown at once.
    if (result.Error) {
        engine::Log::Error("Playfab Server Function error: {ErrorCode} ({ErrorMessage})\r\n{ErrorTrace}",
                           result.Error->Error, result.Error->Message, result.Error->StackTrace);
        throw InvalidOperationException("Playfab error " + result.Error->Error + " (" + result.Error->Message);
    }
    co_return result.FunctionResult;
}

} // namespace QMX::Online
