/*
 * Checks the rules of a SignalBus, which sends a signal to its subscribers by the signal's C++
 * type. A type must be declared on a bus before it is fired or subscribed to; otherwise Fire and
 * Subscribe throw, while TryFire returns false. Delivery behaves as it does for a plain event,
 * including subscription order, nested firing and handlers ended in the middle of a pass. The bus
 * can also list signal types that the compiled code uses but that were not declared on it.
 */
#include "engine/signals/SignalBus.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"

namespace engine {
namespace {

struct MoneyChanged
{
    long long Amount;
};
struct LevelUp
{
    int Level;
};
namespace deep {
// Each type in this namespace is used in one particular way, so that UndeclaredSignals can be
// checked for that kind of use. Declaring one elsewhere does not disturb this, since declarations
// belong to a single bus.
struct NeverDeclared
{};
struct OnlyTried
{};
struct OnlySubscribed
{};
} // namespace deep

// Compiled in, never run: the bus knows from the code alone that these are used.
[[maybe_unused]] void UsesWithoutRunning(SignalBus& bus)
{
    bus.Fire(deep::NeverDeclared{});
    // The only use of OnlyTried in this file. Adding a Fire or Subscribe for it would make the bus
    // report it and break the test that expects it to be left out.
    bus.TryFire(deep::OnlyTried{});
    auto subscription = bus.Subscribe<deep::OnlySubscribed>([](const deep::OnlySubscribed&) {});
}

class SignalBusTest : public ::testing::Test
{
protected:
    SignalBus bus;
    // Captures the log for the length of a test, which lets the warning about an unheard signal be
    // checked.
    ScopedMemorySink log;
};

TEST_F(SignalBusTest, FireRunsHandlersInSubscriptionOrder)
{
    bus.Declare<MoneyChanged>();
    std::vector<std::string> calls;
    auto a =
        bus.Subscribe<MoneyChanged>([&](const MoneyChanged& s) { calls.push_back("a" + std::to_string(s.Amount)); });
    auto b =
        bus.Subscribe<MoneyChanged>([&](const MoneyChanged& s) { calls.push_back("b" + std::to_string(s.Amount)); });
    bus.Fire(MoneyChanged{5});
    EXPECT_EQ(calls, (std::vector<std::string>{"a5", "b5"}));
    EXPECT_EQ(bus.SubscriberCount<MoneyChanged>(), 2u);
}

TEST_F(SignalBusTest, UndeclaredSignalIsAnErrorNamingTheType)
{
    try {
        bus.Fire(deep::NeverDeclared{});
        FAIL() << "no exception";
    } catch (const SignalException& ex) {
        // Looks for the nested namespaces as well as the type name, so the message can tell apart
        // signals that share a short name.
        EXPECT_NE(std::string(ex.what()).find("engine::(anonymous namespace)::deep::NeverDeclared"), std::string::npos)
            << ex.what();
    }
    EXPECT_THROW((void)bus.Subscribe<deep::NeverDeclared>([](const auto&) {}), SignalException);
    // TryFire is the call for signals that may have no owner: it reports false where Fire throws.
    EXPECT_FALSE(bus.TryFire(deep::NeverDeclared{}));
    EXPECT_FALSE(bus.IsDeclared<deep::NeverDeclared>());
}

// Every signal the program's code fires or subscribes to, undeclared, is named before anything runs it; a
// signal only tried may have no owner.
TEST_F(SignalBusTest, UndeclaredSignalsNamesWhatTheCodeUsesAndNobodyDeclared)
{
    // A lambda and not a stored list, because the answer has to be worked out again after the
    // declarations below.
    auto names = [&] { return bus.UndeclaredSignals(); };
    // Matches on part of a name, since the bus reports types together with their namespaces.
    auto has = [](const std::vector<std::string>& list, const std::string& part) {
        for (const std::string& name : list)
            if (name.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(names(), "deep::NeverDeclared"));
    EXPECT_TRUE(has(names(), "deep::OnlySubscribed"));
    EXPECT_FALSE(has(names(), "deep::OnlyTried"));
    // Other tests declare MoneyChanged on their own bus, yet it is still undeclared on this one.
    EXPECT_TRUE(has(names(), "MoneyChanged")) << "fired by the tests above";

    bus.Declare<deep::NeverDeclared>();
    // An optional declaration counts as a declaration: it only concerns the warning for a missing
    // subscriber.
    bus.Declare<deep::OnlySubscribed>(true);
    bus.Declare<MoneyChanged>();
    EXPECT_FALSE(has(names(), "deep::NeverDeclared"));
    EXPECT_FALSE(has(names(), "deep::OnlySubscribed"));
    EXPECT_FALSE(has(names(), "MoneyChanged"));
}

TEST_F(SignalBusTest, DeclaringTwiceIsAnError)
{
    bus.Declare<LevelUp>();
    // The second call differs in its optional flag and is refused all the same, so the first
    // declaration cannot be altered by a later one.
    EXPECT_THROW(bus.Declare<LevelUp>(true), SignalException);
}

TEST_F(SignalBusTest, NoSubscriberWarnsUnlessOptional)
{
    struct Case
    {
        bool optional;
        bool warns;
    } const cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // A new bus for each case, as LevelUp could not be declared a second time on a shared one.
        SignalBus local;
        local.Declare<LevelUp>(c.optional);
        log->Clear();
        local.Fire(LevelUp{3});
        EXPECT_EQ(log->Contains(LogLevel::Warning, "LevelUp"), c.warns) << c.optional;
    }
}

TEST_F(SignalBusTest, ReentrantFireAndUnsubscribeDuringFire)
{
    bus.Declare<LevelUp>();
    bus.Declare<MoneyChanged>();
    std::vector<std::string> calls;
    Subscription late;
    auto a = bus.Subscribe<LevelUp>([&](const LevelUp& s) {
        calls.push_back("a" + std::to_string(s.Level));
        // late is subscribed after this handler, so it is still waiting for its turn when it is
        // ended here and never gets a call.
        late.Unsubscribe();
        bus.Fire(MoneyChanged{s.Level * 10});
        // Only level 1 fires again, which ends the recursion. LevelUp{1} gives a1 and m10, then
        // the nested LevelUp{2} gives a2 and m20, all before the outer Fire returns.
        if (s.Level == 1) bus.Fire(LevelUp{2});
    });
    auto money =
        bus.Subscribe<MoneyChanged>([&](const MoneyChanged& s) { calls.push_back("m" + std::to_string(s.Amount)); });
    late = bus.Subscribe<LevelUp>([&](const LevelUp&) { calls.push_back("late"); });
    bus.Fire(LevelUp{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "m10", "a2", "m20"}));
}

TEST_F(SignalBusTest, SubscriptionOutlivingTheBusIsSafe)
{
    Subscription sub;
    {
        SignalBus local;
        local.Declare<LevelUp>();
        sub = local.Subscribe<LevelUp>([](const LevelUp&) {});
    }
    // The bus cancels its subscriptions when it is destroyed, so a longer-lived owner is left with
    // an inactive object.
    EXPECT_FALSE(sub.Active());
}

TEST_F(SignalBusTest, EndedSubscriptionStopsReceiving)
{
    // Declared optional because the second Fire below has no subscriber left, which is expected
    // here and needs no warning.
    bus.Declare<LevelUp>(true);
    int count = 0;
    {
        auto sub = bus.Subscribe<LevelUp>([&](const LevelUp&) { ++count; });
        bus.Fire(LevelUp{1});
    }
    bus.Fire(LevelUp{2});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bus.SubscriberCount<LevelUp>(), 0u);
}

} // namespace
} // namespace engine
