#include "hud/upgrades/UpgradeViewsInstaller.hpp"

#include <stdexcept>

#include "economy/effects/EffectDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/upgrades/UpgradableMapView.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"

namespace QMX::Hud {

void UpgradeViewsInstaller::Install(HudContext& hud)
{
    UpgradableMapView::Attach(hud.Container);
    if (!hud.Made.BuildingViews)
        throw std::logic_error("The upgrade views were installed before the building views they extend");
    const FeatureViewServices& services = *hud.Made.BuildingViews;
    const auto* scaling = &hud.Container.Get<Economy::EffectLevelScalingLibrary>();
    ObjectDetailsView* details = hud.Made.Views.ObjectDetails;
    details->AddTab(
        ObjectDetailViewTabs::UpgradeTabkey,
        {UpgradeTab::Offers, [&services, scaling, details](engine::SceneObject& o, engine::SceneObject& host) {
             return UpgradeTab::Build(o, host, services, scaling, [details] {
                        details->SwitchTab(ObjectDetailViewTabs::GeneralTabKey);
                    }) != nullptr;
         }});
}

} // namespace QMX::Hud
