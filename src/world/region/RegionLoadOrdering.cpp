/*
 * Lets later components wait for one or several parts of a region to load. Each gate shares its
 * state with its waits, which end on completion or are cancelled when the gate is destroyed.
 */
#include "world/region/RegionLoadOrdering.hpp"

#include <vector>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::World {

RegionLoadPartial::RegionLoadPartial() : state_(std::make_shared<State>()) {}

RegionLoadPartial::~RegionLoadPartial()
{
    state_->Destroyed = true;
}

void RegionLoadPartial::NotifyCompleted()
{
    // Set before the event, so a handler that asks Completed() already gets true.
    state_->Completed = true;
    LoadEvent.Invoke();
}

engine::Task<> RegionLoadPartial::WaitUntilLoaded() const
{
    // The wait holds the state, never the gate, so a destroyed region leaves nothing dangling.
    std::shared_ptr<State> state = state_;
    if (state->Completed) co_return;
    engine::Task<> ready = engine::WaitUntil([state] { return state->Completed || state->Destroyed; });
    co_await ready;
    // Completion wins: a gate completed and then destroyed before the next check still counts as
    // loaded.
    if (!state->Completed) throw engine::OperationCanceledException();
}

engine::Task<> RegionLoadOrdering::WaitFor(std::vector<const RegionLoadPartial*> gates)
{
    std::vector<engine::Task<>> waits;
    for (const RegionLoadPartial* gate : gates)
        waits.push_back(gate->WaitUntilLoaded());
    for (engine::Task<>& wait : waits)
        co_await wait;
}

} // namespace QMX::World
