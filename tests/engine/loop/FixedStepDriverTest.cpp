/*
 * Tests FixedStepDriver, which runs a FrameLoop for a number of frames or until it is asked to
 * quit, giving each frame a fixed step. A counting component and the frame clock show how many
 * frames ran and how much game time passed. Further tests cover pacing against real time, a manual
 * clock that moves along with the frames, and a frame rate asked for while running. Timing checks
 * mostly use lower bounds, since a busy machine can only make a run longer.
 */
#include "engine/loop/FixedStepDriver.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

namespace {

struct Counter final : engine::Component
{
    void Update() override { ++updates; }
    int updates = 0;
};

struct DriverFixture
{
    // The order of these members matters: the loop is built from the clock, the driver from the
    // loop, and the counter from a scene, so each must come after what it uses.
    engine::FrameClock clock;
    engine::SceneManager scenes;
    engine::FrameLoop loop{clock};
    engine::FixedStepDriver driver{loop};
    Counter& counter = scenes.CreateScene("Main").CreateObject("c").AddComponent<Counter>();
    DriverFixture() { loop.SetScenes(&scenes); }
};

} // namespace

TEST(FixedStepDriver, RunsNFramesAtTheFixedStep)
{
    DriverFixture f;
    EXPECT_EQ(f.driver.Run(12, 0.25), 12);
    EXPECT_EQ(f.counter.updates, 12);
    EXPECT_EQ(f.clock.FrameCount(), 12);
    // 12 steps of 0.25 make 3.0 without rounding, because 0.25 is exact in binary.
    EXPECT_DOUBLE_EQ(f.clock.Time(), 3.0);
    EXPECT_EQ(f.loop.Mode(), engine::FrameMode::FixedStep);
    EXPECT_EQ(f.driver.Run(0, 0.25), 0);
}

TEST(FixedStepDriver, QuitEndsTheRun)
{
    DriverFixture f;
    f.driver.SetBeforeFrame([&] {
        // The hook runs before a frame. After seven frames it sees FramesRun at 7 and asks to
        // quit, and the eighth frame does not start.
        if (f.loop.FramesRun() == 7) f.loop.RequestQuit();
    });
    EXPECT_EQ(f.driver.Run(std::nullopt, 0.01), 7) << "open-ended run until quit";
    EXPECT_EQ(f.driver.Run(100, 0.01), 0) << "a quit request stays";
}

TEST(FixedStepDriver, PacedRunKeepsRealTime)
{
    DriverFixture f;
    f.driver.SetPaced(true);
    const auto start = std::chrono::steady_clock::now();
    f.driver.Run(6, 0.02);
    // Six frames of 20 ms should take 120 ms; the limit of 100 ms leaves one step of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(FixedStepDriver, SteppedClockMakesRealTimeWaitsFollowTheFrames)
{
    DriverFixture f;
    engine::ManualClock stepped;
    // The scheduler takes its real time from the stepped clock, so the one-second delay below ends
    // after enough frames and not after a real second.
    engine::MainThreadScheduler scheduler(f.clock, stepped);
    engine::SchedulerScope scope(scheduler);
    f.loop.SetScheduler(&scheduler);
    f.driver.SetSteppedClock(&stepped);

    std::int64_t resumedAtFrame = -1;
    // The coroutine uses the captures stored in this lambda object, so the object has to outlive
    // the task. Declaring it before the task ensures that.
    auto wait = [&]() -> engine::Task<> {
        co_await engine::Delay(std::chrono::milliseconds(1000));
        resumedAtFrame = f.clock.FrameCount();
    };
    engine::Task<> task = wait();
    f.driver.Run(59, 1.0 / 60);
    EXPECT_EQ(resumedAtFrame, -1);
    // 59 steps of 1000/60 ms make 983.33, of which whole milliseconds are kept. Adding a rounded
    // 17 ms per frame would already have passed 1000 and ended the wait too early.
    EXPECT_EQ(stepped.NowMs(), 983);
    f.driver.Run(1, 1.0 / 60);
    EXPECT_EQ(stepped.NowMs(), 1000) << "no drift from rounding";
    EXPECT_EQ(resumedAtFrame, 60);
}

TEST(FixedStepDriver, TheTargetFrameRateSetsTheStepAndPacesTheRun)
{
    DriverFixture f;
    int rate = 30;
    // The rate is captured by reference, so the assignments further down take effect in the next
    // run.
    f.driver.SetTargetFrameRate([&] { return rate; });
    f.driver.SetPaced(true);
    const auto start = std::chrono::steady_clock::now();
    // The target rate overrides the step given here: 15 frames of 1/30 s make 0.5 s of game time,
    // not 0.25 s.
    f.driver.Run(15, 1.0 / 60);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(466)) << "15 frames at 30 a second";
    EXPECT_DOUBLE_EQ(f.loop.FixedStep(), 1.0 / 30);
    EXPECT_NEAR(f.clock.Time(), 0.5, 1e-9) << "the game's time keeps to real time";

    rate = 45; // the player changed the setting
    f.driver.Run(1, 1.0 / 60);
    EXPECT_DOUBLE_EQ(f.loop.FixedStep(), 1.0 / 45);
    rate = 0; // no answer keeps the step
    // With a rate of 0 the step passed to Run applies again, giving 1/60 and not the 1/45 of the
    // run before.
    f.driver.Run(1, 1.0 / 60);
    EXPECT_DOUBLE_EQ(f.loop.FixedStep(), 1.0 / 60);
}

// The wait comes between drawing and presenting: a frame is handed over at its deadline, never before, whatever its
// drawing took; once the run ends, frames present at once again.
TEST(FixedStepDriver, APacedFrameWaitsForItsDeadlineBetweenDrawingAndPresenting)
{
    using Clock = std::chrono::steady_clock;
    DriverFixture f;
    std::vector<std::string> order;
    std::vector<Clock::time_point> presented;
    int frame = 0;
    // Frames 1 and 3 take at least 6 ms to draw and the others hardly any time. Pacing has to
    // absorb the difference.
    f.loop.SetRenderHook([&] {
        order.push_back("render");
        // Drawing that takes longer on some frames than on others.
        std::this_thread::sleep_for(std::chrono::milliseconds(frame++ % 2 ? 6 : 0));
    });
    f.loop.SetPresentHook([&] {
        order.push_back("present");
        presented.push_back(Clock::now());
    });
    f.driver.SetPaced(true);
    const auto start = Clock::now();
    const auto step = std::chrono::milliseconds(20);
    f.driver.Run(5, 0.02);
    ASSERT_EQ(presented.size(), 5u);
    // Deadlines are counted from the start of the run: frame 0 may not appear before 20 ms and
    // frame 4 not before 100 ms.
    for (std::size_t i = 0; i < presented.size(); ++i)
        EXPECT_GE(presented[i], start + step * static_cast<int>(i + 1)) << "frame " << i << " presented early";
    EXPECT_EQ(order, (std::vector<std::string>{"render", "present", "render", "present", "render", "present", "render",
                                               "present", "render", "present"}));

    f.loop.RunFrame(); // not paced: the gate went with the run
    // The limit is generous on purpose of stability under load; it only catches a frame that is
    // held back for good.
    EXPECT_LT(Clock::now() - presented.back(), std::chrono::seconds(5));
    EXPECT_EQ(presented.size(), 6u);
}
