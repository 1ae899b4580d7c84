#pragma once

/// Turns a callback-style backend operation into a task: the dispatcher hands the reply over on the main
/// thread and it completes an engine CompletionSource, which the task awaits. No per-frame polling.

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Online {

/// The callback an operation answers through; copyable, any thread, the first answer wins.
template <class T> class ReplyHandle
{
public:
    explicit ReplyHandle(std::shared_ptr<engine::CompletionSource<T>> source) : source_(std::move(source)) {}
    void operator()(T value) const { source_->TrySetResult(std::move(value)); }

private:
    std::shared_ptr<engine::CompletionSource<T>> source_;
};

/// Calls `start(reply)` and waits for its answer. Ends with OperationCanceledException when `token` is
/// cancelled, or when the operation drops its callback unanswered (a connection closing with the request
/// still queued). An exception `start` throws passes straight to the caller.
template <class T, class Start> engine::Task<T> AwaitReply(Start start, engine::CancellationToken token = {})
{
    token.ThrowIfCancellationRequested();
    auto source = std::make_shared<engine::CompletionSource<T>>();
    engine::Task<T> answered = source->Task();
    // Weak: the pending wait alone must not keep the source alive, or a dropped callback would never be noticed.
    std::weak_ptr<engine::CompletionSource<T>> weak = source;
    engine::CancellationRegistration registration = token.Register([weak] {
        if (auto alive = weak.lock()) alive->TrySetCanceled();
    });
    start(ReplyHandle<T>(std::move(source)));
    co_return co_await std::move(answered);
}

/// Waits for `task` or for `token`, whichever comes first; the token ends the wait with
/// OperationCanceledException while `task` runs on (its result then goes unheard).
template <class T> engine::Task<T> Cancellable(engine::Task<T> task, engine::CancellationToken token)
{
    if (!token.CanBeCanceled() || task.IsCompleted()) co_return co_await std::move(task);
    token.ThrowIfCancellationRequested();
    auto relay = std::make_shared<engine::CompletionSource<T>>();
    engine::Task<T> relayed = relay->Task();
    std::weak_ptr<engine::CompletionSource<T>> weak = relay;
    engine::CancellationRegistration registration = token.Register([weak] {
        if (auto alive = weak.lock()) alive->TrySetCanceled();
    });
    // The watcher holds the relay until `task` ends.
    [](engine::Task<T> watched, std::shared_ptr<engine::CompletionSource<T>> target) -> engine::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(watched);
                target->TrySetResult();
            } else {
                target->TrySetResult(co_await std::move(watched));
            }
        } catch (...) {
            target->TrySetException(std::current_exception());
        }
    }(std::move(task), std::move(relay))
                                                                                            .Forget();
    co_return co_await std::move(relayed);
}

} // namespace QMX::Online
