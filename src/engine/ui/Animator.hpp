#pragma once
/// A small state machine for UI animations: named bool parameters, states that play for a length (a callback
/// samples each state's normalised time), transitions on a parameter's value, and behaviours told when a state
/// is entered.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"

namespace engine {

class Animator;

struct AnimatorStateInfo
{
    std::string Name;
    float Length = 0; // seconds of one play at the state's speed
};

/// Attached to a state; told when the animator enters it.
class StateMachineBehaviour
{
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) = 0;
};

class Animator final : public Component
{
public:
    struct State
    {
        std::string Name;
        float ClipLength = 0; // seconds at speed 1
        float Speed = 1;
        bool Loop = false;
        /// Called every frame with the time into the state, 0..1 of one play (looping states wrap).
        std::function<void(float normalizedTime)> Sample;
        std::vector<std::shared_ptr<StateMachineBehaviour>> Behaviours;
    };

    /// The first state added is the default one, entered when the animator starts.
    State& AddState(State state);
    /// From a state ("" for any state) to another when the bool parameter has the value.
    void AddTransition(std::string from, std::string to, std::string parameter, bool value);

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;

    const std::string& CurrentState() const { return current_; }
    float NormalizedTime() const;

protected:
    void Start() override;
    void Update() override;

private:
    void Enter(const std::string& name);
    State* Find(const std::string& name);

    struct Transition
    {
        std::string From, To, Parameter;
        bool Value;
    };
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool> bools_;
    std::string current_;
    float time_ = 0;
};

/// Destroys the animator's object once the entered state has played once.
class DestroyOnAnimEnd final : public StateMachineBehaviour
{
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
};

} // namespace engine
