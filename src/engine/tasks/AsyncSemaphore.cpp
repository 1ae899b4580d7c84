/*
 * Counts free slots and parks the coroutines that find none. A wait goes through a SlotAwaiter,
 * which takes a slot under the mutex or queues a WaitNode for Release, the timeout or the token to
 * claim. A slot handed to a waiter never passes through Count, so a later caller cannot grab it in
 * between. Each wait shares ownership of the State, which therefore outlives the semaphore while a
 * coroutine still needs it.
 */
#include "engine/tasks/AsyncSemaphore.hpp"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/tasks/Scheduler.hpp"

namespace engine {

using detail::WaitNode;

// Mutex guards Count, Closed and Waiters. Count stays between 0 and Max and holds free slots only,
// not those handed to waiters.
struct AsyncSemaphore::State
{
    mutable std::mutex Mutex;
    int Count;
    int Max;
    bool Closed = false;
    std::deque<std::shared_ptr<WaitNode>> Waiters;

    // Does nothing when Release or the destructor has already taken the node out.
    void Forget(const std::shared_ptr<WaitNode>& node)
    {
        std::lock_guard lock{Mutex};
        std::erase(Waiters, node);
    }
};

namespace {

/// Queues the coroutine unless a slot is free; the node is claimed by Release, the timeout or the token.
struct SlotAwaiter
{
    std::shared_ptr<AsyncSemaphore::State> state;
    CancellationToken token;
    int64_t timeoutMs; // < 0: none
    std::shared_ptr<WaitNode> node = std::make_shared<WaitNode>();
    bool acquiredAtOnce = false;

    bool await_ready()
    {
        token.ThrowIfCancellationRequested();
        std::lock_guard lock{state->Mutex};
        if (state->Closed) throw OperationCanceledException();
        if (state->Count > 0) {
            --state->Count;
            acquiredAtOnce = true;
            return true;
        }
        return false;
    }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        // Locals only once the node is queued: another thread may resume and finish the coroutine at once.
        std::shared_ptr<WaitNode> local = node;
        std::shared_ptr<AsyncSemaphore::State> shared = state;
        const CancellationToken cancel = token;
        const int64_t ms = timeoutMs;
        MainThreadScheduler* scheduler = MainThreadScheduler::TryCurrent();
        // Thrown before the node is queued, so a refused wait leaves nothing behind in Waiters.
        if (ms >= 0 && !scheduler) throw std::logic_error("A semaphore timeout needs a current MainThreadScheduler");
        local->handle = handle;
        local->scheduler = scheduler;
        {
            std::lock_guard lock{shared->Mutex};
            // Count is read again because a Release may have run since await_ready unlocked;
            // queuing regardless would leave this coroutine waiting beside a free slot.
            if (shared->Count > 0) {
                --shared->Count;
                acquiredAtOnce = true;
                return false;
            }
            shared->Waiters.push_back(local);
        }
        detail::ArmingGuard arming{local.get()};
        if (ms >= 0) {
            if (scheduler->IsMainThread()) {
                scheduler->AddRealTimeWait(detail::DueAfter(scheduler->Monotonic().NowMs(), ms), local,
                                           WaitNode::TimedOut);
            } else {
                // Off the main thread a posted callback adds the timer, and the due time is worked
                // out when that callback runs, so the timeout counts from then.
                scheduler->Post([scheduler, local, ms] {
                    scheduler->AddRealTimeWait(detail::DueAfter(scheduler->Monotonic().NowMs(), ms), local,
                                               WaitNode::TimedOut);
                });
            }
        }
        detail::RegisterCancellation(local, cancel);
        return !arming.CompletedInline();
    }

    bool await_resume()
    {
        if (acquiredAtOnce) return true;
        const int outcome = node->outcome.load(std::memory_order_acquire);
        if (outcome == WaitNode::Fired) return true;
        // Release pops the nodes it claims, but one that timed out or was cancelled may still be
        // in the queue.
        state->Forget(node);
        if (outcome == WaitNode::TimedOut) return false;
        throw OperationCanceledException();
    }
};

} // namespace

AsyncSemaphore::AsyncSemaphore(int initialCount, int maxCount) : state_(std::make_shared<State>())
{
    if (initialCount < 0 || maxCount < 1 || initialCount > maxCount)
        throw std::invalid_argument("AsyncSemaphore needs 0 <= initialCount <= maxCount and maxCount >= 1");
    state_->Count = initialCount;
    state_->Max = maxCount;
}

AsyncSemaphore::~AsyncSemaphore()
{
    std::deque<std::shared_ptr<WaitNode>> waiters;
    {
        std::lock_guard lock{state_->Mutex};
        state_->Closed = true;
        // Swapped out so that nodes complete with the mutex free: a wait resumed from here would
        // lock it again in Forget.
        waiters.swap(state_->Waiters);
    }
    for (auto& node : waiters)
        node->Complete(WaitNode::Canceled);
}

Task<> AsyncSemaphore::WaitAsync(CancellationToken token)
{
    // The copy lives in the coroutine frame, so nothing after this line touches the semaphore
    // itself.
    std::shared_ptr<State> state = state_;
    // A named awaiter: g++ 12 can destroy a temporary awaiter twice across a suspension.
    SlotAwaiter slot{state, std::move(token), -1};
    co_await slot;
}

Task<bool> AsyncSemaphore::WaitAsync(std::chrono::milliseconds timeout, CancellationToken token)
{
    std::shared_ptr<State> state = state_;
    // Zero never queues, so this path needs no scheduler.
    if (timeout.count() == 0) {
        token.ThrowIfCancellationRequested();
        std::lock_guard lock{state->Mutex};
        if (state->Count > 0) {
            --state->Count;
            co_return true;
        }
        co_return false;
    }
    SlotAwaiter slot{state, std::move(token), timeout.count() < 0 ? -1 : timeout.count()};
    co_return co_await slot;
}

bool AsyncSemaphore::TryWait()
{
    std::lock_guard lock{state_->Mutex};
    if (state_->Count == 0) return false;
    --state_->Count;
    return true;
}

void AsyncSemaphore::Release(int count)
{
    if (count < 1) throw std::invalid_argument("Release count must be at least 1");
    std::vector<std::shared_ptr<WaitNode>> woken;
    {
        std::lock_guard lock{state_->Mutex};
        // Subtracting avoids the overflow that Count + count could cause. With Max 5 and Count 3,
        // a count of 3 is refused because 3 > 2. The check precedes any claim, so a refused call
        // changes nothing.
        if (count > state_->Max - state_->Count)
            throw std::logic_error("Adding the specified count to the semaphore would cause it to exceed its "
                                   "maximum count.");
        while (count > 0 && !state_->Waiters.empty()) {
            std::shared_ptr<WaitNode> node = std::move(state_->Waiters.front());
            state_->Waiters.pop_front();
            // A node that has already timed out or been cancelled fails the claim and is dropped
            // without using a slot. Release(3) with A, B and C queued and B timed out wakes A and
            // C, and the third slot goes to Count.
            if (node->TryClaim(WaitNode::Fired)) {
                woken.push_back(std::move(node));
                --count;
            }
        }
        state_->Count += count;
    }
    // Resumed after unlocking, since a woken coroutine may call this semaphore again.
    for (auto& node : woken)
        node->Resume();
}

int AsyncSemaphore::CurrentCount() const
{
    std::lock_guard lock{state_->Mutex};
    return state_->Count;
}

std::size_t AsyncSemaphore::WaitingCount() const
{
    std::lock_guard lock{state_->Mutex};
    std::size_t waiting = 0;
    // Nodes that timed out or were cancelled can stay queued until their coroutine calls Forget,
    // so the queue's size could be too high.
    for (const auto& node : state_->Waiters)
        waiting += node->outcome.load() == WaitNode::Pending ? 1 : 0;
    return waiting;
}

} // namespace engine
