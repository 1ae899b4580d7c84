#include "engine/tasks/Delay.hpp"

#include <cmath>
#include <memory>

namespace engine {

using detail::WaitAwaiter;
using detail::WaitNode;
using NodePtr = std::shared_ptr<WaitNode>;

Task<> Delay(std::chrono::milliseconds delay, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    const int64_t ms = std::max<int64_t>(delay.count(), 0);
    co_await WaitAwaiter{scheduler, std::move(token), [ms](MainThreadScheduler& s, const NodePtr& node) {
                             s.AddRealTimeWait(s.Monotonic().NowMs() + ms, node);
                         }};
}

Task<> DelaySeconds(float seconds, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    const double wait = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    co_await WaitAwaiter{scheduler, std::move(token), [wait](MainThreadScheduler& s, const NodePtr& node) {
                             s.AddScaledTimeWait(s.Frames().Time() + wait, node);
                         }};
}

Task<> DelayFrames(int frames, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    token.ThrowIfCancellationRequested();
    if (frames <= 0) co_return;
    co_await WaitAwaiter{scheduler, std::move(token), [frames](MainThreadScheduler& s, const NodePtr& node) {
                             s.AddFrameWait(s.Frames().FrameCount() + frames, node);
                         }};
}

Task<> NextFrame(CancellationToken token)
{
    return DelayFrames(1, std::move(token));
}

Task<> Yield(CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    // A frame wait that is already due: the next Pump runs it.
    co_await WaitAwaiter{scheduler, std::move(token), [](MainThreadScheduler& s, const NodePtr& node) {
                             s.AddFrameWait(s.Frames().FrameCount(), node);
                         }};
}

Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token)
{
    MainThreadScheduler& scheduler = MainThreadScheduler::Current();
    token.ThrowIfCancellationRequested();
    if (!predicate) throw std::invalid_argument("WaitUntil needs a predicate");
    if (scheduler.IsMainThread() && predicate()) co_return;
    co_await WaitAwaiter{scheduler, std::move(token),
                         [](MainThreadScheduler& s, const NodePtr& node) { s.AddPredicateWait(node); },
                         std::move(predicate)};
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
