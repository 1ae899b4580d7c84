#pragma once

/// The main-thread scheduler: runs the continuations of waits that came due, once per frame.

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/ThreadPool.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

class MainThreadScheduler;

namespace detail {

/// One parked coroutine, resumed exactly once by whichever comes first: its timer, frame, predicate or
/// signal, its cancellation, or the scheduler shutting down.
struct WaitNode
{
    enum Outcome : int
    {
        Pending = 0,
        Fired = 1,
        Canceled = 2,
        TimedOut = 3,
        Faulted = 4,
    };

    std::atomic<int> outcome{Pending};
    std::coroutine_handle<> handle;
    MainThreadScheduler* scheduler = nullptr; // where to resume; null resumes in place
    std::function<bool()> predicate;          // WaitUntil only
    std::exception_ptr error;                 // a throwing predicate
    CancellationRegistration registration;
    bool completedWhileArming = false;

    bool TryClaim(int result) noexcept
    {
        int expected = Pending;
        return outcome.compare_exchange_strong(expected, result, std::memory_order_acq_rel);
    }
    /// Claims and resumes: on the main thread in place, from elsewhere through the scheduler's queue.
    bool Complete(int result) noexcept;
    void Resume() noexcept;
};

/// Parks the awaiting coroutine on a node. `arm` registers the node with the scheduler on its main thread.
/// Cancelled tokens and a shutting-down scheduler end the wait at once with OperationCanceledException.
class WaitAwaiter
{
public:
    WaitAwaiter(MainThreadScheduler& scheduler, CancellationToken token,
                std::function<void(MainThreadScheduler&, const std::shared_ptr<WaitNode>&)> arm,
                std::function<bool()> predicate = {});

    bool await_ready() const noexcept;
    bool await_suspend(std::coroutine_handle<> handle);
    /// Throws OperationCanceledException, or the predicate's exception.
    int await_resume();

private:
    MainThreadScheduler& scheduler_;
    CancellationToken token_;
    std::function<void(MainThreadScheduler&, const std::shared_ptr<WaitNode>&)> arm_;
    std::shared_ptr<WaitNode> node_;
};

/// Marks the node this thread is registering: a completion from inside that registration (an already
/// cancelled token) is recorded instead of resuming the coroutine from within its own await_suspend.
class ArmingGuard
{
public:
    explicit ArmingGuard(WaitNode* node) noexcept;
    ~ArmingGuard();
    ArmingGuard(const ArmingGuard&) = delete;
    ArmingGuard& operator=(const ArmingGuard&) = delete;
    bool CompletedInline() const noexcept { return node_->completedWhileArming; }

private:
    WaitNode* node_;
    WaitNode* previous_;
};

/// now + ms, held at the largest time instead of wrapping, so the longest delay means "never by itself".
inline int64_t DueAfter(int64_t now, int64_t ms) noexcept
{
    return now > 0 && ms > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max() : now + ms;
}

/// Starts a cancellation registration for a node; used by every wait so the rules stay in one place.
void RegisterCancellation(const std::shared_ptr<WaitNode>& node, const CancellationToken& token);

} // namespace detail

/// Runs task continuations on the main thread. Pump() runs, once per frame: continuations posted since the
/// last Pump (from any thread), waits for frames that have begun, real-time delays that are due, scaled-time
/// delays that are due, and WaitUntil predicates that hold. Work that comes due while Pump runs waits for the
/// next Pump, so a loop of zero delays never hangs a frame. A frame passes when the frame clock advances.
/// Destroying it stops its own pool, then ends every pending wait with OperationCanceledException.
class MainThreadScheduler
{
public:
    /// The thread constructing it is the main thread; it becomes current when no scheduler is. Without a pool
    /// it starts its own on first use.
    MainThreadScheduler(IFrameClock& frameClock, IMonotonicClock& monotonicClock, ThreadPool* pool = nullptr);
    ~MainThreadScheduler();
    MainThreadScheduler(const MainThreadScheduler&) = delete;
    MainThreadScheduler& operator=(const MainThreadScheduler&) = delete;

    /// Main thread only.
    void Pump();
    /// Main thread only: ends every wait with cancellation and runs what is posted, so coroutines end while
    /// the objects they use still live; waits begun afterwards end at once. The destructor does it too.
    void Shutdown();

    /// Any thread; runs in the next Pump.
    void Post(std::coroutine_handle<> handle);
    void Post(std::function<void()> work);

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool ShuttingDown() const { return shuttingDown_.load(std::memory_order_acquire); }
    ThreadPool& Pool();
    const IFrameClock& Frames() const { return frameClock_; }
    const IMonotonicClock& Monotonic() const { return monotonicClock_; }

    /// Waits registered and not yet resumed (timers, frames, predicates), for tests and diagnostics.
    std::size_t PendingWaits() const;
    /// Entries the wait storage holds, resumed or cancelled ones not yet dropped included.
    std::size_t StoredWaits() const;

    /// The scheduler made current by SchedulerScope or by being the first one alive. Current() throws
    /// std::logic_error when none is.
    static MainThreadScheduler& Current();
    static MainThreadScheduler* TryCurrent() noexcept;

    /// Registration of waits; main thread only (the awaiters route calls from other threads here).
    void AddRealTimeWait(int64_t dueMs, std::shared_ptr<detail::WaitNode> node, int outcome = detail::WaitNode::Fired);
    void AddScaledTimeWait(double dueTime, std::shared_ptr<detail::WaitNode> node);
    void AddFrameWait(int64_t dueFrame, std::shared_ptr<detail::WaitNode> node);
    void AddPredicateWait(std::shared_ptr<detail::WaitNode> node);

private:
    friend class SchedulerScope;

    template <class Key> struct Entry
    {
        Key Due;
        uint64_t Sequence;
        int Outcome;
        std::shared_ptr<detail::WaitNode> Node;
    };
    template <class Key> struct Heap
    {
        std::vector<Entry<Key>> Items;
        std::size_t PurgeAt = 64;
        void Push(Entry<Key> entry);
        /// Resumes entries due at `now` that were registered before `sequenceLimit`.
        void RunDue(Key now, uint64_t sequenceLimit);
        void Purge();
    };

    void RunPosted();
    void RunPredicates();
    void CancelEverything();

    IFrameClock& frameClock_;
    IMonotonicClock& monotonicClock_;
    ThreadPool* pool_;
    std::unique_ptr<ThreadPool> ownedPool_;
    std::mutex poolMutex_;
    std::thread::id mainThread_;
    std::atomic<bool> shuttingDown_{false};

    std::mutex postedMutex_;
    std::vector<std::variant<std::coroutine_handle<>, std::function<void()>>> posted_;
    std::vector<std::variant<std::coroutine_handle<>, std::function<void()>>> running_;

    Heap<int64_t> frameWaits_;
    Heap<int64_t> realTimeWaits_;
    Heap<double> scaledTimeWaits_;
    std::vector<std::shared_ptr<detail::WaitNode>> predicateWaits_;
    uint64_t nextSequence_ = 0;
};

/// Makes a scheduler current for its lifetime and restores the previous one after.
class SchedulerScope
{
public:
    explicit SchedulerScope(MainThreadScheduler& scheduler);
    ~SchedulerScope();
    SchedulerScope(const SchedulerScope&) = delete;
    SchedulerScope& operator=(const SchedulerScope&) = delete;

private:
    MainThreadScheduler* previous_;
};

} // namespace engine
