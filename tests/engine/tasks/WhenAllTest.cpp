/*
 * Checks how several tasks combine into one: WhenAll waits for every input and keeps argument
 * order, while WhenAny ends with the first to finish. Helper coroutines yield a value, a fault or
 * a cancellation after a chosen delay, and Step decides which comes due first. The record of
 * unobserved faults shows which failures the combined task took over and which remained with a
 * losing input.
 */
#include "engine/tasks/WhenAll.hpp"

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using Combinators = testing::TaskFixture;

Task<int> ValueAfter(std::chrono::milliseconds wait, int value)
{
    co_await Delay(wait);
    co_return value;
}

Task<int> FailAfter(std::chrono::milliseconds wait, std::string message)
{
    co_await Delay(wait);
    throw std::runtime_error(message);
}

Task<int> CancelAfterWait(std::chrono::milliseconds wait)
{
    co_await Delay(wait);
    throw OperationCanceledException();
}

TEST_F(Combinators, WhenAllGivesResultsInArgumentOrder)
{
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(30ms, 1));
    tasks.push_back(ValueAfter(10ms, 2));
    tasks.push_back(ValueAfter(20ms, 3));
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    // At 20 ms the second and third tasks are done, but the first needs 30 ms, so the whole is
    // still pending.
    Step(20ms);
    EXPECT_FALSE(all.IsCompleted());
    Step(10ms);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    // Arguments of different types give a tuple, and one of them may already be complete.
    Task<std::tuple<int, std::string>> pair = WhenAll(ValueAfter(5ms, 4), FromResult(std::string("s")));
    Step(5ms);
    EXPECT_EQ(pair.Result(), std::make_tuple(4, std::string("s")));

    // With no inputs there is nothing to wait for, so the task is finished at once.
    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).IsCompletedSuccessfully());
}

TEST_F(Combinators, WhenAllWaitsForEveryTaskThenRethrowsTheFirstFault)
{
    struct Case
    {
        const char* name;
        // For {2, 1} the cancel comes at 10 ms and the fault at 20 ms, yet "f1" is expected: a
        // fault outranks a cancellation whatever their order in time.
        std::vector<int> kinds; // 0 value, 1 fault "f<i>", 2 cancel; each finishes at (i+1)*10 ms
        const char* expected;   // fault message, "cancel", or "" for success
    } const cases[] = {
        {"fault after values", {0, 1, 0}, "f1"},
        {"first fault by argument order", {0, 1, 1}, "f1"},
        {"fault beats an earlier cancel", {2, 1}, "f1"},
        {"cancel alone", {0, 2}, "cancel"},
        {"all values", {0, 0}, ""},
    };
    for (const auto& c : cases) {
        std::vector<Task<int>> tasks;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            const auto at = std::chrono::milliseconds{10 * (i + 1)};
            if (c.kinds[i] == 0)
                tasks.push_back(ValueAfter(at, static_cast<int>(i)));
            else if (c.kinds[i] == 1)
                tasks.push_back(FailAfter(at, "f" + std::to_string(i)));
            else
                tasks.push_back(CancelAfterWait(at));
        }
        Task<std::vector<int>> all = WhenAll(std::move(tasks));
        // Steps through all but the last due time. With {0, 1, 0} the fault happens at 20 ms, but
        // the whole must stay pending until 30 ms.
        for (std::size_t i = 0; i + 1 < c.kinds.size(); ++i) {
            Step(10ms);
            EXPECT_FALSE(all.IsCompleted()) << c.name << ": waits for all";
        }
        Step(10ms);
        ASSERT_TRUE(all.IsCompleted()) << c.name;
        const std::string expected = c.expected;
        if (expected.empty()) {
            EXPECT_TRUE(all.IsCompletedSuccessfully()) << c.name;
        } else if (expected == "cancel") {
            EXPECT_TRUE(all.IsCanceled()) << c.name;
        } else {
            try {
                all.Result();
                // Reached only if Result did not throw, which would otherwise pass unnoticed.
                ADD_FAILURE() << c.name;
            } catch (const std::runtime_error& ex) {
                EXPECT_EQ(ex.what(), expected) << c.name;
            }
        }
    }
    EXPECT_TRUE(UnobservedMessages().empty()) << "WhenAll observes every fault";
}

TEST_F(Combinators, WhenAllOfVoidTasks)
{
    Task<> all = WhenAll(Delay(10ms), Delay(20ms));
    Step(10ms);
    EXPECT_FALSE(all.IsCompleted());
    Step(10ms);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(Combinators, WhenAnyGivesTheFirstAndLetsTheOthersRunOn)
{
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(30ms, 1));
    tasks.push_back(ValueAfter(10ms, 2));
    tasks.push_back(FailAfter(20ms, "loser"));
    Task<std::pair<std::size_t, int>> any = WhenAny(std::move(tasks));
    Step(10ms);
    ASSERT_TRUE(any.IsCompleted());
    // The pair holds the winner's position in the list and its value: index 1, value 2.
    EXPECT_EQ(any.Result(), (std::pair<std::size_t, int>{1, 2}));
    Step(10ms);
    // The fault at 20 ms comes after the winner was chosen, so no caller can receive it and it
    // goes to the unobserved hook.
    EXPECT_EQ(UnobservedMessages(), (std::vector<std::string>{"loser"})) << "a loser's fault is not lost";
    Step(10ms);
}

TEST_F(Combinators, WhenAnyRethrowsTheWinnersFault)
{
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(30ms, 1));
    tasks.push_back(FailAfter(10ms, "winner"));
    Task<std::pair<std::size_t, int>> any = WhenAny(std::move(tasks));
    Step(10ms);
    EXPECT_THROW(any.Result(), std::runtime_error);
    Step(20ms);
    // The winner's fault was handed on through the combined task, so it does not count as
    // unobserved.
    EXPECT_TRUE(UnobservedMessages().empty());
}

TEST_F(Combinators, WhenAnyAsATimeoutWithCancelledLoser)
{
    CancellationTokenSource cts;
    // Tasks without a value give only the winner's index. Index 1 is the 50 ms timeout, and
    // cancelling the token then stops the longer delay.
    Task<std::size_t> any = WhenAny(Delay(1000ms, cts.Token()), Delay(50ms));
    Step(50ms);
    EXPECT_EQ(any.Result(), 1u);
    cts.Cancel();
    EXPECT_TRUE(UnobservedMessages().empty()) << "a cancelled loser is not a fault";

    std::vector<Task<>> list;
    list.push_back(Delay(10ms));
    // An input that is already complete wins at once, even when it is not first in the list.
    list.push_back(CompletedTask());
    Task<std::size_t> already = WhenAny(std::move(list));
    EXPECT_EQ(already.Result(), 1u);
    // An empty list can never have a winner, so the task faults instead of waiting forever.
    EXPECT_TRUE(WhenAny(std::vector<Task<>>{}).IsFaulted());
    Step(10ms);
}

} // namespace
} // namespace engine
