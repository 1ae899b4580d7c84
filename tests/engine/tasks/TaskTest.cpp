/*
 * Checks the life of a task: it starts running when called, suspends at unfinished waits, and
 * keeps its value, fault or cancellation until someone reads it. Small coroutines produce each
 * outcome, either at once or after a delay that Step brings due. The fixture's record of
 * unobserved faults shows whether a failure was read through an await, a result or Exception, or
 * was dropped unread.
 */
#include "engine/tasks/Task.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using TaskBasics = testing::TaskFixture;

Task<int> Answer()
{
    co_return 42;
}

Task<int> AfterDelay(std::vector<std::string>& log, std::chrono::milliseconds wait, int value)
{
    log.push_back("start " + std::to_string(value));
    co_await Delay(wait);
    log.push_back("end " + std::to_string(value));
    co_return value;
}

// The second task is created only after the first has ended, so the delays add up to 150 ms. The
// result is 1 + 2 + 42 = 45.
Task<int> Sum(std::vector<std::string>& log)
{
    const int a = co_await AfterDelay(log, 100ms, 1);
    Task<int> b = AfterDelay(log, 50ms, 2);
    const int c = co_await b;
    co_return a + c + co_await Answer();
}

Task<> Fails(std::chrono::milliseconds wait, std::string message)
{
    co_await Delay(wait);
    throw std::runtime_error(message);
}

// The co_return is never reached, but it makes this function a coroutine. Without it the exception
// would fly straight to the caller instead of being stored in the task.
Task<> FailsAtOnce()
{
    throw std::runtime_error("at once");
    co_return;
}

TEST_F(TaskBasics, StartsEagerlyAndCompletesSynchronouslyWithoutWaits)
{
    Task<int> t = Answer();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskBasics, AwaitChainsResumeWhenTheirDelaysAreDue)
{
    std::vector<std::string> log;
    Task<int> sum = Sum(log);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1"}));
    Step(99ms);
    EXPECT_FALSE(sum.IsCompleted());
    Step(1ms);
    // One pump carries the chain on: the first delay ends, Sum resumes, and the second task starts
    // and logs before Step returns.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "end 1", "start 2"}));
    Step(49ms);
    EXPECT_FALSE(sum.IsCompleted());
    Step(1ms);
    ASSERT_TRUE(sum.IsCompleted());
    EXPECT_EQ(sum.Result(), 45);
}

TEST_F(TaskBasics, ResultWhilePendingIsAnError)
{
    std::vector<std::string> log;
    Task<int> t = AfterDelay(log, 10ms, 1);
    // Reading early throws but does not harm the task, which still delivers its value later.
    EXPECT_THROW(t.Result(), std::logic_error);
    Step(10ms);
    EXPECT_EQ(t.Result(), 1);
}

TEST_F(TaskBasics, DroppedTaskRunsOnToTheEnd)
{
    std::vector<std::string> log;
    AfterDelay(log, 10ms, 7).Forget();
    {
        // Destroying the handle does not stop the coroutine; it runs on just as after Forget.
        Task<int> dropped = AfterDelay(log, 10ms, 8);
    }
    Step(10ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start 7", "start 8", "end 7", "end 8"}));
}

Task<std::string> Rethrows(Task<> inner)
{
    try {
        co_await std::move(inner);
    } catch (const std::runtime_error& ex) {
        co_return ex.what();
    }
    co_return "none";
}

TEST_F(TaskBasics, AwaitedFaultIsRethrownAndNotReported)
{
    Task<std::string> t = Rethrows(Fails(5ms, "boom"));
    Step(5ms);
    EXPECT_EQ(t.Result(), "boom");
    Task<std::string> sync = Rethrows(FailsAtOnce());
    // The inner task had failed before it was awaited, and the await still rethrows its stored
    // exception.
    EXPECT_EQ(sync.Result(), "at once");
    EXPECT_TRUE(UnobservedMessages().empty());
}

TEST_F(TaskBasics, UnobservedFaultsReachTheHook)
{
    Fails(5ms, "forgotten").Forget();
    {
        Task<> dropped = FailsAtOnce();
    }
    {
        Task<> readThenDropped = FailsAtOnce();
        EXPECT_TRUE(readThenDropped.IsFaulted());
        EXPECT_NE(readThenDropped.Exception(), nullptr); // reading it counts as observing
    }
    Task<> held = Fails(5ms, "held");
    // Only the dropped task counts so far: one fault was read, and the two delayed ones have not
    // happened yet.
    EXPECT_EQ(UnobservedMessages(), (std::vector<std::string>{"at once"}));
    Step(5ms);
    EXPECT_EQ(UnobservedMessages(), (std::vector<std::string>{"at once", "forgotten"}));
    EXPECT_TRUE(held.IsFaulted());
    // Assigning over the handle releases the old task, and that is the moment its unread fault is
    // reported.
    held = Task<>{}; // dropped with its fault unread
    EXPECT_EQ(UnobservedMessages(), (std::vector<std::string>{"at once", "forgotten", "held"}));
}

TEST_F(TaskBasics, CancellationIsNeverReportedAsUnobserved)
{
    CancellationTokenSource cts;
    Delay(100ms, cts.Token()).Forget();
    Task<> held = Delay(100ms, cts.Token());
    cts.Cancel();
    EXPECT_TRUE(held.IsCanceled());
    held = Task<>{};
    EXPECT_TRUE(UnobservedMessages().empty());
}

TEST_F(TaskBasics, AwaitingTwiceAtOnceIsAnError)
{
    Task<> shared = Delay(10ms);
    auto awaitIt = [](Task<>& t) -> Task<> { co_await t; };
    Task<> first = awaitIt(shared);
    // The first coroutine is already parked on this task. The error lands in the second awaiter,
    // and the first still completes normally.
    Task<> second = awaitIt(shared);
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_THROW(second.Result(), std::logic_error);
    Step(10ms);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
}

TEST_F(TaskBasics, HelpersMakeCompletedTasks)
{
    EXPECT_TRUE(CompletedTask().IsCompletedSuccessfully());
    EXPECT_EQ(FromResult(std::string("x")).Result(), "x");
    Task<int> failed = FromException<int>(std::make_exception_ptr(std::runtime_error("f")));
    EXPECT_THROW(failed.Result(), std::runtime_error);
    // An OperationCanceledException is turned into the cancelled state, not the faulted one.
    Task<> canceled = FromException(std::make_exception_ptr(OperationCanceledException()));
    EXPECT_TRUE(canceled.IsCanceled());
}

TEST_F(TaskBasics, BracedAndConvertingReturns)
{
    auto pair = []() -> Task<std::pair<int, std::string>> { co_return {1, "x"}; };
    auto widen = []() -> Task<long long> { co_return 7; };
    EXPECT_EQ(pair().Result(), (std::pair<int, std::string>{1, "x"}));
    EXPECT_EQ(widen().Result(), 7);
}

TEST_F(TaskBasics, MoveOnlyResultsMoveThroughAwait)
{
    auto make = []() -> Task<std::unique_ptr<int>> { co_return std::make_unique<int>(9); };
    // The pointer cannot be copied, so this compiles only if awaiting an rvalue task moves its
    // result out.
    auto take = [](Task<std::unique_ptr<int>> inner) -> Task<int> {
        std::unique_ptr<int> value = co_await std::move(inner);
        co_return *value;
    };
    EXPECT_EQ(take(make()).Result(), 9);
}

} // namespace
} // namespace engine
