#pragma once

/// One retrying backend call: the request with the client's tags, repeats of transient failures with
/// exponential backoff on the engine clock, and a final failure as PlayfabQmxException.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Task.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "online/backend/RequestTags.hpp"
#include "platform/backend_sdk/PlayFabApis.hpp"

namespace QMX::Online {

/// Whether a failure is worth repeating: a timeout, throttling, a server fault, or a lost connection.
bool IsTransient(const platform::PlayFabError& error);

template <class Request, class Result> class PlayfabCall
{
public:
    using Operation = std::function<void(const Request&, platform::ResultCallback<Result>, platform::ErrorCallback,
                                         void* customData, const platform::ExtraHeaders* extraHeaders)>;

    /// Merges `tags` over the request's own tags (the tags win on an equal key). Nothing is sent yet.
    PlayfabCall(Request request, int32_t maxRetries, int32_t initialRetryDelayMs, const RequestTags& tags)
        : MaxRetries(maxRetries), InitalRetryDelayMs(initialRetryDelayMs), Request_(std::move(request))
    {
        if constexpr (requires { Request_.CustomTags; }) Request_.CustomTags = tags.MergeOver(Request_.CustomTags);
    }

    const int32_t MaxRetries;
    int32_t InitalRetryDelayMs;
    int32_t Retries() const { return retries_; }
    const Request& GetRequest() const { return Request_; }

    /// Makes the first call at once; the task ends with the result or a PlayfabQmxException. The call object
    /// must outlive the task; `Run` below owns one for you.
    engine::Task<Result> Execute(Operation operation)
    {
        for (;;) {
            auto outcome = std::make_shared<Outcome>();
            // An error the SDK raises at once passes straight to our caller.
            operation(
                Request_,
                [outcome](const Result& r) {
                    std::lock_guard lock(outcome->mutex);
                    if (!outcome->done) // a late answer after completion is ignored
                        outcome->result = r, outcome->done = true;
                },
                [outcome](const platform::PlayFabError& e) {
                    std::lock_guard lock(outcome->mutex);
                    if (!outcome->done) outcome->error = e, outcome->done = true;
                },
                nullptr, nullptr);
            engine::Task<> answered = engine::WaitUntil([outcome] {
                std::lock_guard lock(outcome->mutex);
                return outcome->done;
            });
            co_await answered;
            if (outcome->result) co_return std::move(*outcome->result);

            const platform::PlayFabError& error = *outcome->error;
            const bool transient = IsTransient(error);
            const std::string code = platform::PlayFabErrorCodeName(error.Error);
            if (transient)
                engine::Log::Warning("Playfab call returned: {PlayfabErrorCode} ({PlayfabErrorMessage}) (transient)",
                                     code, error.ErrorMessage);
            else
                engine::Log::Warning("Playfab call returned: {PlayfabErrorCode} ({PlayfabErrorMessage})", code,
                                     error.ErrorMessage);
            if (!transient || retries_ >= MaxRetries) {
                engine::Log::Warning(transient ? "Max retries reached, not retrying."
                                               : "This is not a transient error, not retrying.");
                throw PlayfabQmxException(error);
            }
            ++retries_;
            if (error.HttpCode == 429) InitalRetryDelayMs = std::max(InitalRetryDelayMs, 2000);
            co_await engine::Delay(std::chrono::milliseconds((int64_t{1} << retries_) * InitalRetryDelayMs));
            engine::Log::Warning("Retrying Playfab call {Retries}/{MaxRetries}", retries_, MaxRetries);
        }
    }

    /// Builds a call, executes it and keeps it alive until it ends.
    static engine::Task<Result> Run(Request request, int32_t maxRetries, int32_t initialRetryDelayMs,
                                    const RequestTags& tags, Operation operation)
    {
        PlayfabCall call(std::move(request), maxRetries, initialRetryDelayMs, tags);
        co_return co_await call.Execute(std::move(operation));
    }

private:
    struct Outcome
    {
        std::mutex mutex;
        bool done = false;
        std::optional<Result> result;
        std::optional<platform::PlayFabError> error;
    };

    Request Request_;
    int32_t retries_ = 0;
};

} // namespace QMX::Online
