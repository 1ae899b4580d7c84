/*
 * Tests a semaphore whose waiters are suspended tasks instead of blocked threads. A wait takes a
 * free slot at once or joins a queue, and Release hands slots to the queue in order before it
 * raises the count. A wait can also end by timeout, by cancellation or because the semaphore is
 * destroyed, and in those cases it must not use up a slot. Time moves only through the fixture's
 * Step, so timeouts are checked to the millisecond.
 */
#include "engine/tasks/AsyncSemaphore.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using Semaphore = testing::TaskFixture;

// Never gives its slot back, so the tests decide when the next worker goes on. The gate and the
// log are references and must outlive the suspended coroutine, while the name is a value that is
// kept in the coroutine's own frame.
Task<> Worker(AsyncSemaphore& gate, std::vector<std::string>& log, std::string name)
{
    co_await gate.WaitAsync();
    log.push_back(name);
}

TEST_F(Semaphore, WaitersGetSlotsInOrder)
{
    AsyncSemaphore gate{1};
    std::vector<std::string> log;
    Task<> a = Worker(gate, log, "a");
    Task<> b = Worker(gate, log, "b");
    Task<> c = Worker(gate, log, "c");
    // A task runs as soon as it is called, up to its first real wait: a already has the slot and
    // the other two are queued.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(gate.CurrentCount(), 0);
    EXPECT_EQ(gate.WaitingCount(), 2u);
    gate.Release();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Two slots for one remaining waiter: c takes the first and the second stays free, so the
    // count ends at 1.
    gate.Release(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(gate.CurrentCount(), 1);
}

TEST_F(Semaphore, TimeoutGivesFalseAndDoesNotTakeALaterSlot)
{
    AsyncSemaphore gate{0};
    Task<bool> late = gate.WaitAsync(100ms);
    Task<bool> served = gate.WaitAsync(1000ms);
    // 99 ms is just short of the 100 ms limit, and the next step of 1 ms reaches it exactly.
    Step(99ms);
    EXPECT_FALSE(late.IsCompleted());
    Step(1ms);
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_FALSE(late.Result());
    EXPECT_EQ(gate.WaitingCount(), 1u);
    // The timed-out waiter was first in the queue. It has to be gone by now, or it would swallow
    // this slot and leave the second one waiting.
    gate.Release();
    ASSERT_TRUE(served.IsCompleted());
    EXPECT_TRUE(served.Result());
    EXPECT_EQ(gate.CurrentCount(), 0);
    Step(2000ms); // the served waiter's timer must not fire afterwards
    EXPECT_EQ(gate.CurrentCount(), 0);
}

TEST_F(Semaphore, ZeroTimeoutOnlyTries)
{
    AsyncSemaphore gate{1};
    // With a zero timeout the answer is ready at once, so Result can be read without a Step.
    EXPECT_TRUE(gate.WaitAsync(0ms).Result());
    EXPECT_FALSE(gate.WaitAsync(0ms).Result());
    EXPECT_FALSE(gate.TryWait());
    gate.Release();
    EXPECT_TRUE(gate.TryWait());
}

TEST_F(Semaphore, CancelBeforeAndDuringTheWait)
{
    AsyncSemaphore gate{0};
    CancellationTokenSource before;
    before.Cancel();
    // A token cancelled beforehand ends the wait without queueing it.
    EXPECT_TRUE(gate.WaitAsync(before.Token()).IsCanceled());

    CancellationTokenSource during;
    Task<bool> t = gate.WaitAsync(1000ms, during.Token());
    during.Cancel();
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_EQ(gate.WaitingCount(), 0u);
    gate.Release();
    EXPECT_EQ(gate.CurrentCount(), 1) << "a cancelled waiter takes no slot";
}

TEST_F(Semaphore, ReleasePastTheMaximumIsAnError)
{
    AsyncSemaphore gate{1, 1};
    // The count is already at its maximum of 1, so one more release is refused and not silently
    // dropped.
    EXPECT_THROW(gate.Release(), std::logic_error);
    EXPECT_THROW(gate.Release(0), std::invalid_argument);
    EXPECT_THROW(AsyncSemaphore(2, 1), std::invalid_argument);
}

TEST_F(Semaphore, DestroyedSemaphoreCancelsItsWaiters)
{
    auto gate = std::make_unique<AsyncSemaphore>(0);
    Task<> t = gate->WaitAsync();
    Task<bool> timed = gate->WaitAsync(500ms);
    gate.reset();
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_TRUE(timed.IsCanceled());
    // Goes past the 500 ms timeout after the semaphore is gone: a timer that is still pending must
    // not reach into it.
    Step(1000ms);
}

} // namespace
} // namespace engine
