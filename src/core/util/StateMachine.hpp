/*
 * Configure fills a table of rules, actions and superstate links per state, and a fired trigger is
 * looked up there, from the current state outwards, until a state supplies a rule whose guards
 * pass. A rule that moves the machine runs exit actions, writes the new state, tells the
 * transition observers, runs entry actions, then tells the completion observers. A trigger fired
 * from inside such a callback waits its turn in queued mode and runs nested in immediate mode.
 * Update is independent of triggers: it runs update actions along the superstate chain and can
 * repeat until the state settles.
 */
#pragma once

/// A finite-state machine over enumerations: permitted (optionally guarded) transitions, ignored triggers,
/// entry, exit and update actions, and triggers with arguments. The state lives with the owner, read and
/// written through two functions, so a load can restore it by setting the owner's field.

#include <any>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/shared/Errors.hpp"
#include "core/util/TextOf.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

// Immediate processes a trigger inside the Fire call even while another is under way. Queued makes
// the nested one wait, so a transition is complete before the next begins.
enum class FiringMode
{
    Immediate = 0,
    Queued = 1,
};

/// A trigger whose firings carry one argument of type TArg.
template <class TTrigger, class TArg> class TriggerWithParameters
{
public:
    explicit TriggerWithParameters(TTrigger trigger) : trigger_(trigger) {}
    TTrigger Trigger() const { return trigger_; }

private:
    TTrigger trigger_;
};

// States and triggers are both map keys here, so they need an ordering as well as equality.
template <class TState, class TTrigger> class StateMachine
{
public:
    using Arguments = std::vector<std::any>;

    // For an internal rule Destination is the state that holds the rule, which can be a superstate
    // of Source, although no move takes place.
    struct Transition
    {
        TState Source;
        TState Destination;
        TTrigger Trigger;
        Arguments Parameters;
        bool IsReentry = false;
    };

    using UnhandledTriggerAction =
        std::function<void(TState state, TTrigger trigger, const std::vector<std::string>& unmetGuards)>;

    class StateConfiguration;

    // The two functions are stored and not called here, so the first read of the state comes with
    // a later query, update or firing.
    StateMachine(std::function<TState()> stateAccessor, std::function<void(TState)> stateMutator,
                 FiringMode mode = FiringMode::Queued)
        : accessor_(std::move(stateAccessor)), mutator_(std::move(stateMutator)), mode_(mode)
    {}

    // A StateConfiguration points at its machine and at a node of states_, so configurations taken
    // earlier would stay tied to the original after a copy. Deleting these also rules out moves.
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    TState State() const { return accessor_(); }

    // A repeated call for the same state adds to its existing rules and actions instead of
    // starting over.
    StateConfiguration Configure(TState state) { return StateConfiguration(*this, Representation(state)); }

    /// Records the argument type of a trigger, so every firing of it is checked.
    template <class TArg> TriggerWithParameters<TTrigger, TArg> SetTriggerParameters(TTrigger trigger)
    {
        // emplace would keep the first type without a word, and the new trigger object would then
        // disagree with the type CheckArguments compares.
        if (triggerParameters_.contains(trigger))
            throw InvalidOperationError("Parameters for the trigger '" + Text(trigger) + "' have already been set.");
        // A type_info lasts until the program ends, so the stored pointer stays valid.
        triggerParameters_.emplace(trigger, &typeid(TArg));
        return TriggerWithParameters<TTrigger, TArg>(trigger);
    }

    void OnTransitioned(std::function<void(const Transition&)> observer)
    {
        transitioned_.push_back(std::move(observer));
    }
    void OnTransitionCompleted(std::function<void(const Transition&)> observer)
    {
        completed_.push_back(std::move(observer));
    }
    // Replaces any earlier action. Once one is set, Process calls it for an unhandled trigger
    // instead of throwing.
    void OnUnhandledTrigger(UnhandledTriggerAction action) { unhandled_ = std::move(action); }

    void Fire(TTrigger trigger) { InternalFire(trigger, {}); }

    // TArg is deduced from both parameters and must agree: a std::string trigger fired with a
    // string literal does not compile, so pass a std::string.
    template <class TArg> void Fire(const TriggerWithParameters<TTrigger, TArg>& trigger, TArg arg)
    {
        Arguments args;
        args.emplace_back(std::move(arg));
        InternalFire(trigger.Trigger(), std::move(args));
    }

    template <class TArg> void Fire(const TriggerWithParameters<TTrigger, TArg>* trigger, TArg arg)
    {
        if (trigger == nullptr) throw ArgumentNullError("trigger");
        Fire(*trigger, std::move(arg));
    }

    /// True in the state itself and in its substates.
    bool IsInState(TState state) const
    {
        // With B a substate of A and A current, the walk starts at A and never looks down, so
        // IsInState(B) is false.
        for (std::optional<TState> s = accessor_(); s; s = SuperstateOf(*s))
            if (*s == state) return true;
        return false;
    }

    /// Runs the current state's update actions (outermost superstate first). With repeatUntilStable it runs
    /// passes until a pass leaves the state unchanged.
    void Update(bool repeatUntilStable = false, bool backwards = false, const std::string* stateOwner = nullptr)
    {
        // The single pass runs forward; backwards matters only when repeating.
        if (!repeatUntilStable) {
            ForwardPass(accessor_(), stateOwner);
            return;
        }
        for (int pass = 1;; ++pass) {
            // The chain to walk is fixed by this read. If an action changes the state, the pass
            // still finishes the old chain, and the next pass starts from the new state.
            const TState before = accessor_();
            if (backwards)
                BackwardPass(before, stateOwner);
            else
                ForwardPass(before, stateOwner);
            const TState after = accessor_();
            // The bound turns states that keep switching to each other into an error instead of an
            // endless loop.
            if (pass > 100001)
                throw InvalidOperationError("State machine reached 100k iterations in the update. Last switch: " +
                                            Text(before) + " -> " + Text(after));
            // Just the two ends of the pass are compared, so a state left and regained within one
            // pass counts as stable.
            if (after == before) return;
        }
    }

private:
    enum class RuleKind
    {
        Transition,
        Reentry,
        Internal,
        Ignore,
    };

    // One of Condition and Plain is set, and Met tries Plain first; calling an empty Condition
    // would throw.
    struct Guard
    {
        std::function<bool(const Arguments&)> Condition;
        std::string Description;
        std::function<bool()> Plain; // in place of Condition for a guard that takes no argument

        bool Met(const Arguments& args) const { return Plain ? Plain() : Condition(args); }
    };

    struct Rule
    {
        RuleKind Kind = RuleKind::Transition;
        // For re-entry, internal and ignore rules this is the state that was being configured.
        TState Destination{};
        std::vector<Guard> Guards;
        std::function<void(const Transition&)> Action; // internal rules only
    };

    struct EntryAction
    {
        // Empty means the action runs whichever trigger led here.
        std::optional<TTrigger> From;
        std::function<void(const Transition&)> Action;
        std::string Description;
        std::function<void()> Plain; // in place of Action for one that needs no transition

        void Run(const Transition& t) const { Plain ? Plain() : Action(t); }
    };

    struct StateRepresentation
    {
        TState State{};
        std::optional<TState> Superstate;
        // Lists: an action may configure more of its own state while it runs, and must not move meanwhile; an
        // empty one takes no memory, and a machine has dozens of them, mostly empty or holding one.
        std::list<std::pair<TTrigger, Rule>> Rules; // in the order configured
        std::list<EntryAction> Entry;
        std::list<std::pair<std::function<void()>, std::string>> Exit;
        std::list<std::pair<std::function<void()>, std::string>> Updates;
    };

public:
    /// The configuration of one state; every call returns it again so calls chain.
    class StateConfiguration
    {
    public:
        StateConfiguration& Permit(TTrigger trigger, TState destination)
        {
            return PermitIf(trigger, destination, {}, {});
        }

        // An empty guard adds none, so the rule holds unconditionally; Permit relies on that.
        // Several rules for one trigger are accepted here, and an overlap shows only on firing,
        // when Process finds two whose guards pass.
        StateConfiguration& PermitIf(TTrigger trigger, TState destination, std::function<bool()> guard,
                                     std::string guardDescription = {})
        {
            CheckNotSelf(trigger, destination);
            Rule rule{RuleKind::Transition, destination, {}, {}};
            if (guard)
                rule.Guards.push_back(
                    {{}, guardDescription.empty() ? "Function" : std::move(guardDescription), std::move(guard)});
            rep_->Rules.emplace_back(trigger, std::move(rule));
            return *this;
        }

        template <class TArg>
        StateConfiguration& PermitIf(const TriggerWithParameters<TTrigger, TArg>& trigger, TState destination,
                                     std::function<bool(const TArg&)> guard, std::string guardDescription = {})
        {
            CheckNotSelf(trigger.Trigger(), destination);
            Rule rule{RuleKind::Transition, destination, {}, {}};
            // The typed guard is wrapped to fetch its value from the firing's argument list, so it
            // shares the signature of Condition whatever TArg is.
            rule.Guards.push_back({[g = std::move(guard)](const Arguments& args) { return g(ArgOf<TArg>(args)); },
                                   guardDescription.empty() ? "Function" : std::move(guardDescription),
                                   {}});
            rep_->Rules.emplace_back(trigger.Trigger(), std::move(rule));
            return *this;
        }

        /// Leaves and re-enters this state on the trigger.
        StateConfiguration& PermitReentry(TTrigger trigger)
        {
            rep_->Rules.emplace_back(trigger, Rule{RuleKind::Reentry, rep_->State, {}, {}});
            return *this;
        }

        /// Runs the action on the trigger without leaving the state.
        StateConfiguration& InternalTransition(TTrigger trigger, std::function<void(const Transition&)> action)
        {
            // Process calls the action without testing it, so it must not be empty.
            rep_->Rules.emplace_back(trigger, Rule{RuleKind::Internal, rep_->State, {}, std::move(action)});
            return *this;
        }

        // Ignoring is a matching rule like the others: it ends the search, so superstates are not
        // asked and the trigger does not count as unhandled.
        StateConfiguration& Ignore(TTrigger trigger)
        {
            rep_->Rules.emplace_back(trigger, Rule{RuleKind::Ignore, rep_->State, {}, {}});
            return *this;
        }

        StateConfiguration& OnEntry(std::function<void()> action, std::string description = {})
        {
            rep_->Entry.push_back({std::nullopt, {}, std::move(description), std::move(action)});
            return *this;
        }

        StateConfiguration& OnEntryFrom(TTrigger trigger, std::function<void()> action, std::string description = {})
        {
            rep_->Entry.push_back({trigger, {}, std::move(description), std::move(action)});
            return *this;
        }

        template <class TArg>
        StateConfiguration& OnEntryFrom(const TriggerWithParameters<TTrigger, TArg>& trigger,
                                        std::function<void(const TArg&)> action, std::string description = {})
        {
            // The argument travels in Transition::Parameters, and From limits the action to this
            // trigger, so ArgOf is not applied to the arguments of another one.
            rep_->Entry.push_back({trigger.Trigger(),
                                   [a = std::move(action)](const Transition& t) { a(ArgOf<TArg>(t.Parameters)); },
                                   std::move(description),
                                   {}});
            return *this;
        }

        StateConfiguration& OnExit(std::function<void()> action, std::string description = {})
        {
            rep_->Exit.emplace_back(std::move(action), std::move(description));
            return *this;
        }

        StateConfiguration& OnUpdate(std::function<void()> action, std::string description = {})
        {
            rep_->Updates.emplace_back(std::move(action), std::move(description));
            return *this;
        }

        // A later call replaces the superstate. The links must not form a loop, because the walks
        // up the chain end only at a state without a superstate.
        StateConfiguration& SubstateOf(TState superstate)
        {
            // Creates the superstate's entry if it has none yet. Map nodes do not move on
            // insertion, so rep_ stays valid.
            machine_->Representation(superstate);
            rep_->Superstate = superstate;
            return *this;
        }

        TState State() const { return rep_->State; }

    private:
        friend class StateMachine;
        StateConfiguration(StateMachine& machine, StateRepresentation& rep) : machine_(&machine), rep_(&rep) {}

        // Includes holds for a state and itself, so a plain transition from a state to itself
        // would skip its exit and entry actions while observers were still told of a move.
        void CheckNotSelf(TTrigger trigger, TState destination) const
        {
            if (destination == rep_->State)
                throw ArgumentError("Trigger '" + Text(trigger) + "' may not move state '" + Text(destination) +
                                        "' to itself: configure a re-entry or ignore it.",
                                    "destinationState");
        }

        StateMachine* machine_;
        StateRepresentation* rep_;
    };

private:
    // A ToString for the type wins, which gives names; otherwise TextOf prints an enumeration as
    // its number.
    template <class V> static std::string Text(const V& value)
    {
        if constexpr (requires { ToString(value); })
            return ToString(value);
        else
            return TextOf(value);
    }

    // Throws when the list is empty or the stored type is not exactly TArg. For triggers with a
    // recorded type, CheckArguments has already refused both cases.
    template <class TArg> static const TArg& ArgOf(const Arguments& args)
    {
        return std::any_cast<const TArg&>(args.at(0));
    }

    // Finds or creates the entry. The reference survives later insertions, which
    // StateConfiguration depends on.
    StateRepresentation& Representation(TState state)
    {
        auto [it, inserted] = states_.try_emplace(state);
        if (inserted) it->second.State = state;
        return it->second;
    }

    // Null for a state that was never configured. Such a state is still a valid current state or
    // destination, just one without rules or actions.
    const StateRepresentation* Find(TState state) const
    {
        auto it = states_.find(state);
        return it == states_.end() ? nullptr : &it->second;
    }

    std::optional<TState> SuperstateOf(TState state) const
    {
        const auto* rep = Find(state);
        return rep ? rep->Superstate : std::nullopt;
    }

    /// Whether `state` is `container` or lies inside it.
    bool Includes(TState container, TState state) const
    {
        for (std::optional<TState> s = state; s; s = SuperstateOf(*s))
            if (*s == container) return true;
        return false;
    }

    // If an entry action fires B while A is processed, B joins the queue and the inner Fire
    // returns at once; the outer loop runs B after A's completion observers.
    void InternalFire(TTrigger trigger, Arguments args)
    {
        if (mode_ == FiringMode::Immediate) {
            Process(trigger, args);
            return;
        }
        queue_.emplace_back(trigger, std::move(args));
        if (firing_) return; // runs after the current trigger, in arrival order
        firing_ = true;
        try {
            while (!queue_.empty()) {
                // The trigger leaves the queue before it is processed, so one that throws is not
                // tried again and callbacks can append freely.
                auto [t, a] = std::move(queue_.front());
                queue_.pop_front();
                Process(t, a);
            }
        } catch (...) {
            // Without this reset, later calls would only queue and nothing would run. Triggers
            // still waiting stay queued and run ahead of the next one fired.
            firing_ = false;
            throw;
        }
        firing_ = false;
    }

    // A trigger without a recorded type passes unchecked. With one, exactly one argument of that
    // very type is required: no conversion is made, so an int does not pass for a long.
    void CheckArguments(TTrigger trigger, const Arguments& args) const
    {
        auto it = triggerParameters_.find(trigger);
        if (it == triggerParameters_.end()) return;
        if (args.size() != 1)
            throw ArgumentError("Trigger '" + Text(trigger) + "' takes 1 argument, " + std::to_string(args.size()) +
                                " given.");
        if (args[0].type() != *it->second)
            throw ArgumentError("Trigger '" + Text(trigger) + "' expects an argument of type " + it->second->name() +
                                " at position 0, got " + args[0].type().name() + ".");
    }

    void Process(TTrigger trigger, const Arguments& args)
    {
        CheckArguments(trigger, args);
        const TState source = accessor_();
        std::vector<std::string> unmet;
        const Rule* found = nullptr;
        // The innermost state with a passing rule wins and hides its superstates' rules. If its
        // guards fail, the search goes on outwards and the failed descriptions gather in unmet.
        for (std::optional<TState> s = source; s && !found; s = SuperstateOf(*s)) {
            const auto* rep = Find(*s);
            if (!rep) continue;
            for (const auto& [on, rule] : rep->Rules) {
                if (!(on == trigger)) continue;
                bool ok = true;
                for (const Guard& g : rule.Guards)
                    if (!g.Met(args)) {
                        ok = false;
                        unmet.push_back(g.Description);
                    }
                if (!ok) continue;
                // Two passing rules in the same state are an error rather than a matter of
                // configuration order, so the rest of the list is examined even after a match.
                if (found)
                    throw InvalidOperationError("Several transitions are permitted from state '" + Text(*s) +
                                                "' for trigger '" + Text(trigger) +
                                                "'; their guards must exclude each other.");
                found = &rule;
            }
        }
        if (!found) {
            if (unhandled_) {
                unhandled_(source, trigger, unmet);
                return;
            }
            std::string message = "No transition from state '" + Text(source) + "' for trigger '" + Text(trigger) + "'";
            if (!unmet.empty()) {
                message += "; unmet guards: ";
                for (size_t i = 0; i < unmet.size(); ++i)
                    message += (i ? ", " : "") + unmet[i];
            }
            throw InvalidOperationError(message + ".");
        }

        // Holds its own copy of the arguments, with the source read before any action ran.
        Transition transition{source, found->Destination, trigger, args, found->Kind == RuleKind::Reentry};
        switch (found->Kind) {
        case RuleKind::Ignore:
            return;
        case RuleKind::Internal:
            found->Action(transition);
            return;
        case RuleKind::Transition:
        case RuleKind::Reentry:
            break;
        }
        // Exit actions still read the old state through the accessor; transition observers and
        // entry actions read the new one.
        Exit(source, transition);
        mutator_(transition.Destination);
        for (auto it = transitioned_.begin(); it != transitioned_.end(); ++it) // an observer may add more
            (*it)(transition);
        Enter(transition.Destination, transition);
        // In immediate mode an entry action may have fired a nested trigger and moved on, so the
        // state is read again and completion observers get the real end state.
        const TState final = accessor_();
        if (!(final == transition.Destination)) mutator_(final);
        Transition completed = transition;
        completed.Destination = final;
        for (auto it = completed_.begin(); it != completed_.end(); ++it)
            (*it)(completed);
    }

    // Runs from the inside out and stops at the first state that also contains the destination.
    // Moving from B to C, both directly inside A, exits B and leaves A untouched.
    void Exit(TState state, const Transition& t)
    {
        const auto* rep = Find(state);
        if (t.IsReentry) {
            if (rep) RunExit(*rep);
            return;
        }
        if (Includes(state, t.Destination)) return;
        if (rep) RunExit(*rep);
        if (auto super = SuperstateOf(state)) Exit(*super, t);
    }

    // The mirror of Exit: it climbs to the first state that already contained the source, then
    // runs entry actions from the outside in. Moving from a substate to its own superstate
    // therefore runs no entry action. A re-entry concerns the one state and skips superstates.
    void Enter(TState state, const Transition& t)
    {
        const auto* rep = Find(state);
        if (t.IsReentry) {
            if (rep) RunEntry(*rep, t);
            return;
        }
        if (Includes(state, t.Source)) return;
        if (auto super = SuperstateOf(state)) Enter(*super, t);
        if (rep) RunEntry(*rep, t);
    }

    static void RunExit(const StateRepresentation& rep)
    {
        for (auto it = rep.Exit.begin(); it != rep.Exit.end(); ++it)
            it->first(); // an action may add more
    }

    static void RunEntry(const StateRepresentation& rep, const Transition& t)
    {
        for (auto it = rep.Entry.begin(); it != rep.Entry.end(); ++it)
            if (!it->From || *it->From == t.Trigger) it->Run(t);
    }

    // Superstates get no owner, so a pass logs one line at most. It comes after the actions and
    // shows the state they left behind.
    void ForwardPass(TState state, const std::string* owner)
    {
        if (auto super = SuperstateOf(state)) ForwardPass(*super, nullptr);
        RunUpdates(state);
        if (owner) engine::Log::Verbose("{StateOwner} | Update in state {CurrentState}", *owner, Text(accessor_()));
    }

    // Innermost state first, with the log line before the actions run.
    void BackwardPass(TState state, const std::string* owner)
    {
        if (owner)
            engine::Log::Verbose("{StateOwner} | Update (backwards) in state {CurrentState}", *owner,
                                 Text(accessor_()));
        RunUpdates(state);
        if (auto super = SuperstateOf(state)) BackwardPass(*super, nullptr);
    }

    void RunUpdates(TState state)
    {
        const auto* rep = Find(state);
        if (!rep) return;
        for (auto it = rep->Updates.begin(); it != rep->Updates.end(); ++it)
            it->first();
    }

    std::function<TState()> accessor_;
    std::function<void(TState)> mutator_;
    FiringMode mode_;
    std::map<TState, StateRepresentation> states_;
    // Filled by SetTriggerParameters and read on every firing.
    std::map<TTrigger, const std::type_info*> triggerParameters_;
    std::list<std::pair<TTrigger, Arguments>> queue_; // no memory while nothing waits
    // True while the outermost queued Fire is draining queue_; nested calls see it and only
    // append.
    bool firing_ = false;
    UnhandledTriggerAction unhandled_;
    std::list<std::function<void(const Transition&)>> transitioned_;
    std::list<std::function<void(const Transition&)>> completed_;
};

} // namespace QMX::Core
