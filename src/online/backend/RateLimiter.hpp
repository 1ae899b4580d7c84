#pragma once

/// A sliding-window limit on requests: permits per window, the window cut into segments whose permits
/// come back as they leave it, and a bounded queue of waiters served oldest first.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/tasks/Task.hpp"
#include "engine/time/Clocks.hpp"
#include "online/backend/LifetimeCancellation.hpp"

namespace QMX::Online {

class RateLimiter
{
public:
    /// The backend's limit: 80 permits a minute in 15 segments of 4 s, at most 70 permits waiting.
    explicit RateLimiter(const engine::IMonotonicClock& clock, int permitLimit = 80, int64_t windowMs = 60000,
                         int segments = 15, int queueLimit = 70);

    /// Takes `permits` now when free; otherwise queues and waits for them. False when the queue has no room;
    /// OperationCanceledException when the limiter goes first.
    /// Throws std::invalid_argument for a count above the permit limit. Any thread; waits resume on the main
    /// thread.
    engine::Task<bool> AcquireAsync(int permits);
    /// Takes permits only when they are free now.
    bool TryAcquire(int permits);

    int AvailablePermits();
    int QueuedPermits();

private:
    struct Waiter
    {
        int Permits = 0;
        bool Granted = false;
    };
    void Advance(); // under the lock: segments that left the window give their permits back
    void ServeQueue();

    const engine::IMonotonicClock& clock_;
    const int permitLimit_;
    const int64_t segmentMs_;
    const int queueLimit_;
    std::mutex mutex_;
    std::vector<int> taken_; // permits taken per segment, a ring
    std::size_t current_ = 0;
    int64_t segmentStartMs_;
    int available_;
    int queued_ = 0;
    std::deque<std::shared_ptr<Waiter>> waiters_;
    LifetimeCancellation lifetime_; // last: a waiter still asleep when the limiter goes ends first
};

} // namespace QMX::Online
