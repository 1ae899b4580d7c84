#pragma once

/// The one HUD controller: holds the eight mode views and switches between them on the HUD signals.

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/context/HudSceneObjects.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/modes/ModeViews.hpp"
#include "hud/modes/ObjectDetailsView.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Hud {

/// The read side of the HUD.
class IHud
{
public:
    virtual ~IHud() = default;
    virtual HUDViewState CurrentHUDViewState() const = 0;
    virtual HUDViewBase* CurrentActiveHudView() const = 0;
};

class HUDViewController final : public engine::Component, public IHud
{
public:
    using Views = HudModeViews;

    HUDViewController(engine::SignalBus& bus, Views views);

    HUDViewState CurrentHUDViewState() const override { return state_; }
    HUDViewBase* CurrentActiveHudView() const override { return current_.Get(); }

    /// The one way the mode changes: close the current view, open the new one, start it, announce it.
    void GoToState(HUDViewState newState, HUDViewBase& view, const std::function<void()>& viewInitFunc);

    void Start() override;

private:
    void ToMap();
    void ToDetails(const Core::ObjectDetailViewOpenIntent& intent);
    void SetCanvases(bool enable);

    engine::SignalBus& bus_;
    Views views_;
    engine::Ref<HUDViewBase> current_;
    HUDViewState state_ = HUDViewState::MapView;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Hud
