#pragma once

/// A counting semaphore for coroutines: waiters queue in order and may time out or be cancelled.

#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {

/// Any thread; waiters continue on the main thread. Destroying it cancels whoever still waits.
class AsyncSemaphore
{
public:
    explicit AsyncSemaphore(int initialCount, int maxCount = std::numeric_limits<int>::max());
    ~AsyncSemaphore();
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    /// Waits for a slot; throws OperationCanceledException when the token cancels first.
    Task<> WaitAsync(CancellationToken token = {});
    /// True with a slot, false when the real-time timeout passed first (0 only tries, negative waits forever;
    /// a timeout needs a current MainThreadScheduler).
    Task<bool> WaitAsync(std::chrono::milliseconds timeout, CancellationToken token = {});
    /// Takes a slot when one is free, without waiting.
    bool TryWait();
    /// Frees slots, handing them to waiters first. Throws std::logic_error past the maximum count.
    void Release(int count = 1);

    int CurrentCount() const;
    std::size_t WaitingCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
