/*
 * Puts the game's time system through frames, skips, pauses, saves and loads on manual clocks. A
 * frame adds its delta, scaled by the speed, to real, play and session time, and a queued skip is
 * added to real time alone at the next tick. Pauses and loads don't move time themselves: they
 * measure a gap and queue it as a skip. Pauses count only after the game-ready signal, and saves
 * and loads arrive over the signal bus.
 */
#include "core/time/TimeSystem.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::ServerClock;
using QMX::Core::TimeSystem;

/// A clock on manual clocks, anchored to a server one hour ahead of the device.
struct Clock
{
    // The time system is declared last because it is built from the members above it, and it is
    // destroyed before them.
    engine::SignalBus bus;
    engine::FrameClock frames;
    engine::ManualClock device;
    engine::ManualClock monotonic;
    ServerClock server{device};
    engine::ConsoleRegistry console;
    engine::ScopedMemorySink log;
    TimeSystem time{bus, frames, monotonic, server, &console};

    Clock()
    {
        // Signals are declared before the time system is initialised, as it listens to them from
        // then on.
        bus.Declare<QMX::Persistence::LoadSignal>();
        bus.Declare<QMX::Persistence::SaveSignal>();
        bus.Declare<QMX::Core::GameReadySignal>();
        time.Initialize();
        // This must follow time.Initialize, since the provider comes from the time system. One
        // hour is well over the ten-second limit, so the server's time is used rather than the
        // device's.
        server.Initialize(device.UtcNow() + 1h, time.MonotonicTimeProvider());
    }
    void Frame(double seconds = 0.02)
    {
        // The frame clock moves first so that the tick sees the new delta. The device and
        // monotonic clocks stand still, so frames alone never create a gap.
        frames.Advance(seconds);
        time.Tick();
    }
    /// Time passes for the whole machine: the wall clock and the monotonic clock.
    void Wait(std::chrono::milliseconds span)
    {
        device.Advance(span);
        monotonic.Advance(span);
    }
    void Ready() { bus.Fire(QMX::Core::GameReadySignal{}); }
};

TEST(TimeSystem, SpeedScalesAllThreeTimes)
{
    // Speed 0 freezes all three times, and speed 2 turns a 0.5 s frame into 1.0 s.
    for (const float speed : {0.0f, 1.0f, 2.0f}) {
        Clock c;
        c.time.SetTimeSpeed(speed);
        c.Frame(0.5);
        EXPECT_FLOAT_EQ(c.time.DeltaTime(), 0.5f * speed);
        EXPECT_DOUBLE_EQ(c.time.RealTime(), 0.5 * speed);
        EXPECT_DOUBLE_EQ(c.time.PlayTime(), 0.5 * speed);
        EXPECT_DOUBLE_EQ(c.time.SessionTime(), 0.5 * speed);
    }
}

TEST(TimeSystem, PendingSkipRunsOnlyAboveOneSecond)
{
    struct Case
    {
        float skip;
        double realTimeGain;
    };
    // A skip of exactly one second is dropped, and 1.0001 runs. The expected gain is written as a
    // float too, so it carries the same rounding as the queued value. With a skip of 10, real time
    // ends at 10.02 while play and session time get only the 0.02 of the frame.
    for (const Case k : {Case{1.0f, 0.0}, Case{1.0001f, 1.0001f}, Case{10.0f, 10.0}}) {
        Clock c;
        c.time.QueueJumpForward(k.skip);
        c.Frame(0.02);
        EXPECT_NEAR(c.time.RealTime(), k.realTimeGain + 0.02, 1e-5) << k.skip;
        EXPECT_NEAR(c.time.PlayTime(), 0.02, 1e-6);
        EXPECT_NEAR(c.time.SessionTime(), 0.02, 1e-6);
    }
}

TEST(TimeSystem, LaterQueueReplacesTheEarlierOne)
{
    Clock c;
    c.time.QueueJumpForward(100);
    c.time.QueueJumpForward(50);
    // A frame of zero length adds nothing itself, so real time shows the skip alone: 50, not the
    // sum of 150.
    c.Frame(0);
    EXPECT_DOUBLE_EQ(c.time.RealTime(), 50);
}

TEST(TimeSystem, BlockedSkipIsDroppedForGood)
{
    Clock c;
    c.time.SetBlockTimeJumps(true);
    c.time.QueueJumpForward(30);
    // The tick under the block uses up the queued skip. Lifting the block afterwards must not
    // bring it back, so the second frame adds nothing.
    c.Frame(0);
    c.time.SetBlockTimeJumps(false);
    c.Frame(0);
    EXPECT_DOUBLE_EQ(c.time.RealTime(), 0);
    EXPECT_TRUE(c.log->Contains(engine::LogLevel::Debug, "Skipping time jump because time jumps are blocked."));
}

TEST(TimeSystem, BackgroundPauseBecomesASkipAndRestoresSpeed)
{
    Clock c;
    c.Ready();
    c.time.SetTimeSpeed(2);
    c.time.BeginPause();
    EXPECT_EQ(c.time.TimeSpeed(), 0);
    c.Wait(5min);
    c.time.EndPause();
    EXPECT_EQ(c.time.TimeSpeed(), 2);
    EXPECT_TRUE(c.log->Contains(engine::LogLevel::Debug, "Resuming from pause after 300.00."));
    c.Frame(0.02);
    // The 300 s of pause are added unscaled, and the frame at the restored speed adds 0.02 * 2 =
    // 0.04.
    EXPECT_NEAR(c.time.RealTime(), 300.04, 1e-3);
}

TEST(TimeSystem, SecondPauseKeepsTheSpeedToRestore)
{
    Clock c;
    c.Ready();
    c.console.Execute("pause");
    // The speed is already 0 here. If this second pause stored it as the speed to restore,
    // unpausing would leave the game frozen.
    c.time.BeginPause(); // the app goes to the background while paused from the console
    c.Wait(10s);
    c.console.Execute("unpause");
    EXPECT_EQ(c.time.TimeSpeed(), 1);
    EXPECT_NEAR(c.time.PendingTimeSkipSec(), 10.0f, 1e-3);
}

TEST(TimeSystem, PauseBeforeGameReadyIsIgnored)
{
    Clock c;
    c.time.BeginPause();
    EXPECT_EQ(c.time.TimeSpeed(), 1);
    // A minute would be long enough to queue a skip, so a pending skip of zero shows that the
    // pause never began.
    c.Wait(60s);
    c.time.EndPause();
    EXPECT_EQ(c.time.PendingTimeSkipSec(), 0);
    EXPECT_FALSE(c.log->Contains("Resuming from pause"));
}

TEST(TimeSystem, SaveWritesTheRecordAndLoadQueuesTheOfflineGap)
{
    Clock c;
    c.time.QueueJumpForward(100);
    c.Frame(0.5);
    QMX::Persistence::SaveModel save;
    c.bus.Fire(QMX::Persistence::SaveSignal{&save});
    ASSERT_TRUE(save.Time);
    EXPECT_DOUBLE_EQ(save.Time->RealTime, 100.5);
    // The skip of 100 counts towards real time only; play time holds just the half-second frame.
    EXPECT_DOUBLE_EQ(save.Time->PlayTime, 0.5);

    // A fresh clock starts at the same device time as the one that saved, so the wait is the whole
    // gap: 3 * 3600 = 10800 s.
    Clock later;
    later.Wait(3h); // the game was closed for two hours, measured on the server's clock
    later.bus.Fire(QMX::Persistence::LoadSignal{&save});
    EXPECT_DOUBLE_EQ(later.time.RealTime(), 100.5);
    // Session time isn't taken from the save: it belongs to this run and starts at zero.
    EXPECT_DOUBLE_EQ(later.time.SessionTime(), 0);
    // The gap is only queued at this point. Real time still has the saved value until the next
    // tick applies the skip.
    EXPECT_NEAR(later.time.PendingTimeSkipSec(), 3 * 3600.0f, 1.0f);
    EXPECT_NEAR(later.time.BreakTime().count(), 3 * 3600.0, 1.0);
}

TEST(TimeSystem, LoadWithRunningTutorialQueuesNothing)
{
    Clock c;
    QMX::Persistence::SaveModel save;
    c.bus.Fire(QMX::Persistence::SaveSignal{&save});
    save.Time->RealTime = 42;
    // A tutorial in progress suppresses the offline gap: the hour waited below becomes neither a
    // skip nor break time, yet the saved real time is still restored.
    save.TutorialSystem->CurrentTutorial = "ProductOrdersTutorial";
    c.Wait(1h);
    c.bus.Fire(QMX::Persistence::LoadSignal{&save});
    EXPECT_DOUBLE_EQ(c.time.RealTime(), 42);
    EXPECT_EQ(c.time.PendingTimeSkipSec(), 0);
    EXPECT_EQ(c.time.BreakTime().count(), 0);
}

TEST(TimeSystem, SaveFromTheFutureLogsAndQueuesNothing)
{
    Clock c;
    QMX::Persistence::SaveModel save;
    c.Wait(1h);
    c.bus.Fire(QMX::Persistence::SaveSignal{&save});
    // The save was stamped an hour after this clock's present, so the gap comes to -3600 s. It is
    // logged and dropped rather than queued as a negative skip.
    Clock now; // an hour earlier on the same server
    now.bus.Fire(QMX::Persistence::LoadSignal{&save});
    EXPECT_EQ(now.time.PendingTimeSkipSec(), 0);
    EXPECT_TRUE(now.log->Contains(engine::LogLevel::Warning, "Ignoring invalid offline time: -3600.00"));
}

TEST(TimeSystem, SaveWithoutTimeRecordChangesNothing)
{
    Clock c;
    c.Frame(1);
    QMX::Persistence::SaveModel save;
    c.bus.Fire(QMX::Persistence::LoadSignal{&save});
    // Without a time record the load leaves the second already counted as it was.
    EXPECT_DOUBLE_EQ(c.time.SessionTime(), 1);
}

TEST(TimeSystem, FramestampIsTwelveHourLocalTimeAndFrame)
{
    engine::ManualClock device; // 2024-01-01 00:00:00 UTC
    device.SetUtcOffset(std::chrono::minutes(13 * 60 + 5));
    device.Advance(std::chrono::milliseconds(7 * 1000 + 42));
    engine::FrameClock frames;
    for (int i = 0; i < 3; ++i)
        frames.Advance(0.01);
    EXPECT_EQ(QMX::Core::Framestamp(device, frames), "01.05.07.042 / F#3");
}

TEST(TimeSystem, InstallerTicksFirstAndRegistersTheCommands)
{
    engine::SignalBus bus;
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::ConsoleRegistry console;
    engine::Container container; // after what it holds, so it goes first
    container.BindInstance(bus);
    container.BindInstance<engine::IFrameClock>(frames);
    container.BindInstance<engine::IMonotonicClock>(monotonic);
    container.BindInstance(console);
    bus.Declare<QMX::Persistence::SaveSignal>(); // the save store's, which the clock hears
    bus.Declare<QMX::Persistence::LoadSignal>();
    bus.Declare<QMX::Core::GameReadySignal>();
    QMX::Core::TimeSystemInstaller::Install(container);
    container.Initialize();
    EXPECT_TRUE(console.Has("pause"));
    EXPECT_TRUE(console.Has("unpause"));
    // The frame clock has to move before the container ticks. Real time of 0.25 then shows that
    // the container reached the time system, as nothing here ticks it directly.
    frames.Advance(0.25);
    container.Tick();
    EXPECT_DOUBLE_EQ(container.Get<QMX::Core::ITimeSystem>().RealTime(), 0.25);
    container.Dispose();
}

} // namespace
