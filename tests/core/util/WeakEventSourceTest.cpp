/*
 * Pins down how an event source that holds its subscribers weakly treats duplicates, dead targets,
 * changes made during a raise, and exceptions. Handlers pair a target with a member function, or
 * are plain functions without a target. Listeners record the values they receive, so each test
 * compares that record and the registration count after a series of Subscribe, Raise and
 * Unsubscribe calls.
 */
#include "core/util/WeakEventSource.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Source = QMX::Core::WeakEventSource<int>;

struct Listener
{
    std::vector<int> seen;
    Source* source = nullptr;
    // Points at the test's own shared_ptr instead of copying it. A copy stored here would make the
    // listener own itself and never be freed.
    std::shared_ptr<Listener>* self = nullptr;
    void OnEvent(Source::Sender, const int& e) { seen.push_back(e); }
    void OnEventOnce(Source::Sender, const int& e)
    {
        seen.push_back(e);
        // Removes the handler while the raise that called it is still running. The handler is
        // built anew, so it has to match the subscribed one by target and method, not by identity.
        source->Unsubscribe(Source::Handler::Of(*self, &Listener::OnEventOnce));
    }
};

int freeCalls = 0;
void FreeHandler(Source::Sender, const int&)
{
    ++freeCalls;
}

TEST(WeakEventSource, SameHandlerTwiceIsCalledTwiceAndUnsubscribedOnce)
{
    Source source;
    auto listener = std::make_shared<Listener>();
    const auto handler = Source::Handler::Of(listener, &Listener::OnEvent);
    source.Subscribe(handler);
    source.Subscribe(handler);
    source.Raise(nullptr, 1);
    EXPECT_EQ(listener->seen, (std::vector<int>{1, 1}));
    // One call removes one of the two equal registrations, so the value 2 arrives once.
    source.Unsubscribe(handler);
    source.Raise(nullptr, 2);
    EXPECT_EQ(listener->seen, (std::vector<int>{1, 1, 2}));
}

TEST(WeakEventSource, ReleasedSubscriberIsPrunedAtNextRaise)
{
    Source source;
    auto gone = std::make_shared<Listener>();
    auto kept = std::make_shared<Listener>();
    source.Subscribe({Source::Handler::Of(gone, &Listener::OnEvent), Source::Handler::Of(kept, &Listener::OnEvent)});
    EXPECT_EQ(source.RegistrationCount(), 2u);
    std::weak_ptr<Listener> watch = gone;
    gone.reset();
    EXPECT_TRUE(watch.expired()); // the source does not keep it alive
    // The raise passes over the expired listener and drops its registration, taking the count from
    // 2 to 1, and still reaches the live one.
    source.Raise(nullptr, 7);
    EXPECT_EQ(source.RegistrationCount(), 1u);
    EXPECT_EQ(kept->seen, std::vector<int>{7});

    Source empty;
    empty.Raise(nullptr, 1);
    EXPECT_EQ(empty.RegistrationCount(), 0u);
}

TEST(WeakEventSource, HandlerUnsubscribingItselfRunsOnce)
{
    Source source;
    auto listener = std::make_shared<Listener>();
    listener->source = &source;
    listener->self = &listener;
    source.Subscribe(Source::Handler::Of(listener, &Listener::OnEventOnce));
    source.Raise(nullptr, 1);
    source.Raise(nullptr, 2);
    EXPECT_EQ(listener->seen, std::vector<int>{1});
}

TEST(WeakEventSource, UnknownUnsubscribeAndFreeFunctions)
{
    Source source;
    auto a = std::make_shared<Listener>();
    auto b = std::make_shared<Listener>();
    source.Subscribe(Source::Handler::Of(a, &Listener::OnEvent));
    source.Unsubscribe(Source::Handler::Of(b, &Listener::OnEvent)); // other target
    source.Unsubscribe(Source::Handler::Of(&FreeHandler));          // never subscribed
    EXPECT_EQ(source.RegistrationCount(), 1u);

    // The counter is a global, so it is cleared before use.
    freeCalls = 0;
    source.Subscribe(Source::Handler::Of(&FreeHandler));
    source.Raise(nullptr, 3);
    source.Raise(nullptr, 4);
    EXPECT_EQ(freeCalls, 2); // a handler without target is never dead
    EXPECT_EQ(source.RegistrationCount(), 2u);
}

TEST(WeakEventSource, ThrowingHandlerStopsTheRaise)
{
    Source source;
    auto after = std::make_shared<Listener>();
    // The unary plus turns the captureless lambda into a plain function pointer.
    source.Subscribe(Source::Handler::Of(+[](Source::Sender, const int&) { throw std::runtime_error("x"); }));
    source.Subscribe(Source::Handler::Of(after, &Listener::OnEvent));
    EXPECT_THROW(source.Raise(nullptr, 1), std::runtime_error);
    EXPECT_TRUE(after->seen.empty());
    source.Unsubscribe(Source::Handler::Of(after, &Listener::OnEvent)); // the lock was released
    // A handler that throws stays registered; only the second one was removed.
    EXPECT_EQ(source.RegistrationCount(), 1u);
}

} // namespace
