/*
 * Switches between the local and the global map view and keeps the button's symbol in step. A
 * press only asks the world for a transition; the symbol follows the view-changed signal, so
 * changes begun elsewhere update it too.
 */
#include "hud/mapbuttons/ViewToggleButton.hpp"

#include "core/shared/SharedSignals.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Text.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Hud {

void ViewToggleButtonViewController::ToggleView()
{
    if (hud_.CurrentHUDViewState() != HUDViewState::MapView) return;
    if (input_ && input_->TouchCount() >= 2) return;
    if (world_.CurrentMapViewState() == Core::MapViewState::Local) {
        world_.TransitionToView(Core::MapViewState::Global);
        return;
    }
    // The way back needs a current region; without one the press does nothing.
    if (world_.CurrentRegion()) world_.TransitionToView(Core::MapViewState::Local);
}

void ViewToggleButtonViewController::Start()
{
    ShowSprite();
    onMapViewChanged_ = bus_.Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) {
        // Stopping the running sequence first keeps two of them from scaling the same transform
        // when views change quickly.
        animation_.Kill();
        if (!foreground_) return;
        engine::Transform& t = foreground_->Object().Transform();
        engine::TransformTweens transforms(tweens_);
        animation_ = tweens_.NewSequence();
        engine::Ref<ViewToggleButtonViewController> self(this);
        animation_.Append(transforms.Scale(t, 0.2f, 0.2f).SetEase(engine::Ease::InOutSine))
            .AppendCallback([self] {
                // The swap happens at the smallest scale, 0.2, and reads the view at that moment.
                if (self) self->ShowSprite();
            })
            .Append(transforms.Scale(t, 1.0f, 0.2f).SetEase(engine::Ease::InOutSine));
        animation_.SetId("ViewToggleButton.ToggleAnimation");
    });
}

void ViewToggleButtonViewController::ShowSprite()
{
    if (!foreground_) return;
    const bool local = world_.CurrentMapViewState() == Core::MapViewState::Local;
    // The symbol stands for the view a press leads to.
    foreground_->SetText(local ? GlobalViewForeground : LocalViewForeground);
}

void ViewToggleButtonViewController::OnDestroy()
{
    // Unsubscribing before the kill means no signal can start another animation afterwards.
    onMapViewChanged_ = {};
    animation_.Kill();
}

} // namespace QMX::Hud
