/*
 * Drives a store refresher by hand, one frame at a time, and checks when it raises RefreshNow,
 * with which flag, and when the scheduled tasks complete. Requests enter through ScheduleRefresh,
 * bus signals, console commands or elapsed time, and wait until a tick finds a listener and
 * reloads allowed. The fixture records the flag of each raise and the hot triggers pending at that
 * moment, so tests can compare whole sequences.
 */
#include "premium/offers/PremiumStoreRefresher.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "economy/progress/ProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Premium {

namespace {

struct Refresher : ::testing::Test
{
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{frames, monotonic};
    engine::SignalBus bus;
    engine::ConsoleRegistry console;
    // Takes the bus, the clock and the console, so those members must stay above it: members are
    // built top to bottom and destroyed in reverse.
    PremiumStoreRefresher refresher{bus, frames, &console};
    std::vector<bool> raised;
    std::vector<std::vector<UI::SpecialOfferHotTriggerType>> triggersSeen;
    engine::Subscription handler;

    void SetUp() override
    {
        bus.Declare<UI::SpecialOfferHotTriggerSignal>();
        bus.Declare<Economy::ProgressChangedEvent>(true);
        refresher.Initialize();
    }
    void TearDown() override { refresher.Dispose(); }

    // Not part of SetUp, so that a test can schedule a refresh while nobody is subscribed yet.
    void Listen()
    {
        handler = refresher.RefreshNow.Subscribe([this](bool remote) {
            raised.push_back(remote);
            std::vector<UI::SpecialOfferHotTriggerType> seen;
            for (auto const& t : refresher.PendingHotTriggers())
                seen.push_back(t.Type);
            triggersSeen.push_back(seen);
        });
    }

    void Frame(double seconds = 1.0 / 60)
    {
        // Time moves before the tick, so the tick sees this frame's time; the pump comes last to
        // run what the tick posted.
        frames.Advance(seconds);
        refresher.Tick();
        scheduler.Pump();
    }
};

} // namespace

TEST_F(Refresher, RequestsOfOneFrameMergeIntoOneRefreshThatCompletesThemAll)
{
    Listen();
    struct Case
    {
        std::vector<bool> Requests;
        bool Remote;
    };
    // One remote request makes the merged refresh remote wherever it stands in the order: {false,
    // true} and {true, false} both raise true, three local ones raise a single false.
    for (const Case& c : {Case{{false, false, false}, false}, Case{{false, true}, true}, Case{{true, false}, true}}) {
        raised.clear();
        std::vector<engine::Task<>> tasks;
        for (bool remote : c.Requests)
            tasks.push_back(refresher.ScheduleRefresh(remote));
        for (auto& t : tasks)
            EXPECT_FALSE(t.IsCompleted());
        Frame();
        ASSERT_EQ(raised, std::vector<bool>{c.Remote});
        for (auto& t : tasks)
            EXPECT_TRUE(t.IsCompleted());
        Frame();
        EXPECT_EQ(raised.size(), 1u) << "nothing pending: no second refresh";
    }
}

TEST_F(Refresher, WaitsForAHandlerAndWhileReloadsAreDisallowed)
{
    // This one task outlives two frames that raise nothing, first for want of a handler, then
    // because reloads are off, and completes in the third.
    engine::Task<> pending = refresher.ScheduleRefresh(false);
    Frame();
    EXPECT_FALSE(pending.IsCompleted()) << "nobody listens yet";
    Listen();
    console.Execute("reloads_enabled false");
    bus.Fire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::NoVehicles});
    bus.Fire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::LowDiamonds});
    Frame();
    EXPECT_TRUE(raised.empty());
    console.Execute("reloads_enabled true");
    Frame();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(pending.IsCompleted());
    EXPECT_EQ(triggersSeen.front(),
              (std::vector{UI::SpecialOfferHotTriggerType::NoVehicles, UI::SpecialOfferHotTriggerType::LowDiamonds}))
        << "both triggers, in arrival order";
    EXPECT_EQ(refresher.PendingHotTriggers().size(), 2u) << "kept until the next refresh replaces them";
}

TEST_F(Refresher, AnUnlockAMinuteAndTheConsoleAskForLocalRefreshes)
{
    Listen();
    bus.Fire(Economy::ProgressChangedEvent{});
    Frame();
    // Passes the whole interval in a single frame, which adds the second false to the expected
    // list.
    Frame(PremiumStoreRefresher::LocalRefreshIntervalSeconds);
    console.Execute("reload_store_online");
    Frame();
    EXPECT_EQ(raised, (std::vector<bool>{false, false, true}));
}

} // namespace QMX::Premium
