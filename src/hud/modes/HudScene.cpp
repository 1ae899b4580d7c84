/*
 * Forwards questions about the HUD to its controller and hosts, with harmless answers where
 * possible until they are attached.
 */
#include "hud/modes/HudScene.hpp"

#include <stdexcept>

#include "engine/scene/SceneObject.hpp"

namespace QMX::Hud {

void HudScene::Attach(HUDViewController& controller, Core::ViewHosts hosts)
{
    controller_ = engine::Ref<HUDViewController>(&controller);
    // Replaces the hosts that AttachHosts may have set earlier.
    hosts_.emplace(hosts);
}

HUDViewState HudScene::CurrentHUDViewState() const
{
    // Before Attach the answer is MapView, the same mode the controller starts in.
    return controller_ ? controller_->CurrentHUDViewState() : HUDViewState::MapView;
}

HUDViewBase* HudScene::CurrentActiveHudView() const
{
    return controller_ ? controller_->CurrentActiveHudView() : nullptr;
}

int HudScene::OpenedPopupsCount()
{
    // Counts the direct children of the popup host, so anything placed there counts as an open
    // popup.
    return hosts_ ? static_cast<int>(hosts_->PopupElementsTransform().ChildCount()) : 0;
}

Core::ViewHosts& HudScene::Hosts()
{
    if (!hosts_) throw std::logic_error("The HUD's view hosts were asked for before the HUD was built");
    return *hosts_;
}

} // namespace QMX::Hud
