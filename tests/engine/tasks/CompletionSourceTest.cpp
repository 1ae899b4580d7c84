/*
 * Tests the hand-completed side of a task: a CompletionSource gives out tasks and later finishes
 * them with a result, an exception or a cancellation. Only the first completion counts. On the
 * main thread the waiting coroutines go on at once, while a completion from another thread is held
 * until the scheduler is pumped. Copies of a source share one state, and when the last copy goes
 * away unfinished, its waiters are cancelled.
 */
#include "engine/tasks/CompletionSource.hpp"

#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using Completion = testing::TaskFixture;

// Takes the task by value so that it lives in the coroutine's frame for as long as the wait lasts;
// a reference could be left dangling by the caller's temporary.
Task<int> Twice(Task<int> inner)
{
    co_return 2 * co_await std::move(inner);
}

TEST_F(Completion, ResultResumesEveryAwaiter)
{
    CompletionSource<int> source;
    Task<int> a = Twice(source.Task());
    Task<int> b = source.Task();
    EXPECT_FALSE(a.IsCompleted());
    EXPECT_TRUE(source.TrySetResult(21));
    // No pump is needed: setting 21 resumes Twice directly, and 2 * 21 gives 42. The second task
    // shares the source and sees the plain 21.
    EXPECT_EQ(a.Result(), 42);
    EXPECT_EQ(b.Result(), 21);
    EXPECT_EQ(source.Task().Result(), 21); // a late awaiter gets it at once
}

TEST_F(Completion, FirstCompletionWins)
{
    CompletionSource<> source;
    Task<> t = source.Task();
    EXPECT_TRUE(source.TrySetResult());
    EXPECT_FALSE(source.TrySetResult());
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    // SetResult is the strict form, for callers that must be the first to complete. It throws
    // where the Try calls return false.
    EXPECT_THROW(source.SetResult(), std::logic_error);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(Completion, ExceptionAndCancellationReachTheAwaiter)
{
    CompletionSource<std::string> failing;
    Task<std::string> f = failing.Task();
    failing.SetException(std::make_exception_ptr(std::runtime_error("no reply")));
    EXPECT_TRUE(f.IsFaulted());
    // Result throws the stored exception again, with its original type.
    EXPECT_THROW(f.Result(), std::runtime_error);

    CompletionSource<std::string> cancelled;
    Task<std::string> c = cancelled.Task();
    cancelled.TrySetCanceled();
    EXPECT_TRUE(c.IsCanceled());
}

TEST_F(Completion, AbandonedSourceCancelsItsWaiters)
{
    Task<int> t;
    {
        CompletionSource<int> source;
        // Two handles to one state: the task may be cancelled only when both are gone, which
        // happens at the end of this scope.
        CompletionSource<int> copy = source;
        t = source.Task();
    }
    EXPECT_TRUE(t.IsCanceled());
    // An abandoned source is an ordinary cancellation and is not reported as an error that nobody
    // looked at.
    EXPECT_TRUE(UnobservedMessages().empty());
}

TEST_F(Completion, SetFromAnotherThreadContinuesOnMainInTheNextPump)
{
    CompletionSource<int> source;
    // The lambda captures nothing and takes what it needs as parameters, since a coroutine's
    // captures live in the lambda object and not in its frame. The second parameter is a
    // reference, so resumedOn has to outlive the task.
    auto observe = [](Task<int> inner, std::thread::id& where) -> Task<int> {
        const int value = co_await std::move(inner);
        where = std::this_thread::get_id();
        co_return value;
    };
    std::thread::id resumedOn;
    Task<int> t = observe(source.Task(), resumedOn);
    // Joining straight away makes sure the result is set before the next check, so a task that is
    // still incomplete there is waiting for the pump and not for the thread.
    std::thread([&] { source.SetResult(3); }).join();
    EXPECT_FALSE(t.IsCompleted());
    scheduler.Pump();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 3);
    // The code after co_await ran on the thread that called Pump, not on the one that set the
    // result.
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

} // namespace
} // namespace engine
