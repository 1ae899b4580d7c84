/*
 * Checks a sliding-window limiter that grants 80 permits a minute, with time moved by the test
 * clock. Permits are taken at once or queued for, and queued requests are served as older permits
 * leave the window. Destroying the limiter ends whatever still waits on it.
 */
#include "online/backend/RateLimiter.hpp"

#include "OnlineFixture.hpp"

namespace QMX::Online::test {

using RateLimiterTest = OnlineFixture;

TEST_F(RateLimiterTest, PermitsComeBackAsTheirSegmentLeavesTheWindow)
{
    RateLimiter limiter(clock);
    EXPECT_TRUE(limiter.TryAcquire(50));
    // The 50 are taken at 0 s and the 30 at 30 s, so 50 return at 60 s and all 80 are free at 90
    // s.
    clock.Advance(std::chrono::seconds(30));
    EXPECT_TRUE(limiter.TryAcquire(30));
    EXPECT_FALSE(limiter.TryAcquire(1));
    clock.Advance(std::chrono::seconds(30));
    EXPECT_EQ(limiter.AvailablePermits(), 50) << "the first 50 left the window after a minute";
    clock.Advance(std::chrono::seconds(30));
    EXPECT_EQ(limiter.AvailablePermits(), 80);
}

TEST_F(RateLimiterTest, WaitersAreServedOldestFirstAndTheQueueIsBounded)
{
    RateLimiter limiter(clock);
    ASSERT_TRUE(limiter.TryAcquire(80));
    auto first = limiter.AcquireAsync(40);
    auto second = limiter.AcquireAsync(30);
    // The queue holds 40 + 30 = 70, so one more is refused immediately with false instead of
    // waiting.
    auto overflow = limiter.AcquireAsync(1);
    ASSERT_TRUE(overflow.IsCompleted());
    EXPECT_FALSE(overflow.Result()) << "70 permits already wait";
    EXPECT_EQ(limiter.QueuedPermits(), 70);
    EXPECT_FALSE(limiter.TryAcquire(1)) << "nobody jumps the queue";

    RunUntil([&] { return first.IsCompleted() && second.IsCompleted(); });
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(second.Result());
    EXPECT_GE(clock.NowMs(), 60000);
    EXPECT_EQ(limiter.AvailablePermits(), 10);
    // More than the whole window could never be granted, so it throws instead of returning false.
    EXPECT_THROW(limiter.TryAcquire(81), std::invalid_argument);
}

TEST_F(RateLimiterTest, AWaiterEndsWithItsLimiter)
{
    auto limiter = std::make_unique<RateLimiter>(clock);
    ASSERT_TRUE(limiter->TryAcquire(80));
    auto waiting = limiter->AcquireAsync(1);
    EXPECT_EQ(scheduler.PendingWaits(), 1u) << "one timer to the next segment";
    limiter.reset();
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.Status(), engine::TaskStatus::Canceled);
    EXPECT_EQ(scheduler.PendingWaits(), 0u);
}

} // namespace QMX::Online::test
