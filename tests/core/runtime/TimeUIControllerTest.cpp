#include "core/runtime/TimeUIController.hpp"

#include <gtest/gtest.h>

#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"

namespace {

using QMX::Core::TimeUIController;

struct FakeClock final : QMX::Core::ITimeSystem
{
    float speed = 1, queued = 0;
    float TimeSpeed() const override { return speed; }
    void SetTimeSpeed(float v) override { speed = v; }
    float DeltaTime() const override { return 0; }
    double RealTime() const override { return 3; }
    double PlayTime() const override { return 2; }
    double SessionTime() const override { return 1; }
    bool BlockTimeJumps() const override { return false; }
    void SetBlockTimeJumps(bool) override {}
    std::chrono::duration<double> BreakTime() const override { return {}; }
    const QMX::Core::IMonotonicTimeProvider& MonotonicTimeProvider() const override { throw 0; }
    void BeginPause() override {}
    void EndPause() override {}
    void QueueJumpForward(float s) override { queued = s; }
};

TEST(TimeUIController, ParsesTimeSpans)
{
    struct Case
    {
        const char* text;
        std::optional<double> seconds;
    };
    for (const Case& c :
         {Case{"01:00:00", 3600.0}, Case{"1.02:03:04", 93784.0}, Case{"00:00:01.5", 1.5}, Case{"00:05", 300.0},
          Case{"25:00:00", std::nullopt}, Case{"soon", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(TimeUIController::ParseTimeSpan(c.text), c.seconds) << c.text;
}

TEST(TimeUIController, SpeedButtonsAndSkip)
{
    FakeClock clock;
    TimeUIController view(clock, nullptr);
    view.SpeedUp();
    view.SpeedUp();
    EXPECT_EQ(clock.speed, 4);
    view.SpeedDown();
    EXPECT_EQ(clock.speed, 2);
    view.SetSpeed(0.125f);
    EXPECT_EQ(TimeUIController::SpeedLabel(clock.speed), "Speed:\n x0.12") << "halves to even";
    EXPECT_EQ(TimeUIController::SpeedLabel(2), "Speed:\n x2");
    EXPECT_TRUE(view.Skip("02:00:00"));
    EXPECT_FLOAT_EQ(clock.queued, 7200);
    EXPECT_FALSE(view.Skip("later"));
    EXPECT_FLOAT_EQ(clock.queued, 7200);
}

} // namespace
