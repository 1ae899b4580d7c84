#pragma once

/// Waits on the current MainThreadScheduler, and hops between the main thread and the pool.

#include <chrono>
#include <coroutine>
#include <functional>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {

/// Real time on the monotonic clock, unaffected by the time scale. Zero or less resumes in the next Pump.
Task<> Delay(std::chrono::milliseconds delay, CancellationToken token = {});
/// Scaled seconds on the frame clock (stands still while the time scale is 0).
Task<> DelaySeconds(float seconds, CancellationToken token = {});
/// Resumes in the Pump of the frame `frames` frames after the current one; 0 or less completes at once.
Task<> DelayFrames(int frames, CancellationToken token = {});
/// DelayFrames(1).
Task<> NextFrame(CancellationToken token = {});
/// Resumes in the next Pump, in the same frame if that Pump has not run yet.
Task<> Yield(CancellationToken token = {});
/// Completes at once when the predicate already holds, else in the first Pump where it does. A throwing
/// predicate faults the wait.
/// Start the wait in a statement of its own (`Task<> ready = WaitUntil([p] {...}); co_await ready;`) when the
/// lambda captures something with a destructor: g++ 12 destroys a lambda written inside a co_await expression a
/// second time when the wait ends in a cancellation, releasing what it captured twice.
Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

/// Waits resume the coroutine on the main thread; these hop explicitly.
struct SwitchToThreadPoolAwaiter
{
    ThreadPool* pool;
    bool await_ready() const noexcept { return pool == nullptr; }
    void await_suspend(std::coroutine_handle<> handle) { pool->Post(handle); }
    void await_resume() const noexcept {}
};
struct SwitchToMainThreadAwaiter
{
    MainThreadScheduler* scheduler;
    bool await_ready() const noexcept { return scheduler->IsMainThread(); }
    void await_suspend(std::coroutine_handle<> handle) { scheduler->Post(handle); }
    void await_resume() const noexcept {}
};

/// Continues on a worker of the current scheduler's pool (or the given pool).
SwitchToThreadPoolAwaiter SwitchToThreadPool();
SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool);
/// Continues on the main thread (in the next Pump), at once when already there.
SwitchToMainThreadAwaiter SwitchToMainThread();

} // namespace engine
