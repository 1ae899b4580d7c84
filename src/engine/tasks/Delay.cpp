#include "engine/tasks/Delay.hpp"

#include <cmath>
#include <memory>

namespace engine {

using detail::WaitAwaiter;
using detail::WaitNode;
using NodePtr = std::shared_ptr<WaitNode>;

// Awaiters are named locals: g++ 12 can destroy a temporary awaiter twice across a suspension.
Task<> Delay(std::chrono::milliseconds delay, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    const int64_t ms = std::max<int64_t>(delay.count(), 0);
    WaitAwaiter wait{scheduler, std::move(token), [ms](MainThreadScheduler& s, const NodePtr& node) {
                         s.AddRealTimeWait(detail::DueAfter(s.Monotonic().NowMs(), ms), node);
                     }};
    co_await wait;
}

Task<> DelaySeconds(float seconds, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    const double span = seconds > 0 ? seconds : 0.0; // NaN waits nothing; infinity waits for ever
    WaitAwaiter wait{scheduler, std::move(token), [span](MainThreadScheduler& s, const NodePtr& node) {
                         s.AddScaledTimeWait(s.Frames().Time() + span, node);
                     }};
    co_await wait;
}

Task<> DelayFrames(int frames, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    token.ThrowIfCancellationRequested();
    if (frames <= 0) co_return;
    WaitAwaiter wait{scheduler, std::move(token), [frames](MainThreadScheduler& s, const NodePtr& node) {
                         s.AddFrameWait(s.Frames().FrameCount() + frames, node);
                     }};
    co_await wait;
}

Task<> NextFrame(CancellationToken token)
{
    return DelayFrames(1, std::move(token));
}

Task<> Yield(CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    // A frame wait that is already due: the next Pump runs it.
    WaitAwaiter wait{scheduler, std::move(token), [](MainThreadScheduler& s, const NodePtr& node) {
                         s.AddFrameWait(s.Frames().FrameCount(), node);
                     }};
    co_await wait;
}

namespace {

Task<> WaitUntilPredicate(MainThreadScheduler& scheduler, std::function<bool()> predicate, CancellationToken token)
{
    WaitAwaiter wait{scheduler, std::move(token),
                     [](MainThreadScheduler& s, const NodePtr& node) { s.AddPredicateWait(node); },
                     std::move(predicate)};
    co_await wait;
}

} // namespace

// Not a coroutine itself: g++ 12 can copy a coroutine's by-value parameter bit for bit when the caller hands it a
// temporary (a lambda turned into std::function), so what the lambda captured is released twice. Here the
// temporary lands in a plain parameter, and the coroutine gets it moved from a named object.
Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    if (token.IsCancellationRequested()) return FromException<void>(std::make_exception_ptr(OperationCanceledException()));
    if (!predicate) throw std::invalid_argument("WaitUntil needs a predicate");
    if (scheduler.IsMainThread() && predicate()) return CompletedTask();
    return WaitUntilPredicate(scheduler, std::move(predicate), std::move(token));
}

SwitchToThreadPoolAwaiter SwitchToThreadPool()
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    if (scheduler.ShuttingDown()) return {nullptr};
    return {&scheduler.Pool()};
}

SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool)
{
    return {&pool};
}

SwitchToMainThreadAwaiter SwitchToMainThread()
{
    return {&MainThreadScheduler::Current()};
}

} // namespace engine
