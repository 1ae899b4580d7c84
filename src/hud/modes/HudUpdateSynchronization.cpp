#include "hud/modes/HudUpdateSynchronization.hpp"

#include <algorithm>

#include "engine/time/Clocks.hpp"

namespace QMX::Hud {

void HudUpdateSynchronization::Update()
{
    const double now = clock_.Time();
    if (now - lastTickTime_ < HudUpdateCooldown) return;
    lastTickTime_ = now;
    actions_.insert(actions_.end(), actionsToAdd_.begin(), actionsToAdd_.end());
    actionsToAdd_.clear();
    for (Action removed : actionsToRemove_) {
        auto it = std::find(actions_.begin(), actions_.end(), removed);
        if (it != actions_.end()) actions_.erase(it);
    }
    actionsToRemove_.clear();
    // A copy: actions may register or remove others while they run, which counts from the next tick.
    running_.assign(actions_.begin(), actions_.end());
    for (Action action : running_)
        if (*action) (*action)();
}

} // namespace QMX::Hud
