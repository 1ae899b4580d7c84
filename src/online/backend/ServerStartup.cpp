/*
 * Asks the startup endpoint for the player's country and the server's time, and lets the game wait
 * a limited time for the answer. Start launches one call, whose retry loop treats transport
 * errors, bad status codes and unusable bodies alike until an answer passes IsValid or the
 * attempts run out. The outcome lands in a shared state, where Wait looks for it while racing a
 * timer. A timeout ends only the waiting, so a later Wait can still pick up the result.
 */
#include "online/backend/ServerStartup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "online/backend/MainThreadReply.hpp"

namespace QMX::Online {

namespace {

std::string TimeText(std::chrono::system_clock::time_point t)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

struct Response
{
    int Status = 0;
    std::string Body;
    std::string Error;
};

} // namespace

std::chrono::system_clock::time_point ServerStartupData::UtcTime() const
{
    // The system clock counts nanoseconds: a server's absurd time would overflow it, so hold it at the ends.
    constexpr int64_t limit =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::duration::max()).count();
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(std::clamp(UtcTimestamp, -limit, limit)));
}

// Also rejects an answer without a time: a timestamp of 0 falls in 1970, outside 2021 to 2039. A
// two-byte letter such as "é" counts as one character.
bool ServerStartupData::IsValid() const
{
    // Two characters, whatever they are; counted as characters, not bytes (UTF-8 continuation bytes skipped).
    const auto characters = std::count_if(CountryCode.begin(), CountryCode.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (characters != 2) return false;
    auto days = std::chrono::floor<std::chrono::days>(UtcTime());
    int year = static_cast<int>(std::chrono::year_month_day(days).year());
    return year >= 2021 && year <= 2039;
}

CfApiHelper::CfApiHelper(std::string apiBase, platform::Dispatcher dispatcher)
{
    // Split "scheme://host:port/api/" into the address and the path prefix.
    auto scheme = apiBase.find("://");
    auto slash = apiBase.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string host = slash == std::string::npos ? apiBase : apiBase.substr(0, slash);
    path_ = (slash == std::string::npos ? std::string("/") : apiBase.substr(slash)) + "startup";
    connection_ = std::make_unique<platform::BackendConnection>(host, std::move(dispatcher), 1);
    connection_->SetReadTimeout(std::chrono::seconds(10));
}

void CfApiHelper::Close()
{
    // Cancelling first ends a sleeping retry loop, which would otherwise wake and send another
    // request on the closed connection.
    lifetime_.End();
    connection_->Close();
}

engine::Task<std::optional<ServerStartupData>> CfApiHelper::GetStartupData(int timeoutMs, int delayMs, int retryAttempt,
                                                                           engine::CancellationToken token)
{
    // Ends with the helper or with the caller, whichever goes first.
    auto ended = engine::CancellationTokenSource::CreateLinked({lifetime_.Token(), token});
    // timeoutMs is compared with the next delay, not with the time spent. From Run's 5000, 0, 0
    // the first request goes out at once and retries wait 150, 300, 600, 1200, 2400 and 4800 ms;
    // the next delay, 9600, ends the loop, so at most seven requests are made.
    for (;; delayMs = delayMs == 0 ? 150 : delayMs * 2, ++retryAttempt) {
        if (retryAttempt > 9 || delayMs >= timeoutMs) co_return std::nullopt;
        if (retryAttempt >= 1) {
            engine::Log::Warning("Failed to get startup data. Retrying in {0} ms. Attempt {1}.", delayMs, retryAttempt);
            co_await engine::Delay(std::chrono::milliseconds(delayMs), ended.Token());
        }
        ++requestsMade_;
        engine::Task<Response> answered = AwaitReply<Response>(
            [this](ReplyHandle<Response> reply) {
                connection_->Get(path_, [reply](int status, std::string body, std::string error) {
                    reply(Response{status, std::move(body), std::move(error)});
                });
            },
            ended.Token());
        const Response response = co_await answered;
        if (response.Status == 0) {
            engine::Log::Warning(std::runtime_error(response.Error), "Exception while completing startup call.");
            continue;
        }
        if (response.Status != 200) {
            engine::Log::Warning("Failed to complete startup call. Response code: {0}", response.Status);
            continue;
        }
        auto body = nlohmann::json::parse(response.Body, nullptr, false);
        bool blank = response.Body.find_first_not_of(" \t\r\n") == std::string::npos;
        if (blank || (!body.is_discarded() && body.is_null())) {
            engine::Log::Warning("Failed to parse startup response. Response is empty.");
            continue;
        }
        ServerStartupData data;
        try {
            if (body.is_discarded() || !body.is_object()) throw std::invalid_argument("not an object");
            // A member of the wrong type makes value() throw, which ends in the same catch as a
            // body that is not an object.
            data.CountryCode = body.value("country", std::string{});
            // A fractional or out-of-range number would not fit a whole count of milliseconds.
            auto utc = body.find("utc");
            if (utc != body.end() && utc->is_number_float()) {
                double ms = utc->get<double>();
                // 1700000000000.5 becomes 1700000000000, in 2023; 1e19 becomes 0, which IsValid
                // rejects as 1970. The bound stays under the int64_t maximum of about 9.22e18,
                // since casting a larger double is undefined.
                data.UtcTimestamp = std::isfinite(ms) && std::abs(ms) < 9.0e18 ? static_cast<int64_t>(ms) : 0;
            } else {
                data.UtcTimestamp = body.value("utc", int64_t{0});
            }
        } catch (const std::exception&) {
            engine::Log::Warning("Failed to parse startup response. Response is not valid JSON.");
            continue;
        }
        if (data.IsValid()) {
            engine::Log::Information("Startup data - player from {0} at {1}", data.CountryCode,
                                     TimeText(data.UtcTime()));
            co_return data;
        }
        engine::Log::Warning("Failed to parse startup response. Country code: {0}, Utc: {1}", data.CountryCode,
                             TimeText(data.UtcTime()));
    }
}

ServerStartupCallHelper::ServerStartupCallHelper(CfApiHelper& api, const engine::IMonotonicClock& monotonic,
                                                 const engine::IDeviceClock& device, TraceSink trace)
    : api_(api), monotonic_(monotonic), device_(device), trace_(std::move(trace))
{}

// Works on its arguments and the shared state rather than on the helper's members, so the outcome
// has a place to go even if the helper is gone. Exceptions reach the waiters through Done.
engine::Task<> ServerStartupCallHelper::Run(CfApiHelper& api, std::shared_ptr<State> state,
                                            engine::CancellationToken token)
{
    try {
        state->Done.TrySetResult(co_await api.GetStartupData(5000, 0, 0, token));
    } catch (...) {
        state->Done.TrySetException(std::current_exception()); // the helper went: its waiters end too
    }
}

void ServerStartupCallHelper::Start()
{
    // One call per helper: a repeated Start does nothing, even after a failed call.
    if (started_) return;
    started_ = true;
    engine::Log::Verbose("Starting server startup call..");
    state_ = std::make_shared<State>();
    startupTask_ = Run(api_, state_, lifetime_.Token());
}

engine::Task<std::optional<ServerStartupData>> ServerStartupCallHelper::Wait(double timeoutSec)
{
    const int64_t startMs = monotonic_.NowMs();
    if (!started_) {
        engine::Log::Warning("Startup task not started. Starting it now.");
        Start();
    }
    auto state = state_;
    const auto limitMs = static_cast<int64_t>(timeoutSec * 1000);
    if (!state->Done.IsCompleted()) {
        // Whichever comes first: the call's end or the time limit. The loser is cancelled, not left pending.
        engine::CancellationTokenSource timer;
        engine::Task<std::optional<ServerStartupData>> done = state->Done.Task();
        engine::Task<> limit = engine::Delay(std::chrono::milliseconds(limitMs), timer.Token());
        engine::Task<std::size_t> first = engine::WhenAny(std::move(done), std::move(limit));
        try {
            co_await first;
        } catch (...) { // the helper itself went
            timer.Cancel();
            throw;
        }
        timer.Cancel();
    }
    std::optional<ServerStartupData> result;
    // Asked again rather than taken from the race's winner, so an answer that lands together with
    // the limit still counts.
    const bool finished = state->Done.IsCompleted();
    if (finished)
        result = state->Done.Task().Result();
    else
        engine::Log::Warning("Timed out while waiting for startup call.");

    StartupCallTrace trace;
    if (result) {
        trace.CountryCode = result->CountryCode;
        // Positive when the device clock is ahead of the server: 1.5 s ahead is written as
        // "1500.00". The answer's travel time and its wait for this call are included.
        auto delta = std::chrono::duration<double, std::milli>(device_.UtcNow() - result->UtcTime()).count();
        char text[48];
        std::snprintf(text, sizeof text, "%.2f", delta);
        trace.DeltaMs = text;
    }
    // Time spent inside Wait, not the length of the call: near 0 when the answer was already
    // there. The trace also goes out after a timeout or failed attempts, with CountryCode and
    // DeltaMs left at their defaults.
    trace.BlockMs = monotonic_.NowMs() - startMs;
    if (trace_) trace_(trace);
    co_return result;
}

} // namespace QMX::Online
