/*
 * Counts permits over a sliding window kept as a ring of segments. No timer drives it: each
 * acquire, and the AvailablePermits query, first moves the ring up to the clock, which gives
 * expired permits back and serves the queue. A waiter gets its permits from whichever caller moves
 * the ring, and notices when its own sleep ends. Ring, queue and counters are shared under one
 * mutex.
 */
#include "online/backend/RateLimiter.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/tasks/Delay.hpp"

namespace QMX::Online {

RateLimiter::RateLimiter(const engine::IMonotonicClock& clock, int permitLimit, int64_t windowMs, int segments,
                         int queueLimit)
    : clock_(clock), permitLimit_(permitLimit), segmentMs_(windowMs / segments), queueLimit_(queueLimit),
      taken_(static_cast<std::size_t>(segments), 0), segmentStartMs_(clock.NowMs()), available_(permitLimit)
{}

void RateLimiter::Advance()
{
    int64_t now = clock_.NowMs();
    std::size_t steps = 0;
    while (now - segmentStartMs_ >= segmentMs_ && steps < taken_.size() * 2) {
        segmentStartMs_ += segmentMs_;
        current_ = (current_ + 1) % taken_.size();
        available_ += taken_[current_]; // the oldest segment leaves the window
        taken_[current_] = 0;
        ++steps;
    }
    // After a 130 s pause with the defaults, the 30 allowed steps cover 120 s and 10 s remain; the
    // start moves to 2 s before now, which keeps the 4 s segment grid aligned.
    if (now - segmentStartMs_ >= segmentMs_) // a long pause: everything has left the window
        segmentStartMs_ = now - (now - segmentStartMs_) % segmentMs_;
    ServeQueue();
}

void RateLimiter::ServeQueue()
{
    // Only the head is looked at: a large request at the front holds back smaller ones behind it,
    // so they cannot starve it.
    while (!waiters_.empty() && waiters_.front()->Permits <= available_) {
        auto w = waiters_.front();
        waiters_.pop_front();
        available_ -= w->Permits;
        taken_[current_] += w->Permits;
        queued_ -= w->Permits;
        w->Granted = true;
    }
}

bool RateLimiter::TryAcquire(int permits)
{
    if (permits > permitLimit_ || permits < 0) throw std::invalid_argument("permits");
    std::lock_guard lock(mutex_);
    Advance();
    // Free permits are refused while anyone waits, so this call cannot overtake the queue.
    if (!waiters_.empty() || permits > available_) return false;
    available_ -= permits;
    taken_[current_] += permits;
    return true;
}

engine::Task<bool> RateLimiter::AcquireAsync(int permits)
{
    if (permits > permitLimit_ || permits < 0) throw std::invalid_argument("permits");
    std::shared_ptr<Waiter> waiter;
    {
        std::lock_guard lock(mutex_);
        Advance();
        if (waiters_.empty() && permits <= available_) {
            available_ -= permits;
            taken_[current_] += permits;
            co_return true;
        }
        if (queued_ + permits > queueLimit_) co_return false;
        waiter = std::make_shared<Waiter>(Waiter{permits, false});
        waiters_.push_back(waiter);
        queued_ += permits;
    }
    // Permits only come back when a segment leaves the window: sleep until then rather than ask every frame.
    for (;;) {
        int64_t waitMs = 0;
        {
            std::lock_guard lock(mutex_);
            Advance();
            if (waiter->Granted) co_return true;
            // The clock may have moved since Advance read it, so the difference can reach zero or
            // less; 1 ms is the floor.
            waitMs = std::max<int64_t>(segmentStartMs_ + segmentMs_ - clock_.NowMs(), 1);
        }
        co_await engine::Delay(std::chrono::milliseconds(waitMs), lifetime_.Token());
    }
}

int RateLimiter::AvailablePermits()
{
    std::lock_guard lock(mutex_);
    Advance();
    return available_;
}

int RateLimiter::QueuedPermits()
{
    std::lock_guard lock(mutex_);
    return queued_;
}

} // namespace QMX::Online
