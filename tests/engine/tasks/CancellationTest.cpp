/*
 * Covers the cancellation objects: a source that requests cancellation, tokens that observe it,
 * and registrations that own a callback. Cancel sets the state once and runs the registered
 * callbacks in order, and a registration that has ended is skipped. The remaining tests deal with
 * lifetimes and linking, such as tokens that outlive their source, callbacks that destroy it and
 * sources that follow others. The last one uses the task fixture to control the time for
 * CancelAfter.
 */
#include "engine/tasks/Cancellation.hpp"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

TEST(Cancellation, DefaultTokenNeverCancels)
{
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    int calls = 0;
    // A default token belongs to no source, so registering is allowed but the callback has nothing
    // that could ever run it.
    auto registration = none.Register([&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(Cancellation, CallbacksRunOnceInRegistrationOrder)
{
    CancellationTokenSource cts;
    std::vector<int> calls;
    auto a = cts.Token().Register([&] { calls.push_back(1); });
    auto b = cts.Token().Register([&] { calls.push_back(2); });
    auto c = cts.Token().Register([&] { calls.push_back(3); });
    b.Unregister();
    cts.Cancel();
    // The second Cancel finds the request already made and runs no callback again; otherwise the
    // list would be 1, 3, 1, 3.
    cts.Cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(cts.Token().IsCancellationRequested());
    EXPECT_THROW(cts.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST(Cancellation, RegisteringOnACancelledTokenRunsAtOnce)
{
    CancellationTokenSource cts;
    cts.Cancel();
    int calls = 0;
    // The callback runs inside Register, before the registration is returned, so it must not rely
    // on that variable being set.
    auto registration = cts.Token().Register([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(Cancellation, EndedRegistrationDoesNotRun)
{
    CancellationTokenSource cts;
    int calls = 0;
    {
        // The registration owns the callback. Leaving the scope removes it, so its result has to
        // be kept for as long as the callback is wanted.
        auto registration = cts.Token().Register([&] { ++calls; });
    }
    cts.Cancel();
    EXPECT_EQ(calls, 0);
}

TEST(Cancellation, ThrowingCallbackDoesNotStopTheOthers)
{
    CancellationTokenSource cts;
    int calls = 0;
    auto a = cts.Token().Register([] { throw std::runtime_error("callback"); });
    auto b = cts.Token().Register([&] { ++calls; });
    // The exception is held back until the other callbacks have run and then leaves Cancel, so a
    // single failure cannot leave the rest uninformed.
    EXPECT_THROW(cts.Cancel(), std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cts.IsCancellationRequested());
}

TEST(Cancellation, TokenOutlivesItsSource)
{
    CancellationToken token;
    CancellationRegistration registration;
    {
        CancellationTokenSource cts;
        token = cts.Token();
        registration = token.Register([] {});
    }
    // Destroying a source is not a cancellation: the token simply stays in the state it had.
    EXPECT_FALSE(token.IsCancellationRequested());
    // Ending a registration after its source is gone must also work.
    registration.Unregister();
}

TEST(Cancellation, LinkedSourceFollowsAnyParent)
{
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinked({a.Token(), b.Token()});
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation goes from parent to linked source and does not spread to the other parent.
    EXPECT_FALSE(a.IsCancellationRequested());

    CancellationTokenSource done;
    done.Cancel();
    // A parent that was cancelled earlier counts too, so the linked source starts out cancelled.
    EXPECT_TRUE(CancellationTokenSource::CreateLinked({done.Token()}).IsCancellationRequested());
}

TEST(Cancellation, CallbackMayDestroyItsSource)
{
    auto cts = std::make_unique<CancellationTokenSource>();
    int calls = 0;
    // Destroys the source while its own Cancel is on the stack. The callbacks still to come must
    // run all the same, which means Cancel cannot depend on the source object staying alive.
    auto a = cts->Token().Register([&] { cts.reset(); });
    auto b = cts->Token().Register([&] { ++calls; });
    cts->Cancel();
    EXPECT_EQ(calls, 1);
}

using CancelAfter = testing::TaskFixture;

TEST_F(CancelAfter, CancelsOnTheRealClock)
{
    CancellationTokenSource cts;
    cts.CancelAfter(100ms);
    Step(99ms);
    EXPECT_FALSE(cts.IsCancellationRequested());
    Step(1ms);
    EXPECT_TRUE(cts.IsCancellationRequested());

    auto gone = std::make_unique<CancellationTokenSource>();
    gone->CancelAfter(10ms);
    // Destroys the source with its timer still pending, so the Step below reaches the deadline
    // with no source left.
    gone.reset();
    Step(10ms); // the timer finds its source gone and does nothing
}

} // namespace
} // namespace engine
