/*
 * Runs a state machine keyed by state name, one step per frame. Update either takes one transition
 * or advances the clock and samples the current state, never both. States are changed through
 * Enter, which sets the name, resets the clock, samples time 0 and then tells the behaviours.
 * While current_ is empty nothing has been entered, and Update does nothing.
 */
#include "engine/ui/Animator.hpp"

#include <cmath>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

Animator::State& Animator::AddState(State state)
{
    // The returned reference points into the vector, so adding another state may invalidate it.
    states_.push_back(std::move(state));
    return states_.back();
}

void Animator::AddTransition(std::string from, std::string to, std::string parameter, bool value)
{
    transitions_.push_back({std::move(from), std::move(to), std::move(parameter), value});
}

bool Animator::GetBool(const std::string& name) const
{
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

Animator::State* Animator::Find(const std::string& name)
{
    for (State& s : states_)
        if (s.Name == name) return &s;
    return nullptr;
}

float Animator::NormalizedTime() const
{
    for (const State& s : states_)
        if (s.Name == current_) {
            // A 2 second clip at speed 2 lasts 1 second; a speed of zero or less gives length 0,
            // which reads as finished.
            const float length = s.Speed > 0 ? s.ClipLength / s.Speed : 0;
            if (length <= 0) return 1;
            const float t = time_ / length;
            return s.Loop ? t - std::floor(t) : std::min(t, 1.0f);
        }
    return 0;
}

void Animator::Enter(const std::string& name)
{
    State* state = Find(name);
    // An unknown name leaves the current state and its clock as they were.
    if (!state) return;
    current_ = name;
    time_ = 0;
    if (state->Sample) state->Sample(0);
    const AnimatorStateInfo info{state->Name, state->Speed > 0 ? state->ClipLength / state->Speed : 0};
    // A behaviour may destroy the object or change states; work on a copy of the list.
    const auto behaviours = state->Behaviours;
    for (const auto& b : behaviours)
        b->OnStateEnter(*this, info);
}

void Animator::Start()
{
    if (current_.empty() && !states_.empty()) Enter(states_.front().Name);
}

void Animator::Update()
{
    if (current_.empty()) return;
    // Transitions are tried in the order they were added and the first match wins. A parameter
    // that was never set reads as false, so it satisfies a transition waiting for false.
    for (const Transition& t : transitions_)
        if ((t.From.empty() || t.From == current_) && t.To != current_ && GetBool(t.Parameter) == t.Value) {
            Enter(t.To);
            return;
        }
    time_ += UiSystem::DeltaTime();
    if (State* s = Find(current_); s && s->Sample) s->Sample(NormalizedTime());
}

namespace {
/// Counts the state's length down in UI time, then destroys its object.
class DestroyAfter final : public Component
{
public:
    explicit DestroyAfter(float seconds) : left_(seconds) {}

protected:
    void Update() override
    {
        left_ -= UiSystem::DeltaTime();
        if (left_ <= 0) Object().Destroy();
    }

private:
    float left_;
};
} // namespace

void DestroyOnAnimEnd::OnStateEnter(Animator& animator, const AnimatorStateInfo& state)
{
    // The length already accounts for speed, and the countdown goes on even if the animator moves
    // to another state.
    animator.Object().AddComponent<DestroyAfter>(state.Length);
}

} // namespace engine
