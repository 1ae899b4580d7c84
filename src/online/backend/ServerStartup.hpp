#pragma once

/// The start-up call to the game's own backend: the player's country and the server's time, asked once
/// per run with a doubling retry delay, and waited for by the login with a time limit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/time/Clocks.hpp"
#include "online/backend/LifetimeCancellation.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"

namespace QMX::Online {

struct ServerStartupData
{
    std::string CountryCode;  // "country"
    int64_t UtcTimestamp = 0; // "utc", unix milliseconds

    std::chrono::system_clock::time_point UtcTime() const;
    /// A code of exactly two characters (any two) and a year from 2021 to 2039.
    bool IsValid() const;
};

/// Makes the HTTP request with its retries.
class CfApiHelper
{
public:
    /// `apiBase` is the game backend's scheme, host and "/api/" path (a setting), e.g. "http://127.0.0.1:8080/api/".
    CfApiHelper(std::string apiBase, platform::Dispatcher dispatcher);

    /// Absent when every attempt failed: no further attempt once `retryAttempt` passes 9 or the delay reaches
    /// `timeoutMs`.
    /// A cancelled `token`, or the helper's end, ends it with OperationCanceledException.
    engine::Task<std::optional<ServerStartupData>> GetStartupData(int timeoutMs, int delayMs, int retryAttempt,
                                                                  engine::CancellationToken token = {});
    /// Requests sent so far (any thread may ask; tests use it to tell when an answer is still on the wire).
    int RequestsMade() const { return requestsMade_.load(); }
    /// Ends the retries and the connection: at quit, while those waiting for the answer still live.
    void Close();

private:
    std::atomic<int> requestsMade_{0};
    std::string path_;
    std::unique_ptr<platform::BackendConnection> connection_;
    LifetimeCancellation lifetime_; // last: ends the retries before the connection goes
};

/// What the wait reports to analytics as the trace event "startup_call".
struct StartupCallTrace
{
    std::optional<std::string> CountryCode; // "cc"
    std::optional<std::string> DeltaMs;     // "delta_ms": device UTC minus server UTC, two decimals
    int64_t BlockMs = 0;                    // "block_ms"
};

/// Holds the one start-up call of the run.
class ServerStartupCallHelper
{
public:
    using TraceSink = std::function<void(const StartupCallTrace&)>;

    ServerStartupCallHelper(CfApiHelper& api, const engine::IMonotonicClock& monotonic,
                            const engine::IDeviceClock& device, TraceSink trace = {});

    /// Starts the call once; later calls do nothing.
    void Start();
    bool IsStarted() const { return started_; }
    bool IsFinished() const { return state_ && state_->Done.IsCompleted(); }
    /// The data, absent on failure or when `timeoutSec` passed first. The call keeps running after a
    /// time-out, so a later wait can still pick up its data. The helper's end ends the call and its waits.
    engine::Task<std::optional<ServerStartupData>> Wait(double timeoutSec);

private:
    struct State
    {
        engine::CompletionSource<std::optional<ServerStartupData>> Done;
    };
    static engine::Task<> Run(CfApiHelper& api, std::shared_ptr<State> state, engine::CancellationToken token);

    CfApiHelper& api_;
    const engine::IMonotonicClock& monotonic_;
    const engine::IDeviceClock& device_;
    TraceSink trace_;
    bool started_ = false;
    std::shared_ptr<State> state_;
    engine::Task<> startupTask_;
    LifetimeCancellation lifetime_;
};

} // namespace QMX::Online
