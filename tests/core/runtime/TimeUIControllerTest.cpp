/*
 * Checks how time spans are parsed, and how the speed and skip controls act on a fake clock.
 */
#include "core/runtime/TimeUIController.hpp"

#include <gtest/gtest.h>

#include "support/fakes/FakeClock.hpp"

namespace {

using QMX::Core::TimeUIController;

TEST(TimeUIController, ParsesTimeSpans)
{
    struct Case
    {
        const char* text;
        std::optional<double> seconds;
    };
    // A leading number with a dot is days: 1.02:03:04 is 86400 + 7200 + 180 + 4 = 93784 seconds.
    // Two parts are hours and minutes, and an hour of 25 is refused.
    for (const Case& c :
         {Case{"01:00:00", 3600.0}, Case{"1.02:03:04", 93784.0}, Case{"00:00:01.5", 1.5}, Case{"00:05", 300.0},
          Case{"25:00:00", std::nullopt}, Case{"soon", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(TimeUIController::ParseTimeSpan(c.text), c.seconds) << c.text;
}

TEST(TimeUIController, SpeedButtonsAndSkip)
{
    qmxtest::FakeClock clock;
    TimeUIController view(clock, nullptr);
    view.SpeedUp();
    view.SpeedUp();
    EXPECT_EQ(clock.Speed, 4);
    view.SpeedDown();
    EXPECT_EQ(clock.Speed, 2);
    view.SetSpeed(0.125f);
    // 0.125 is exact in binary, so it is a true tie and goes to the even digit.
    EXPECT_EQ(TimeUIController::SpeedLabel(clock.Speed), "Speed:\n x0.12") << "halves to even";
    EXPECT_EQ(TimeUIController::SpeedLabel(2), "Speed:\n x2");
    EXPECT_TRUE(view.Skip("02:00:00"));
    EXPECT_FLOAT_EQ(clock.QueuedJump, 7200);
    EXPECT_FALSE(view.Skip("later"));
    // Refused text leaves the earlier jump in place.
    EXPECT_FLOAT_EQ(clock.QueuedJump, 7200);
}

} // namespace
