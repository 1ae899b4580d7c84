/*
 * Runs a scene with one counting component through the headless driver and checks frame counts,
 * clock time, quitting and pacing.
 */
#include "engine/drivers/headless/HeadlessDriver.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clocks.hpp"

namespace {

struct Counter final : engine::Component
{
    void Update() override { ++updates; }
    int updates = 0;
};

struct DriverFixture
{
    // Declaration order matters: loop is built on clock, driver on loop, and counter creates its
    // object in scenes.
    engine::FrameClock clock;
    engine::SceneManager scenes;
    engine::FrameLoop loop{clock};
    engine::HeadlessDriver driver{loop};
    Counter& counter = scenes.CreateScene("Main").CreateObject("c").AddComponent<Counter>();
    DriverFixture() { loop.SetScenes(&scenes); }
};

} // namespace

TEST(HeadlessDriver, RunsNFramesAtTheFixedStep)
{
    DriverFixture f;
    EXPECT_EQ(f.driver.Run(12, 0.25), 12);
    EXPECT_EQ(f.counter.updates, 12);
    EXPECT_EQ(f.clock.FrameCount(), 12);
    EXPECT_DOUBLE_EQ(f.clock.Time(), 3.0);
    EXPECT_EQ(f.loop.Mode(), engine::FrameMode::FixedStep);
    EXPECT_EQ(f.driver.Run(0, 0.25), 0);
}

TEST(HeadlessDriver, QuitEndsTheRun)
{
    DriverFixture f;
    // The hook runs before a frame, so at seven finished frames it stops the eighth.
    f.driver.SetBeforeFrame([&] {
        if (f.loop.FramesRun() == 7) f.loop.RequestQuit();
    });
    EXPECT_EQ(f.driver.Run(std::nullopt, 0.01), 7) << "open-ended run until quit";
    EXPECT_EQ(f.driver.Run(100, 0.01), 0) << "a quit request stays";
}

TEST(HeadlessDriver, PacedRunKeepsRealTime)
{
    DriverFixture f;
    f.driver.SetPaced(true);
    const auto start = std::chrono::steady_clock::now();
    f.driver.Run(6, 0.02);
    // Six paced frames have five gaps of 20 ms between them, so 100 ms is the least, with the last
    // frame free not to wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}
