#pragma once

/// The HUD's shared slow tick: registered actions run together every half second instead of every frame.

#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Hud {

class HudUpdateSynchronization final : public engine::Component
{
public:
    static constexpr double HudUpdateCooldown = 0.5;
    /// Registrations name an action by its address: the caller keeps the function alive until removed.
    using Action = const std::function<void()>*;

    explicit HudUpdateSynchronization(const engine::IFrameClock& clock) : clock_(clock) {}

    /// Both take effect at the next tick.
    void AddAction(Action action) { actionsToAdd_.push_back(action); }
    void RemoveAction(Action action) { actionsToRemove_.push_back(action); }

    void Update() override;

private:
    const engine::IFrameClock& clock_;
    std::vector<Action> actions_, actionsToAdd_, actionsToRemove_, running_;
    double lastTickTime_ = 0;
};

} // namespace QMX::Hud
