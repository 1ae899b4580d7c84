#pragma once

/// One retrying backend call: the request with the client's tags, repeats of transient failures with
/// exponential backoff on the engine clock, and a final failure as PlayfabQmxException.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Task.hpp"
#include "online/backend/MainThreadReply.hpp"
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

    /// The operation that calls `method` of one SDK interface.
    template <class Api>
    static Operation Of(Api& api, void (Api::*method)(const Request&, platform::ResultCallback<Result>,
                                                      platform::ErrorCallback, void*, const platform::ExtraHeaders*))
    {
        return [&api, method](const Request& r, platform::ResultCallback<Result> ok, platform::ErrorCallback fail,
                              void* data, const platform::ExtraHeaders* headers) {
            (api.*method)(r, std::move(ok), std::move(fail), data, headers);
        };
    }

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

    /// Makes the first call at once; the task ends with the result or a PlayfabQmxException, or with
    /// OperationCanceledException once `token` is cancelled (the owner went). The call object must outlive the
    /// task; `Run` below owns one for you.
    engine::Task<Result> Execute(Operation operation, engine::CancellationToken token = {})
    {
        for (;;) {
            // An error the SDK raises at once passes straight to our caller.
            engine::Task<Outcome> answered = AwaitReply<Outcome>(
                [&](ReplyHandle<Outcome> reply) {
                    operation(
                        Request_, [reply](const Result& r) { reply(Outcome(std::in_place_index<0>, r)); },
                        [reply](const platform::PlayFabError& e) { reply(Outcome(std::in_place_index<1>, e)); },
                        nullptr, nullptr);
                },
                token);
            Outcome outcome = co_await answered;
            if (outcome.index() == 0) co_return std::get<0>(std::move(outcome));

            const platform::PlayFabError& error = std::get<1>(outcome);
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
            co_await engine::Delay(std::chrono::milliseconds((int64_t{1} << retries_) * InitalRetryDelayMs), token);
            engine::Log::Warning("Retrying Playfab call {Retries}/{MaxRetries}", retries_, MaxRetries);
        }
    }

    /// Builds a call, executes it and keeps it alive until it ends.
    static engine::Task<Result> Run(Request request, int32_t maxRetries, int32_t initialRetryDelayMs,
                                    const RequestTags& tags, Operation operation, engine::CancellationToken token = {})
    {
        PlayfabCall call(std::move(request), maxRetries, initialRetryDelayMs, tags);
        co_return co_await call.Execute(std::move(operation), std::move(token));
    }

private:
    /// The result, or the error the backend answered.
    using Outcome = std::variant<Result, platform::PlayFabError>;

    Request Request_;
    int32_t retries_ = 0;
};

} // namespace QMX::Online
