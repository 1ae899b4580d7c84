/*
 * Switches an object or its colliders on and off as the HUD mode changes, with Apply doing the
 * work both at the start and on each signal.
 */
#include "hud/modes/HUDStateVisibility.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HUDViewController.hpp"

namespace QMX::Hud {

void HUDStateVisibility::Start()
{
    // The signal only tells of later switches, so the mode already showing is applied by hand
    // first.
    Apply(hud_.CurrentHUDViewState());
    subscription_ =
        bus_.Subscribe<HUDStateChangedSignal>([this](const HUDStateChangedSignal& s) { Apply(s.CurrentState); });
}

void HUDStateVisibility::Apply(HUDViewState state)
{
    const bool inMode = state == activeOnState_;
    if (deactivationType_ == DeactivationType::WholeObject) {
        // The subscription lasts until OnDestroy, so an object switched off here can be switched
        // on again by a later signal.
        Object().SetActive(inMode);
        return;
    }
    if (inMode) {
        for (auto& behaviour : disabledBehaviours_)
            if (behaviour) behaviour->SetEnabled(true);
        // Emptied so that the next leave collects afresh and picks up colliders added since.
        disabledBehaviours_.clear();
        return;
    }
    // Only colliders on active objects are collected, so leaving the mode twice collects them twice.
    for (engine::Collider2D* collider : Object().GetComponentsInChildren<engine::Collider2D>(false))
        disabledBehaviours_.emplace_back(collider);
    for (auto& behaviour : disabledBehaviours_)
        if (behaviour) behaviour->SetEnabled(false);
}

} // namespace QMX::Hud
