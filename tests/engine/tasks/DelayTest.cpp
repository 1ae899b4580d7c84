/*
 * Checks when each kind of wait completes, in what order, and on which thread it resumes. Most
 * tests start a wait, move the hand-driven clocks with Step or run the queue with Pump, and then
 * look at the task's state. On the main thread, waits end inside those calls, inside a cancel or
 * during a shutdown. Small coroutines log or count their resumptions, so order and number can be
 * compared exactly. Tests that use the pool poll with short real sleeps, because workers do not
 * follow the manual clocks.
 */
#include "engine/tasks/Delay.hpp"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using Waits = testing::TaskFixture;

// The coroutine frame owns the wait, while the log is only referenced and must outlive the task. A
// cancelled or faulted wait throws out of the co_await, so its name is never logged.
Task<> Mark(Task<> wait, std::vector<std::string>& log, std::string name)
{
    co_await std::move(wait);
    log.push_back(std::move(name));
}

TEST_F(Waits, RealTimeDelayIgnoresTheTimeScale)
{
    frames.SetTimeScale(0.0f);
    Task<> t = Delay(100ms);
    Step(60ms);
    EXPECT_FALSE(t.IsCompleted());
    // 60 + 40 lands exactly on 100 ms: a delay is due when the clock equals its due time, not only
    // once it has passed.
    Step(40ms);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(Waits, ScaledDelayFollowsTheTimeScale)
{
    frames.SetTimeScale(0.5f);
    Task<> t = DelaySeconds(1.0f);
    // At half speed, 1900 ms adds 0.95 s of scaled time, just short of the 1 s asked for.
    Step(1900ms);
    EXPECT_FALSE(t.IsCompleted());
    frames.SetTimeScale(0.0f);
    // At scale 0 even five seconds add nothing, so 0.05 s is still owed, which the 50 ms step at
    // full speed supplies.
    Step(5000ms);
    EXPECT_FALSE(t.IsCompleted());
    frames.SetTimeScale(1.0f);
    Step(50ms);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Waits, DelaysFireInDueOrderThenRegistrationOrder)
{
    std::vector<std::string> log;
    // Braced elements are evaluated left to right, so "30a" is registered before "30b". That order
    // is the tie-break for their equal due time.
    Task<> tasks[] = {Mark(Delay(30ms), log, "30a"), Mark(Delay(10ms), log, "10"), Mark(Delay(30ms), log, "30b"),
                      Mark(Delay(20ms), log, "20")};
    // One step passes all four due times, so the logged order comes from the scheduler's own
    // ordering and not from separate pumps.
    Step(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"10", "20", "30a", "30b"}));
}

TEST_F(Waits, FramesCountFromTheFrameTheWaitStarted)
{
    std::vector<std::string> log;
    Step(); // frame 1
    // Started in frame 1, this is due in frame 3 and the NextFrame below in frame 2, so it ends
    // last although it was registered first.
    Task<> two = Mark(DelayFrames(2), log, "two");
    Task<> next = Mark(NextFrame(), log, "next");
    // Zero frames means no suspension: Mark runs to its end inside this statement and logs before
    // the two older waits.
    Task<> now = Mark(DelayFrames(0), log, "zero");
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
    scheduler.Pump(); // still frame 1: nothing passes without the frame clock
    EXPECT_EQ(log.size(), 1u);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "next"}));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "next", "two"}));
}

// The loop has no exit of its own. Cancelling the token makes the await throw, and the uncaught
// exception leaves the task cancelled.
Task<> NextFrameLoop(int& count, CancellationToken token)
{
    for (;;) {
        co_await NextFrame(token);
        ++count;
    }
}

// A zero delay must still suspend until a later pump. If it completed inline, or were resumed
// again in the same pump, this loop would never give control back to the test.
Task<> ZeroDelayLoop(int& count, CancellationToken token)
{
    for (;;) {
        co_await Delay(0ms, token);
        ++count;
    }
}

TEST_F(Waits, WaitsStartedInsidePumpWaitForTheNextPump)
{
    int frameCount = 0, zeroCount = 0;
    CancellationTokenSource cts;
    Task<> a = NextFrameLoop(frameCount, cts.Token());
    Task<> b = ZeroDelayLoop(zeroCount, cts.Token());
    // A wait registered while a pump is running is left for the next pump, so five steps give each
    // loop exactly five passes.
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(frameCount, 5);
    EXPECT_EQ(zeroCount, 5);
    // Cancelling on the main thread ends both loops inside this call, with no further pump.
    cts.Cancel();
    EXPECT_TRUE(a.IsCanceled());
    EXPECT_TRUE(b.IsCanceled());
}

TEST_F(Waits, YieldResumesInTheNextPump)
{
    Task<> t = Yield();
    EXPECT_FALSE(t.IsCompleted());
    // No clock moves here: a yield depends on the pump alone, not on time or frames.
    scheduler.Pump();
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Waits, WaitUntilChecksOncePerPump)
{
    bool ready = true;
    int checks = 0;
    auto predicate = [&] {
        ++checks;
        return ready;
    };
    // A predicate that already holds completes the wait in the call itself, without a pump.
    EXPECT_TRUE(WaitUntil(predicate).IsCompleted());
    ready = false;
    // Counting restarts for the second wait: one check when it starts and one in each of three
    // steps make 4.
    checks = 0;
    Task<> t = WaitUntil(predicate);
    Step();
    Step();
    EXPECT_FALSE(t.IsCompleted());
    ready = true;
    Step();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(checks, 4);
    // A finished wait must not call its predicate again, as the lambda's captures may be gone by
    // then.
    Step();
    EXPECT_EQ(checks, 4);
}

TEST_F(Waits, ThrowingPredicateFaultsTheWait)
{
    bool explode = false;
    Task<> t = WaitUntil([&] {
        if (explode) throw std::runtime_error("bad predicate");
        return false;
    });
    // The check made at the start returned false, so the wait is registered. The throw now happens
    // during the pump and has to end up in the task instead of escaping from Step.
    explode = true;
    Step();
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), std::runtime_error);
}

// A coroutine parked on a predicate that owns a shared object, started in its own statement as the header asks.
Task<> ParkOn(std::shared_ptr<int> owned, CancellationToken token)
{
    // The lambda copies the pointer, so the stored predicate holds a reference of its own besides
    // the one in the coroutine's parameter.
    Task<> ready = WaitUntil([owned] { return *owned == 0; }, token);
    co_await ready;
}

TEST_F(Waits, CancelledPredicateWaitReleasesWhatItCapturedOnce)
{
    auto owned = std::make_shared<int>(1);
    CancellationTokenSource cts;
    Task<> t = ParkOn(owned, cts.Token());
    Step();
    EXPECT_GT(owned.use_count(), 1);
    cts.Cancel();
    Step();
    EXPECT_TRUE(t.IsCanceled());
    t = CompletedTask(); // the parked frame goes with its task
    // Only the test's own reference is left, so neither the scheduler nor a coroutine frame still
    // holds a copy, and none was released twice.
    EXPECT_EQ(owned.use_count(), 1);
}

// One way of waiting, kept as a factory so that each test can start it with a fresh token. The
// name only labels failures.
struct CancelCase
{
    const char* name;
    std::function<Task<>(CancellationToken)> wait;
};

class WaitCancellation : public testing::TaskFixture, public ::testing::WithParamInterface<int>
{
protected:
    // None of these waits can finish without a pump, so a task that ends before the first Step was
    // ended by its token.
    std::vector<CancelCase> cases{
        {"Delay", [](CancellationToken t) { return Delay(1000ms, t); }},
        {"DelaySeconds", [](CancellationToken t) { return DelaySeconds(1.0f, t); }},
        {"DelayFrames", [](CancellationToken t) { return DelayFrames(10, t); }},
        {"NextFrame", [](CancellationToken t) { return NextFrame(t); }},
        {"Yield", [](CancellationToken t) { return Yield(t); }},
        {"WaitUntil", [](CancellationToken t) { return WaitUntil([] { return false; }, t); }},
    };
};

TEST_F(WaitCancellation, CancelledBeforeTheWaitEndsItAtOnce)
{
    for (auto& c : cases) {
        CancellationTokenSource cts;
        // The token is already cancelled when the wait is created, so the task comes back finished
        // and nothing stays pending.
        cts.Cancel();
        Task<> t = c.wait(cts.Token());
        EXPECT_TRUE(t.IsCanceled()) << c.name;
        EXPECT_THROW(t.Result(), OperationCanceledException) << c.name;
    }
    EXPECT_EQ(scheduler.PendingWaits(), 0u);
}

TEST_F(WaitCancellation, CancelledDuringTheWaitEndsItAtOnceAndForGood)
{
    for (auto& c : cases) {
        CancellationTokenSource cts;
        Task<> t = c.wait(cts.Token());
        EXPECT_FALSE(t.IsCompleted()) << c.name;
        cts.Cancel();
        EXPECT_TRUE(t.IsCanceled()) << c.name;
    }
    // A cancelled wait leaves this count at once, without waiting for a pump or for its due time.
    EXPECT_EQ(scheduler.PendingWaits(), 0u);
    // 20 steps of 100 ms make 2000 ms and 20 frames, past the 1000 ms, 1 s and 10 frame waits in
    // the table.
    for (int i = 0; i < 20; ++i)
        Step(100ms); // the cancelled timers must not resume anything again
    EXPECT_TRUE(UnobservedMessages().empty());
}

TEST_F(Waits, EndlessWaitsLastUntilCancelled)
{
    // "Wait forever unless cancelled", written as the longest delay there is.
    Step(); // the clocks are past zero, so the due time must not wrap around
    CancellationTokenSource cts;
    // A due time that wrapped around would lie in the past and end the wait at the next pump. The
    // scaled delay has to bear infinity in the same way.
    Task<> waits[] = {Delay(std::chrono::milliseconds::max(), cts.Token()),
                      DelaySeconds(std::numeric_limits<float>::infinity(), cts.Token())};
    // With no free slot and no Release, the wait can end only by its timeout or its token.
    AsyncSemaphore gate{0};
    Task<bool> slot = gate.WaitAsync(std::chrono::milliseconds::max(), cts.Token());
    for (int i = 0; i < 3; ++i)
        Step(1000ms);
    for (auto& t : waits)
        EXPECT_FALSE(t.IsCompleted());
    EXPECT_FALSE(slot.IsCompleted());
    cts.Cancel();
    for (auto& t : waits)
        EXPECT_TRUE(t.IsCanceled());
    EXPECT_TRUE(slot.IsCanceled());
}

TEST_F(Waits, CancelFromAnotherThreadResumesOnTheMainThreadInTheNextPump)
{
    CancellationTokenSource cts;
    std::thread::id resumedOn;
    // Token and target are parameters because a coroutine frame stores its parameters but not the
    // captures of the lambda that started it.
    auto watch = [](CancellationToken token, std::thread::id& where) -> Task<> {
        try {
            co_await Delay(10000ms, token);
        } catch (const OperationCanceledException&) {
            where = std::this_thread::get_id();
        }
    };
    Task<> t = watch(cts.Token(), resumedOn);
    std::thread([&] { cts.Cancel(); }).join();
    // The join guarantees that Cancel has returned, so this is no race: a cancel from another
    // thread leaves the resumption to the next pump.
    EXPECT_FALSE(t.IsCompleted());
    scheduler.Pump();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// The worker's id is written before the hop back, so the test may read it once the task has
// completed.
Task<std::thread::id> HopToPoolAndBack(std::thread::id& poolThread)
{
    co_await SwitchToThreadPool();
    poolThread = std::this_thread::get_id();
    co_await SwitchToMainThread();
    co_return std::this_thread::get_id();
}

Task<int> WorkOnPool()
{
    co_await SwitchToThreadPool();
    co_return 5; // completes on a worker
}

// There is no explicit switch back here. The await itself returns to main, where it began,
// although the inner task completes on a worker.
Task<std::thread::id> AwaitPoolWork(int& value)
{
    value = co_await WorkOnPool();
    co_return std::this_thread::get_id();
}

/// Pumps until the task completes, for work that really runs on other threads.
template <class T> bool PumpUntilDone(MainThreadScheduler& scheduler, Task<T>& task)
{
    // At most 2000 rounds of 1 ms or more, so a lost resumption gives false after a few seconds
    // instead of hanging the test. Pumping is needed because continuations bound for main run
    // there.
    for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
        scheduler.Pump();
        std::this_thread::sleep_for(1ms);
    }
    return task.IsCompleted();
}

TEST_F(Waits, SwitchingThreadsRunsOnThePoolAndComesBackToMain)
{
    std::thread::id poolThread;
    Task<std::thread::id> t = HopToPoolAndBack(poolThread);
    ASSERT_TRUE(PumpUntilDone(scheduler, t));
    EXPECT_NE(poolThread, std::this_thread::get_id());
    EXPECT_EQ(t.Result(), std::this_thread::get_id());
    EXPECT_TRUE(scheduler.Pool().Size() >= 1);
}

TEST_F(Waits, AwaitingPoolWorkFromMainContinuesOnMain)
{
    int value = 0;
    Task<std::thread::id> t = AwaitPoolWork(value);
    ASSERT_TRUE(PumpUntilDone(scheduler, t));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(t.Result(), std::this_thread::get_id());
}

// Nothing here switches back to main: the delay is resumed by a pump, and that alone moves the
// coroutine off the worker.
Task<> DelayOnPool(std::thread::id& resumedOn)
{
    co_await SwitchToThreadPool();
    co_await Delay(50ms); // registered from a worker
    resumedOn = std::this_thread::get_id();
}

TEST_F(Waits, WaitsStartedOnThePoolResumeOnMain)
{
    std::thread::id resumedOn;
    Task<> t = DelayOnPool(resumedOn);
    // The clock must stand still until the worker has registered its delay. Advanced earlier, it
    // would push the due time back and the single 50 ms step would fall short.
    for (int i = 0; i < 2000 && scheduler.PendingWaits() == 0; ++i) {
        scheduler.Pump();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(scheduler.PendingWaits(), 1u);
    Step(50ms);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Scheduler, NoCurrentSchedulerIsAClearError)
{
    EXPECT_EQ(MainThreadScheduler::TryCurrent(), nullptr);
    // Without the fixture no scheduler is current. The call still returns a task, and the error
    // appears when its result is read.
    Task<> t = Delay(1ms);
    EXPECT_THROW(t.Result(), std::logic_error);
}

TEST(Scheduler, FirstSchedulerIsCurrentUntilItDies)
{
    FrameClock frames;
    ManualClock clock;
    {
        // Creating a second scheduler does not displace the first. Only a SchedulerScope makes it
        // current, and leaving the scope restores the first.
        MainThreadScheduler first{frames, clock};
        MainThreadScheduler second{frames, clock};
        EXPECT_EQ(MainThreadScheduler::TryCurrent(), &first);
        {
            SchedulerScope scope{second};
            EXPECT_EQ(&MainThreadScheduler::Current(), &second);
        }
        EXPECT_EQ(MainThreadScheduler::TryCurrent(), &first);
    }
    EXPECT_EQ(MainThreadScheduler::TryCurrent(), nullptr);
}

// Stage records how many cancellations were caught. Since both are swallowed, the task itself ends
// as a success.
Task<> WaitsTwice(int& stage)
{
    try {
        co_await Delay(1000ms);
    } catch (const OperationCanceledException&) {
        stage = 1;
    }
    try {
        co_await NextFrame(); // waiting again during shutdown ends at once
    } catch (const OperationCanceledException&) {
        stage = 2;
    }
}

TEST(Scheduler, ShutdownCancelsEveryPendingWait)
{
    FrameClock frames;
    ManualClock clock;
    int stage = 0;
    // Both tasks are declared outside the block so that they can be inspected after the scheduler
    // is destroyed.
    Task<> waiting;
    Task<> forgotten;
    {
        MainThreadScheduler scheduler{frames, clock};
        SchedulerScope scope{scheduler};
        waiting = WaitsTwice(stage);
        Delay(5000ms).Forget();
        forgotten = WaitUntil([] { return false; });
    }
    EXPECT_EQ(stage, 2);
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    EXPECT_TRUE(forgotten.IsCanceled());
}

// An app shuts its scheduler down before it tears down what the coroutines use: the waits end then, the
// scheduler stays current for the teardown, and waits begun in the teardown end at once.
TEST(Scheduler, AnEarlyShutdownEndsTheWaitsWhileTheirObjectsLive)
{
    FrameClock frames;
    ManualClock clock;
    MainThreadScheduler scheduler{frames, clock};
    SchedulerScope scope{scheduler};
    auto alive = std::make_unique<int>(7);
    int seen = 0;
    // The captures are reached through the lambda object, so it is a named local that outlives the
    // suspended coroutine.
    auto uses = [&]() -> Task<> {
        try {
            co_await Delay(5000ms);
        } catch (const OperationCanceledException&) {
            seen = *alive;
        }
    };
    Task<> waiting = uses();
    // The coroutine resumes inside this call and reads *alive, which is why the reset may follow
    // only afterwards.
    scheduler.Shutdown();
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    alive.reset();
    EXPECT_EQ(&MainThreadScheduler::Current(), &scheduler);
    Task<> late = Delay(1000ms);
    EXPECT_TRUE(late.IsCanceled()) << "a wait begun after the shutdown ends at once";
}

TEST_F(Waits, ManyPendingDelaysStayQueuedUntilDue)
{
    std::vector<Task<>> tasks;
    // Due times run from 1000 to 1999 ms, one delay for each millisecond.
    for (int i = 0; i < 1000; ++i)
        tasks.push_back(Delay(std::chrono::milliseconds{1000 + i}));
    Step(999ms);
    EXPECT_EQ(scheduler.PendingWaits(), 1000u);
    // The clock reaches 1499 ms: the delays due at 1000 to 1499 finish, 500 in all, and those due
    // at 1500 to 1999 stay.
    Step(500ms);
    EXPECT_EQ(scheduler.PendingWaits(), 500u);
    int done = 0;
    for (auto& t : tasks)
        done += t.IsCompleted() ? 1 : 0;
    EXPECT_EQ(done, 500);
}

TEST_F(Waits, CancelledLongTimersDoNotPileUp)
{
    // Each delay is cancelled in its own round, an hour before it is due. Entries kept until their
    // due time would add up to 10,000.
    for (int i = 0; i < 10000; ++i) {
        CancellationTokenSource cts;
        Task<> t = Delay(1h, cts.Token());
        cts.Cancel();
    }
    EXPECT_EQ(scheduler.PendingWaits(), 0u);
    // The purge drops cancelled entries in bulk: the storage stays at its first purge mark, not 10,000.
    EXPECT_LE(scheduler.StoredWaits(), 64u);

    // Live waits are kept through a purge, and storage grows only with them.
    std::vector<Task<>> live;
    for (int i = 0; i < 100; ++i)
        live.push_back(Delay(1h));
    for (int i = 0; i < 10000; ++i) {
        CancellationTokenSource cts;
        Task<> t = Delay(1h, cts.Token());
        cts.Cancel();
    }
    EXPECT_EQ(scheduler.PendingWaits(), 100u);
    // With 100 live waits the bound is 264 entries, against 10,100 if cancelled ones were kept.
    EXPECT_LE(scheduler.StoredWaits(), 2 * 100u + 64u);
}

} // namespace
} // namespace engine
