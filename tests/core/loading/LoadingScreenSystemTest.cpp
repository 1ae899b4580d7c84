/*
 * Checks the loading system's token counting without any view. A fixed device, random source and
 * session text make the numbers exact, and one token stands for a millisecond. Each test adds or
 * finishes jobs, moves the clock through Frame and reads the remaining tokens, the progress or the
 * events. Start-up uses a placeholder job that waits at a quarter until the game is initialised,
 * so tests about later jobs first run it to its end.
 */
#include "core/loading/LoadingScreenSystem.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::DeviceInfo;
using QMX::Core::LoadingJob;
using QMX::Core::LoadingJobType;
using QMX::Core::LoadingScreenSystem;
using QMX::Core::TimedLoadingJob;

DeviceInfo Device(int memoryMb, int cpus, int mhz)
{
    DeviceInfo d;
    d.SystemMemoryMb = memoryMb;
    d.ProcessorCount = cpus;
    d.ProcessorFrequencyMhz = mhz;
    return d;
}

/// A 9 s estimate (placeholder of 9000 tokens) and a random source that always takes the most it may.
struct Loading
{
    engine::FrameClock clock;
    int appeared = 0;
    int disappeared = 0;
    LoadingScreenSystem system{clock, Device(3000, 8, 2400), [](int, int max) { return max - 1; },
                               [] { return std::string("1234-5678"); }};
    engine::Subscription a = system.Appearing.Subscribe([this] { ++appeared; });

    // The clock must move before the tick, which spends the time that has passed. A step of 0
    // ticks the system without spending any.
    void Frame(double seconds)
    {
        clock.Advance(seconds);
        system.Tick();
    }
    /// Runs the start-up to its end: the game initialised, the placeholder boosted away.
    void FinishStartup()
    {
        system.OnGameInitialized();
        // Boosted frames empty the placeholder well within the 600 frames allowed; the cap keeps a
        // stuck system from hanging the test.
        for (int i = 0; i < 600 && system.ShouldShowLoadingScreen(); ++i)
            Frame(1.0 / 60);
    }
};

TEST(LoadingScreenSystem, EstimatesFromTheDevice)
{
    struct Case
    {
        int memory, cpus, mhz, seconds;
    };
    // The rows sit on the edges of the steps. With 8 processors at 3000 MHz, 2147 MB gives 14 s
    // but 2148 gives 9, and 4195 gives 9 but 4196 gives 6. A clock of 1999 costs 10 s where 2000
    // costs 6, even with fewer processors.
    for (const Case c :
         {Case{3000, 8, 2400, 9}, Case{2000, 4, 2400, 18}, Case{2147, 8, 3000, 14}, Case{2148, 8, 3000, 9},
          Case{4195, 8, 3000, 9}, Case{4196, 8, 3000, 6}, Case{8000, 8, 1999, 10}, Case{8000, 5, 2000, 6}})
        EXPECT_EQ(LoadingScreenSystem::EstimateSecondsToLoad(Device(c.memory, c.cpus, c.mhz)), c.seconds)
            << c.memory << " " << c.cpus << " " << c.mhz;
}

TEST(LoadingScreenSystem, ShowsFromTheStartAndWaitsAtAQuarterUntilInitialised)
{
    Loading l;
    EXPECT_TRUE(l.system.ShouldShowLoadingScreen());
    ASSERT_NE(l.system.InitialLoadingJob(), nullptr);
    EXPECT_EQ(l.system.InitialLoadingJob()->MaxTokens(), 9000);
    EXPECT_EQ(l.system.InitialLoadingJob()->StopThreshold(), 2250);
    // Thirty seconds would use up 9000 tokens three times over, yet the count stops at 9000 / 4 =
    // 2250 and the screen stays.
    for (int i = 0; i < 60 * 30; ++i)
        l.Frame(1.0 / 60);
    EXPECT_EQ(l.system.CurrentTotalRemainingTokens(), 2250);
    EXPECT_TRUE(l.system.ShouldShowLoadingScreen());
    EXPECT_LT(l.system.CurrentLoadingProgress(), 1.0f);
}

TEST(LoadingScreenSystem, BoostJumpsToThirtyPercentThenDrainsToAFullBar)
{
    Loading l;
    l.Frame(1.0); // 8000 of 9000 left
    EXPECT_EQ(l.system.CurrentTotalRemainingTokens(), 8000);
    l.system.OnGameInitialized();
    EXPECT_FLOAT_EQ(l.system.LingerSec(), 0.125f);
    l.Frame(1.0 / 60);
    EXPECT_TRUE(l.system.IsBoosting());
    // The boost drops the count straight from 8000 to 30 percent of the full 9000, which is 2700,
    // instead of spending its way there.
    EXPECT_EQ(l.system.CurrentTotalRemainingTokens(), 2700);
    for (int i = 0; i < 600 && l.system.ShouldShowLoadingScreen(); ++i)
        l.Frame(1.0 / 60);
    EXPECT_FALSE(l.system.ShouldShowLoadingScreen());
    // The placeholder is removed once it is used up, so code that asks for it must expect null
    // from then on.
    EXPECT_EQ(l.system.InitialLoadingJob(), nullptr);
    EXPECT_FLOAT_EQ(l.system.CurrentLoadingProgress(), 1.0f);
}

TEST(LoadingScreenSystem, JobThatMayNotCompleteHoldsAtOneToken)
{
    Loading l;
    l.FinishStartup();
    // The last argument forbids the job to complete by itself. After five seconds its 2000 tokens
    // are long spent, but one is held back so that the screen stays until the job is finished
    // explicitly.
    l.system.AddLoadingJob(std::make_shared<TimedLoadingJob>(LoadingJobType::Login, 2s, false));
    for (int i = 0; i < 5 * 60; ++i)
        l.Frame(1.0 / 60);
    ASSERT_NE(l.system.FindJob(LoadingJobType::Login), nullptr);
    EXPECT_EQ(l.system.CurrentTotalRemainingTokens(), 1);
    EXPECT_TRUE(l.system.ShouldShowLoadingScreen());
    l.system.FinishLoadingJob(LoadingJobType::Login);
    l.Frame(1.0 / 60);
    EXPECT_FALSE(l.system.ShouldShowLoadingScreen());
}

TEST(LoadingScreenSystem, RemainingIsTheLargerOfJobsAndPlaceholder)
{
    Loading l;
    l.Frame(4.0); // placeholder at 5000
    l.system.AddLoadingJob(std::make_shared<LoadingJob>(LoadingJobType::Fog, QMX::Core::LoadingTimeTokens{3000}));
    // A tick without time takes the new job into account and leaves the placeholder at 5000. The
    // result is max(5000, 3000), not the sum of 8000.
    l.Frame(0);
    EXPECT_EQ(l.system.CurrentTotalRemainingTokens(), 5000);
}

TEST(LoadingScreenSystem, SameTypeMergesItsTokens)
{
    Loading l;
    l.system.AddLoadingJob(std::make_shared<LoadingJob>(LoadingJobType::Fog, QMX::Core::LoadingTimeTokens{200}));
    l.system.AddLoadingJob(std::make_shared<LoadingJob>(LoadingJobType::Fog, QMX::Core::LoadingTimeTokens{200}));
    // A second job of the same type is folded into the first: 200 + 200 = 400 under one entry.
    EXPECT_EQ(l.system.FindJob(LoadingJobType::Fog)->TimeTokens().TokenCount, 400);
    EXPECT_NE(l.system.GetDebugPrintout().find("Fog: 400 ms"), std::string::npos);
    EXPECT_NE(l.system.GetDebugPrintout().find("Session: 1234-5678"), std::string::npos);
}

TEST(LoadingScreenSystem, NewShowingAppearsOnceAndTheBarNeverGoesBack)
{
    Loading l;
    l.FinishStartup();
    // The screen is already up when the system starts, so that first showing raises no Appearing.
    EXPECT_EQ(l.appeared, 0);
    l.system.AddLoadingJob(std::make_shared<TimedLoadingJob>(LoadingJobType::Test, 1s, true));
    l.Frame(0.1);
    EXPECT_EQ(l.appeared, 1);
    EXPECT_TRUE(l.system.ShouldShowLoadingScreen());
    l.Frame(0.25);
    const float before = l.system.CurrentLoadingProgress();
    EXPECT_GT(before, 0.0f);
    // 5000 extra tokens would push a plain share of finished work far down. The progress shown has
    // to hold its earlier value instead, and since the screen is already up there is no second
    // Appearing.
    l.system.AddLoadingJob(std::make_shared<LoadingJob>(LoadingJobType::Fog, QMX::Core::LoadingTimeTokens{5000}));
    l.Frame(0.1);
    EXPECT_GE(l.system.CurrentLoadingProgress(), before);
    EXPECT_EQ(l.appeared, 1);
    l.system.FinishLoadingJob(LoadingJobType::Fog);
    // Two seconds outlast what is left of the one second job, which may complete by itself, unlike
    // the fog job finished above.
    for (int i = 0; i < 120; ++i)
        l.Frame(1.0 / 60);
    EXPECT_FALSE(l.system.ShouldShowLoadingScreen());
}

TEST(LoadingTimeTokens, ProgressNeverGoesBelowZero)
{
    QMX::Core::LoadingTimeTokens t{5};
    EXPECT_FALSE(t.Progress({4}));
    EXPECT_EQ(t.TokenCount, 1);
    // Taking 3 from the 1 that is left stops at 0. The return value tells that the tokens are used
    // up, so it was false while one remained.
    EXPECT_TRUE(t.Progress({3}));
    EXPECT_EQ(t.TokenCount, 0);
    EXPECT_EQ(LoadingJob(LoadingJobType::RoadDecor, {100}).ToString(), "RoadDecor: 100 ms");
    EXPECT_EQ(LoadingJob::Unknown()->TimeTokens().TokenCount, 3000);
}

} // namespace
