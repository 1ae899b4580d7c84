/*
 * Checks the clocks that drive frames, tests and real time. FrameClock adds up the steps it is
 * given, once as they are and once multiplied by the time scale. ManualClock moves only when told
 * to, and keeps a wall clock beside a monotonic millisecond count. SystemClock reads real time, so
 * its test uses bounds instead of exact values.
 */
#include "engine/time/Clocks.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace engine {
namespace {

TEST(FrameClock, AdvanceSumsScaledAndUnscaledTime)
{
    FrameClock clock;
    EXPECT_EQ(clock.FrameCount(), 0);
    clock.Advance(0.5);
    clock.SetTimeScale(2.0f);
    clock.Advance(0.25);
    EXPECT_EQ(clock.FrameCount(), 2);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 0.75);
    // The scale applies only to steps taken after it is set: 0.5 * 1 + 0.25 * 2 = 1.0.
    EXPECT_DOUBLE_EQ(clock.Time(), 1.0);

    clock.SetTimeScale(0.0f);
    clock.Advance(1.0);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(clock.Time(), 1.0);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 1.75);
}

TEST(FrameClock, BadStepsAndScalesNeverRunTimeBackwards)
{
    FrameClock clock;
    clock.Advance(1.0);
    // A bad step counts as a frame of length zero, which is why the frame count below is 4: one
    // good step and three bad ones.
    for (double step : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        clock.Advance(step);
        EXPECT_DOUBLE_EQ(clock.Time(), 1.0) << step;
        EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.0f) << step;
    }
    EXPECT_EQ(clock.FrameCount(), 4);
    for (float scale : {-0.5f, std::nanf(""), std::numeric_limits<float>::infinity()})
        EXPECT_THROW(clock.SetTimeScale(scale), std::invalid_argument) << scale;
    // A refused scale must leave the earlier one in force.
    EXPECT_FLOAT_EQ(clock.TimeScale(), 1.0f);
}

TEST(ManualClock, AdvanceMovesWallAndMonotonicClocks)
{
    ManualClock clock;
    const auto start = clock.UtcNow();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(start.time_since_epoch()).count(), 1704067200);
    EXPECT_EQ(clock.NowMs(), 0);
    clock.Advance(1500ms);
    EXPECT_EQ(clock.NowMs(), 1500);
    EXPECT_EQ(clock.UtcNow() - start, 1500ms);
    EXPECT_THROW(clock.Advance(-1ms), std::invalid_argument);
}

TEST(ManualClock, SetUtcNowLeavesMonotonicAlone)
{
    ManualClock clock;
    clock.Advance(10ms);
    // The wall clock can be set to any moment, even backwards, without disturbing measured
    // intervals.
    clock.SetUtcNow(std::chrono::system_clock::time_point{} + 24h);
    EXPECT_EQ(clock.NowMs(), 10);
    EXPECT_EQ(clock.UtcNow().time_since_epoch(), 24h);
}

TEST(ManualClock, LocalNowIsUtcPlusOffset)
{
    ManualClock clock;
    clock.SetUtcOffset(std::chrono::minutes{-330});
    EXPECT_EQ(clock.UtcOffset(), std::chrono::minutes{-330});
    EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), std::chrono::minutes{-330});
}

TEST(SystemClock, MonotonicNeverGoesBackAndOffsetIsPlausible)
{
    SystemClock clock;
    int64_t last = clock.NowMs();
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = clock.NowMs();
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_LE(std::abs(clock.UtcOffset().count()), 14 * 60);
    // The clock is read twice, a moment apart, so the difference is small but not exactly zero.
    const auto skew = clock.LocalNow() - clock.UtcOffset() - clock.UtcNow();
    EXPECT_LT(std::chrono::abs(skew), 1s);
}

} // namespace
} // namespace engine
