#pragma once

/// What the HUD's scene objects offer the rest of the game: bound by the HUD's installer before the scene
/// exists, answered by the controller and hosts once the HUD template has built them.

#include "core/contracts/ViewHosts.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::Hud {

class HudScene final : public IHud, public Core::IViewHosts, public Core::IPopupWindowTracker
{
public:
    /// The world's tap input only asks whether the map mode shows and whether the mode reads map taps itself.
    struct WorldFace final : World::IHudState
    {
        explicit WorldFace(const HudScene& hud) : Hud(hud) {}
        World::HUDViewState CurrentHUDViewState() const override
        {
            return static_cast<World::HUDViewState>(Hud.CurrentHUDViewState());
        }
        bool ChoosesTargetsOnMap() const override
        {
            const HUDViewState state = Hud.CurrentHUDViewState();
            return state == HUDViewState::TargetSelectionView ||
                   state == HUDViewState::StrategicRegionTargetSelectionView;
        }
        const HudScene& Hud;
    };

    /// Called by the HUD template as soon as its hosts exist, before the views that open dialogs in them.
    void AttachHosts(Core::ViewHosts hosts) { hosts_.emplace(hosts); }
    /// Called by the HUD template; both live as long as the main scene.
    void Attach(HUDViewController& controller, Core::ViewHosts hosts);
    bool IsAttached() const { return controller_ != nullptr; }

    HUDViewState CurrentHUDViewState() const override;
    HUDViewBase* CurrentActiveHudView() const override;

    engine::SceneObject& MainHUDTransform() override { return Hosts().MainHUDTransform(); }
    engine::SceneObject& PointersHostTransform() override { return Hosts().PointersHostTransform(); }
    engine::SceneObject& LeadingArrowsHostTransform() override { return Hosts().LeadingArrowsHostTransform(); }
    engine::SceneObject& GroundViewTransform() override { return Hosts().GroundViewTransform(); }
    engine::SceneObject& PopupElementsTransform() override { return Hosts().PopupElementsTransform(); }
    int OpenedPopupsCount() override;

private:
    Core::ViewHosts& Hosts();

    engine::Ref<HUDViewController> controller_;
    std::optional<Core::ViewHosts> hosts_;
};

} // namespace QMX::Hud
