/*
 * Pins down how an Event calls its handlers and how a Subscription controls their lifetime.
 * Subscribe returns an owning object, and a handler stays registered until that object is
 * unsubscribed or destroyed, or the event itself goes away. Much of the file changes the handler
 * list while Invoke is walking it: handlers that remove themselves or others, add new ones, invoke
 * again, destroy the event or throw. Calls are recorded in a vector or counter, so both the order
 * and the number of runs are checked.
 */
#include "engine/signals/Event.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Event, HandlersRunInSubscriptionOrderWithTheArguments)
{
    Event<int, const std::string&> changed;
    std::vector<std::string> calls;
    // The returned subscriptions are kept in variables because dropping one would end it before
    // Invoke.
    auto a = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    auto b = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    changed.Invoke(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
    EXPECT_EQ(changed.SubscriberCount(), 2u);
}

TEST(Event, SubscriptionEndsWithItsOwner)
{
    Event<> ping;
    int count = 0;
    {
        auto sub = ping.Subscribe([&] { ++count; });
        EXPECT_TRUE(sub.Active());
        ping.Invoke();
    }
    ping.Invoke();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ping.SubscriberCount(), 0u);

    auto sub = ping.Subscribe([&] { ++count; });
    Subscription moved = std::move(sub);
    // A move hands over the registration: the source becomes inactive, and the handler stays
    // registered under its new owner.
    EXPECT_FALSE(sub.Active());
    ping.Invoke();
    moved.Unsubscribe();
    // Ending a subscription twice is allowed, and the second call does nothing. The count goes
    // from 1 to 2 with the Invoke before these calls and stays there after them.
    moved.Unsubscribe();
    ping.Invoke();
    EXPECT_EQ(count, 2);
}

TEST(Event, SubscriptionOutlivingTheEventIsSafe)
{
    Subscription sub;
    {
        Event<int> local;
        sub = local.Subscribe([](int) {});
    }
    // The destroyed event has already marked its subscriptions inactive, which is how the later
    // Unsubscribe knows there is nothing to reach.
    EXPECT_FALSE(sub.Active());
    sub.Unsubscribe(); // must not touch the dead event
}

TEST(Event, UnsubscribeDuringInvokeSkipsHandlersNotYetCalled)
{
    Event<> ping;
    std::vector<char> calls;
    // Declared before the first handler so that the handler can capture it by reference; the real
    // subscription is assigned further down, before any Invoke.
    Subscription b;
    auto a = ping.Subscribe([&] {
        calls.push_back('a');
        b.Unsubscribe();
    });
    b = ping.Subscribe([&] { calls.push_back('b'); });
    auto c = ping.Subscribe([&] { calls.push_back('c'); });
    ping.Invoke();
    ping.Invoke();
    // b is removed while the first Invoke is still at a. It is skipped in that same pass, and c is
    // still reached although the list changed before it.
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c', 'a', 'c'}));
}

TEST(Event, HandlerMayUnsubscribeItself)
{
    Event<> ping;
    int count = 0;
    Subscription self;
    // The handler ends its own registration while it is running, so the event must not destroy the
    // running callable under it.
    self = ping.Subscribe([&] {
        ++count;
        self.Unsubscribe();
    });
    ping.Invoke();
    ping.Invoke();
    EXPECT_EQ(count, 1);
}

TEST(Event, SubscribeDuringInvokeWaitsForTheNextInvoke)
{
    Event<> ping;
    std::vector<char> calls;
    std::vector<Subscription> added;
    auto a = ping.Subscribe([&] {
        calls.push_back('a');
        // The guard adds the new handler once only. The first Invoke records just 'a', as the
        // newcomer is not part of the running pass; the second records 'a' and 'n'.
        if (added.empty()) added.push_back(ping.Subscribe([&] { calls.push_back('n'); }));
    });
    ping.Invoke();
    ping.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'a', 'n'}));
}

TEST(Event, ReentrantInvokeRunsTheWholeListInside)
{
    Event<int> ping;
    std::vector<std::string> calls;
    auto a = ping.Subscribe([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // The depth check stops the recursion after one level. The inner Invoke(1) completes a1
        // and b1 before the outer pass goes on to b0.
        if (depth == 0) ping.Invoke(1);
    });
    auto b = ping.Subscribe([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    ping.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

TEST(Event, HandlerDestroyingTheEventStopsTheInvoke)
{
    auto owner = std::make_unique<Event<>>();
    int after = 0;
    // Destroys the event, and with it the handler list, while Invoke is still on the stack. Invoke
    // must notice this before it moves on and touch no member afterwards.
    auto a = owner->Subscribe([&] { owner.reset(); });
    auto b = owner->Subscribe([&] { ++after; });
    owner->Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(a.Active());
}

TEST(Event, ThrowingHandlerPropagatesAndLeavesTheEventUsable)
{
    Event<> ping;
    int count = 0;
    Subscription b;
    auto a = ping.Subscribe([&] {
        // Unsubscribing before the throw leaves a removal pending inside the Invoke that the
        // exception then cuts short. The event has to finish that removal even though the pass
        // never ended normally.
        b.Unsubscribe();
        throw std::runtime_error("boom");
    });
    b = ping.Subscribe([&] { ++count; });
    auto c = ping.Subscribe([&] { ++count; });
    EXPECT_THROW(ping.Invoke(), std::runtime_error);
    a.Unsubscribe();
    ping.Invoke();
    // c did not run in the pass that threw, as it came after the throwing handler. With a and b
    // ended, it gets its single call from the second Invoke.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ping.SubscriberCount(), 1u);
}

TEST(Event, ManySubscriptionsEndingInAnyOrderKeepTheRestInOrder)
{
    Event<> ping;
    std::vector<int> calls;
    std::vector<Subscription> subs;
    for (int i = 0; i < 1000; ++i)
        subs.push_back(ping.Subscribe([&calls, i] { calls.push_back(i); }));
    for (int i = 0; i < 1000; ++i)
        if (i % 3 != 0) subs[i].Unsubscribe();
    // Subscribed after two thirds of the handlers have ended. It must still run last, so a place
    // freed earlier in the list may not be given to it.
    subs.push_back(ping.Subscribe([&calls] { calls.push_back(-1); }));
    subs[0].Unsubscribe();
    ping.Invoke();
    std::vector<int> expected;
    for (int i = 3; i < 1000; i += 3)
        expected.push_back(i);
    expected.push_back(-1);
    EXPECT_EQ(calls, expected);
    // Of the 1000 handlers, 334 have an index divisible by 3. Ending number 0 leaves 333, and the
    // late one brings the total back to 334.
    EXPECT_EQ(ping.SubscriberCount(), expected.size());
}

TEST(Event, MovedEventKeepsItsSubscriptions)
{
    Event<> first;
    int count = 0;
    auto sub = first.Subscribe([&] { ++count; });
    Event<> second = std::move(first);
    second.Invoke();
    // The subscription was made on the first event but must now act on the second. If it still
    // referred to the old one, the next Invoke would raise the count to 2.
    sub.Unsubscribe();
    second.Invoke();
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace engine
