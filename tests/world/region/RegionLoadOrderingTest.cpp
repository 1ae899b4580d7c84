// The region's load gates: at once when completed, per frame otherwise, and ended with a destroyed region.

#include <gtest/gtest.h>

#include <memory>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"
#include "world/region/RegionLoadOrdering.hpp"

namespace QMX::World {
namespace {

// Runs the load gates on a scheduler pumped by hand, so each test decides when a waiting task may
// notice a change. Completing a gate or destroying its owner changes the state, and the following
// pumps let the wait end. The last test needs no scheduler: it checks that an older owner of a
// console command, when destroyed, leaves the newer owner's registration in place.
class GatesFixture : public ::testing::Test
{
protected:
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
};

TEST_F(GatesFixture, CompletedGateAndNoGatesFinishAtOnce)
{
    RegionLoadOrdering order;
    order.Roads.NotifyCompleted();
    // No pump comes before these checks, so a wait on completed gates must finish inside the call.
    EXPECT_TRUE(order.Roads.WaitUntilLoaded().IsCompleted());
    EXPECT_TRUE(RegionLoadOrdering::WaitFor({}).IsCompleted());
    EXPECT_TRUE(RegionLoadOrdering::WaitFor({&order.Roads}).IsCompleted());
}

TEST_F(GatesFixture, WaitForAllInAnyOrder)
{
    RegionLoadOrdering order;
    int events = 0;
    auto sub = order.Resources.LoadEvent.Subscribe([&] { ++events; });
    engine::Task<> wait = RegionLoadOrdering::WaitFor({&order.Resources, &order.Roads});
    scheduler.Pump();
    order.Resources.NotifyCompleted();
    scheduler.Pump();
    // One of two gates is open, which must not be enough.
    EXPECT_FALSE(wait.IsCompleted());
    order.Roads.NotifyCompleted();
    for (int i = 0; i < 3 && !wait.IsCompleted(); ++i)
        scheduler.Pump();
    EXPECT_TRUE(wait.IsCompleted());
    order.Resources.NotifyCompleted();
    // Completing a gate again raises its event a second time, though it was already complete.
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(order.Resources.Completed());
}

TEST_F(GatesFixture, WaitOnADestroyedRegionEnds)
{
    auto order = std::make_unique<RegionLoadOrdering>();
    engine::Task<> wait = order->Cities.WaitUntilLoaded();
    scheduler.Pump();
    order.reset();
    for (int i = 0; i < 3 && !wait.IsCompleted(); ++i)
        scheduler.Pump();
    ASSERT_TRUE(wait.IsCompleted());
    // The wait ends as cancelled, so code waiting for cities does not carry on as if they had
    // loaded.
    EXPECT_THROW(wait.Result(), engine::OperationCanceledException);
}

TEST(OwnedConsoleCommand, NewerOwnerKeepsTheCommand)
{
    engine::ConsoleRegistry console;
    int old = 0, newer = 0;
    auto first = std::make_unique<OwnedConsoleCommand>();
    first->RegisterInt(console, "ground", "Turns ground on or off", [&](int) { ++old; });
    OwnedConsoleCommand second;
    second.RegisterInt(console, "ground", "Turns ground on or off", [&](int) { ++newer; });
    // Destroys the older owner, whose release must notice that the name is no longer its own.
    first.reset();
    ASSERT_TRUE(console.Has("ground"));
    console.Execute("ground 1");
    EXPECT_EQ(old, 0);
    EXPECT_EQ(newer, 1);
    second.Release();
    EXPECT_FALSE(console.Has("ground"));
}

} // namespace
} // namespace QMX::World
