/*
 * Ties a scene object to a single HUDViewState: Start applies the current mode, a subscription
 * follows later switches, and OnDestroy ends it.
 */
#pragma once

/// Shows a HUD element only in one mode: the whole object, or only its 2D colliders' taps.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/modes/HudSignals.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Hud {

class IHud;

enum class DeactivationType : int32_t
{
    WholeObject = 0,
    Colliders2D = 1,
};

class HUDStateVisibility final : public engine::Component
{
public:
    HUDStateVisibility(IHud& hud, engine::SignalBus& bus, HUDViewState activeOnState,
                       DeactivationType type = DeactivationType::WholeObject)
        : hud_(hud), bus_(bus), activeOnState_(activeOnState), deactivationType_(type)
    {}

    void Start() override;
    void OnDestroy() override { subscription_ = {}; }

private:
    void Apply(HUDViewState state);

    IHud& hud_;
    engine::SignalBus& bus_;
    HUDViewState activeOnState_;
    DeactivationType deactivationType_;
    // Held as Refs and tested before use, since a collider may be destroyed while the HUD is in
    // another mode.
    std::vector<engine::Ref<engine::Component>> disabledBehaviours_;
    // Its callback captures this, so it must not outlive the component.
    engine::Subscription subscription_;
};

} // namespace QMX::Hud
