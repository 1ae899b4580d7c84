/*
 * Moves a frame clock by hand and counts how often Update calls the callback it receives. A run is
 * due one cooldown after the last tick time. Passing true as the third constructor argument starts
 * that time at the current frame, while false moves it later by a fraction drawn from the given
 * source.
 */
#include "core/util/CooldownedAction.hpp"

#include <gtest/gtest.h>

#include "engine/time/Clocks.hpp"

namespace QMX::Core {
namespace {

TEST(CooldownedAction, WithoutSpreadingRunsOncePerCooldown)
{
    engine::FrameClock clock;
    clock.Advance(1.0);
    CooldownedAction action(clock, 0.5f, true);
    int runs = 0;
    const auto count = [&] { ++runs; };
    action.Update(count);
    EXPECT_EQ(runs, 0);
    // The clock stands at 1.49 here, short of 1.0 + 0.5; the next 0.01 reaches the limit exactly.
    clock.Advance(0.49);
    action.Update(count);
    EXPECT_EQ(runs, 0);
    clock.Advance(0.01);
    action.Update(count);
    EXPECT_EQ(runs, 1);
    action.Update(count);
    EXPECT_EQ(runs, 1); // counted from the frame of the last run
    clock.Advance(100.0);
    action.Update(count);
    action.Update(count);
    EXPECT_EQ(runs, 2); // a long pause gives one run, not a catch-up
}

TEST(CooldownedAction, SpreadingDelaysTheFirstRunByUpToOneCooldown)
{
    struct Case
    {
        // A unit of 0.5 gives an offset of 0.25, so the first run is due at 0.75.
        float unit;
        double firstRunAfter;
    } const cases[] = {{0.0f, 0.5}, {0.5f, 0.75}, {0.999f, 0.9995}};
    for (const Case& c : cases) {
        engine::FrameClock clock;
        CooldownedAction action(clock, 0.5f, false, [&] { return c.unit; });
        EXPECT_DOUBLE_EQ(action.LastTickTime(), 0.5 * c.unit) << c.unit;
        int runs = 0;
        clock.Advance(c.firstRunAfter - 0.001);
        action.Update([&] { ++runs; });
        EXPECT_EQ(runs, 0) << c.unit;
        clock.Advance(0.002);
        action.Update([&] { ++runs; });
        EXPECT_EQ(runs, 1) << c.unit;
    }
}

TEST(CooldownedAction, SharedSourceIsSeedable)
{
    engine::FrameClock clock;
    CooldownedAction::Seed(7);
    const double first = CooldownedAction(clock, 1.0f).LastTickTime();
    // Seeding again restarts the shared sequence, so the next action draws the same offset.
    CooldownedAction::Seed(7);
    EXPECT_EQ(CooldownedAction(clock, 1.0f).LastTickTime(), first);
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
}

} // namespace
} // namespace QMX::Core
