/*
 * Exercises a state machine that keeps its state in an owner object and reaches it through a
 * getter and a setter. Each test configures states with permitted triggers and actions, fires
 * triggers or calls Update, and then checks the owner's state and a log of the calls. The log
 * makes the order visible: exit actions, transition observers, entry actions, then completion
 * observers. Configuration can be added to at any point, even while an action is running.
 */
#include "core/util/StateMachine.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"

namespace {

using QMX::Core::ArgumentError;
using QMX::Core::ArgumentNullError;
using QMX::Core::InvalidOperationError;
using QMX::Core::TriggerWithParameters;

enum class S
{
    Idle,
    Building,
    Done,
    Parent,
    Child,
};
enum class T
{
    Start,
    Finish,
    Reset,
    Poke,
    Goto,
};

std::string ToString(S s)
{
    // The names are indexed by the enum value, so they must stay in the order in which the states
    // are declared.
    static const char* names[] = {"Idle", "Building", "Done", "Parent", "Child"};
    return names[static_cast<int>(s)];
}
std::string ToString(T t)
{
    // This table follows the declaration order of the triggers in the same way.
    static const char* names[] = {"Start", "Finish", "Reset", "Poke", "Goto"};
    return names[static_cast<int>(t)];
}

using Machine = QMX::Core::StateMachine<S, T>;

// The owner keeps the state; the machine reads and writes it, and the log shows the order of every action.
struct Owner
{
    S state = S::Idle;
    std::vector<std::string> log;
    // Both functions capture this, so an Owner has to stay where it was built; a copied or moved
    // one would still read and write the state of the first.
    Machine machine{[this] { return state; }, [this](S s) { state = s; }};
    void Note(std::string text) { log.push_back(std::move(text)); }
};

TEST(StateMachine, TransitionRunsExitWriteObserversEntryInOrder)
{
    Owner o;
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building).OnExit([&] { o.Note("exit Idle"); });
    // Logging the state from inside the entry action shows that the new state is already written
    // when entry runs.
    o.machine.Configure(S::Building).OnEntry([&] { o.Note("enter Building state=" + ToString(o.state)); });
    o.machine.OnTransitioned([&](const Machine::Transition& t) {
        o.Note("transitioned " + ToString(t.Source) + "->" + ToString(t.Destination) + " by " + ToString(t.Trigger));
    });
    o.machine.Fire(T::Start);
    EXPECT_EQ(o.log, (std::vector<std::string>{"exit Idle", "transitioned Idle->Building by Start",
                                               "enter Building state=Building"}));
    EXPECT_TRUE(o.machine.IsInState(S::Building));
}

TEST(StateMachine, UnhandledAndIgnoredTriggers)
{
    Owner o;
    // An ignored trigger is accepted without any transition, so neither of these actions runs,
    // unlike a reentry.
    o.machine.Configure(S::Idle).Ignore(T::Poke).OnExit([&] { o.Note("exit"); }).OnEntry([&] { o.Note("entry"); });
    o.machine.Fire(T::Poke);
    EXPECT_EQ(o.state, S::Idle);
    EXPECT_TRUE(o.log.empty());
    try {
        o.machine.Fire(T::Finish);
        FAIL();
    } catch (const InvalidOperationError& e) {
        const std::string text = e.what();
        // The message is searched for the state and trigger names instead of being compared whole,
        // which leaves its wording free to change.
        EXPECT_NE(text.find("Idle"), std::string::npos) << text;
        EXPECT_NE(text.find("Finish"), std::string::npos) << text;
    }
}

TEST(StateMachine, TriggerFiredInsideEntryRunsAfterTheCurrentTransition)
{
    Owner o;
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building);
    o.machine.Configure(S::Building)
        .Permit(T::Finish, S::Done)
        .OnEntry([&] {
            o.Note("enter Building, firing Finish");
            // A Fire made during a transition is queued and returns at once, so the state is still
            // Building on the next line. The second entry action and the completion observers
            // finish first; then the queue is worked off before the outer Fire returns.
            o.machine.Fire(T::Finish);
            o.Note("after Fire state=" + ToString(o.state));
        })
        .OnEntry([&] { o.Note("second entry of Building"); });
    o.machine.Configure(S::Done).OnEntry([&] { o.Note("enter Done"); });
    o.machine.OnTransitionCompleted(
        [&](const Machine::Transition& t) { o.Note("completed " + ToString(t.Destination)); });
    o.machine.Fire(T::Start);
    EXPECT_EQ(o.log, (std::vector<std::string>{"enter Building, firing Finish", "after Fire state=Building",
                                               "second entry of Building", "completed Building", "enter Done",
                                               "completed Done"}));
    EXPECT_EQ(o.state, S::Done);
}

TEST(StateMachine, Guards)
{
    struct Case
    {
        // Exactly one guard must hold. Two that hold are ambiguous and throw just as none does,
        // and in both cases the state stays as it was.
        bool first, second;
        S expected;
        bool throws;
    } const cases[] = {
        {true, false, S::Building, false},
        {false, true, S::Done, false},
        {true, true, S::Idle, true},
        {false, false, S::Idle, true},
    };
    for (const auto& c : cases) {
        Owner o;
        o.machine.Configure(S::Idle)
            .PermitIf(
                T::Start, S::Building, [&] { return c.first; }, "first guard")
            .PermitIf(
                T::Start, S::Done, [&] { return c.second; }, "second guard");
        if (!c.throws) {
            o.machine.Fire(T::Start);
            EXPECT_EQ(o.state, c.expected);
            continue;
        }
        try {
            o.machine.Fire(T::Start);
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationError& e) {
            const std::string text = e.what();
            // Among the throwing cases, the first guard is false only where both are, and that
            // error must list the descriptions of both guards in the order of configuration.
            if (!c.first) {
                EXPECT_NE(text.find("first guard, second guard"), std::string::npos) << text;
            }
        }
        EXPECT_EQ(o.state, S::Idle);
    }
}

TEST(StateMachine, EntryFromOnlyForItsTrigger)
{
    for (T trigger : {T::Start, T::Goto}) {
        Owner o;
        o.machine.Configure(S::Idle).Permit(T::Start, S::Building).Permit(T::Goto, S::Building);
        // Entry actions run in the order they were added, and one tied to a trigger is skipped
        // when another trigger led here.
        o.machine.Configure(S::Building).OnEntryFrom(T::Start, [&] { o.Note("from Start"); }).OnEntry([&] {
            o.Note("any");
        });
        o.machine.Fire(trigger);
        const auto expected =
            trigger == T::Start ? std::vector<std::string>{"from Start", "any"} : std::vector<std::string>{"any"};
        EXPECT_EQ(o.log, expected);
    }
}

TEST(StateMachine, ParameterisedTriggers)
{
    Owner o;
    // This records int as the argument type of Goto. The returned handle carries that type, so
    // guards and entry actions can receive the value.
    auto level = o.machine.SetTriggerParameters<int>(T::Goto);
    o.machine.Configure(S::Idle)
        .PermitIf(level, S::Building, std::function<bool(const int&)>([](const int& n) { return n > 2; }), "high")
        .PermitIf(level, S::Done, std::function<bool(const int&)>([](const int& n) { return n <= 2; }), "low");
    o.machine.Configure(S::Building).OnEntryFrom(level, std::function<void(const int&)>([&](const int& n) {
                                                     o.Note("level " + std::to_string(n));
                                                 }));
    // The argument reaches the guards first: 5 > 2 picks Building, and the same value is then
    // handed to the entry action.
    o.machine.Fire(level, 5);
    EXPECT_EQ(o.state, S::Building);
    EXPECT_EQ(o.log, std::vector<std::string>{"level 5"});

    // The argument type of a trigger can be set once; a second registration is refused even with
    // the same type.
    EXPECT_THROW(o.machine.SetTriggerParameters<int>(T::Goto), InvalidOperationError);
    EXPECT_THROW(o.machine.Fire(T::Goto), ArgumentError); // recorded trigger without its argument
    // The handle names the right trigger but carries a string, so the mismatch with the recorded
    // int has to be caught at run time.
    const TriggerWithParameters<T, std::string> wrong(T::Goto);
    EXPECT_THROW(o.machine.Fire(wrong, std::string("x")), ArgumentError);
    try {
        // The cast gives the null a pointer type, which selects the overload taking a pointer.
        o.machine.Fire(static_cast<const TriggerWithParameters<T, int>*>(nullptr), 1);
        FAIL();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "trigger");
    }
}

TEST(StateMachine, PermitIntoSameStateFailsAtConfiguration)
{
    Owner o;
    // A transition into the same state has to be declared with PermitReentry, which runs exit and
    // entry although the state does not change.
    EXPECT_THROW(o.machine.Configure(S::Idle).Permit(T::Start, S::Idle), ArgumentError);
    o.machine.Configure(S::Idle).PermitReentry(T::Reset).OnExit([&] { o.Note("exit"); }).OnEntry([&] {
        o.Note("entry");
    });
    o.machine.Fire(T::Reset);
    EXPECT_EQ(o.log, (std::vector<std::string>{"exit", "entry"}));
}

TEST(StateMachine, UpdateActionsRunForTheCurrentState)
{
    Owner o;
    o.machine.Update(); // nothing configured: nothing happens
    o.machine.Configure(S::Parent).OnUpdate([&] { o.Note("parent update"); });
    o.machine.Configure(S::Child).SubstateOf(S::Parent).OnUpdate([&] { o.Note("child update 1"); }).OnUpdate([&] {
        o.Note("child update 2");
    });
    o.state = S::Child; // a load sets the field directly: no entry or exit runs
    // The parent's update action runs before those of its substate, and the substate's own actions
    // follow in the order they were added.
    o.machine.Update(false, false, nullptr);
    EXPECT_EQ(o.log, (std::vector<std::string>{"parent update", "child update 1", "child update 2"}));
    EXPECT_TRUE(o.machine.IsInState(S::Parent));
    EXPECT_FALSE(o.machine.IsInState(S::Idle));
}

TEST(StateMachine, UpdateActionFiringCompletesBeforeReturning)
{
    Owner o;
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building).OnUpdate([&] {
        // No transition is in progress during an update action, so this Fire is not queued: the
        // state has already changed on the next line.
        o.machine.Fire(T::Start);
        o.Note("after fire " + ToString(o.state));
    });
    o.machine.Update();
    EXPECT_EQ(o.log, std::vector<std::string>{"after fire Building"});
}

// An action that configures more actions of its own state runs on safely; the new ones join the walk.
TEST(StateMachine, ActionsMayAddActionsToTheirOwnState)
{
    Owner o;
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building).OnExit([&] {
        // Adding here extends the list that is being walked. The running action must survive that,
        // since it still uses its captured owner on the next line.
        o.machine.Configure(S::Idle).OnExit([&] { o.Note("added exit"); });
        o.Note("exit");
    });
    o.machine.Configure(S::Building).OnUpdate([&] {
        o.machine.Configure(S::Building).OnUpdate([&] { o.Note("added update"); });
        o.Note("update");
    });
    o.machine.OnTransitioned([&](const Machine::Transition&) {
        o.machine.OnTransitioned([&](const Machine::Transition&) { o.Note("added observer"); });
        o.Note("observer");
    });
    o.machine.Fire(T::Start);
    // Update is called once, because every further call would add one more action.
    o.machine.Update();
    EXPECT_EQ(o.log,
              (std::vector<std::string>{"exit", "added exit", "observer", "added observer", "update", "added update"}));
}

TEST(StateMachine, RepeatedUpdateStopsWhenStableOrAtTheLimit)
{
    Owner o;
    // With true as the first argument, Update repeats until the state stops changing. The first
    // pass moves to Building, which has no update action, so the next pass ends the loop.
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building).OnUpdate([&] { o.machine.Fire(T::Start); });
    o.machine.Update(true, false, nullptr);
    EXPECT_EQ(o.state, S::Building);

    // These two states fire each other on every pass and never settle, so the iteration limit must
    // end the loop. With one switch per pass, even passes go from Building to Idle, which is why
    // the message for the even limit names that switch.
    Owner loop;
    loop.machine.Configure(S::Idle).Permit(T::Start, S::Building).OnUpdate([&] { loop.machine.Fire(T::Start); });
    loop.machine.Configure(S::Building).Permit(T::Reset, S::Idle).OnUpdate([&] { loop.machine.Fire(T::Reset); });
    try {
        loop.machine.Update(true, false, nullptr);
        FAIL();
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "State machine reached 100k iterations in the update. Last switch: Building -> Idle");
    }
}

TEST(StateMachine, OwnerTraceLine)
{
    engine::ScopedMemorySink sink;
    Owner o;
    const std::string owner = "Extractor#1";
    // The name is passed by address; the other tests pass null here when they have no owner to
    // name.
    o.machine.Update(false, false, &owner);
    EXPECT_TRUE(sink->Contains("Extractor#1 | Update in state Idle"));
}

TEST(StateMachine, FailureInsideProcessingKeepsLastWrittenState)
{
    Owner o;
    o.machine.Configure(S::Idle).Permit(T::Start, S::Building);
    // The state is written before entry runs and is not rolled back when the action throws, so the
    // owner stays in Building.
    o.machine.Configure(S::Building).OnEntry([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(o.machine.Fire(T::Start), std::runtime_error);
    EXPECT_EQ(o.state, S::Building);
    // Configuring the state again adds to what it already has, which gives the machine a way out
    // of Building after the failure.
    o.machine.Configure(S::Building).Permit(T::Finish, S::Done);
    o.machine.Fire(T::Finish); // the machine is not stuck in "firing"
    EXPECT_EQ(o.state, S::Done);
}

} // namespace
