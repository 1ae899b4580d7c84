/*
 * Attaches the map's upgrade views to the container, then registers the upgrade tab with the
 * object details. The tab comes as a key with three callables: whether it is offered, how its body
 * is built, and how its header follows the object shown. They can run long after Install returns,
 * so the services, scaling library, tweens and details view they capture must outlive the tab.
 */
#include "hud/upgrades/UpgradeViewsInstaller.hpp"

#include <stdexcept>

#include "economy/effects/EffectDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/upgrades/UpgradableMapView.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/widgets/Tabs.hpp"

namespace QMX::Hud {

void UpgradeViewsInstaller::Install(HudContext& hud)
{
    UpgradableMapView::Attach(hud.Container);
    // Guards the dereference below, so a wrong installation order ends in an exception. The map
    // views are already attached by then.
    if (!hud.Made.BuildingViews)
        throw std::logic_error("The upgrade views were installed before the building views they extend");
    const FeatureViewServices& services = *hud.Made.BuildingViews;
    const auto* scaling = &hud.Container.Get<Economy::EffectLevelScalingLibrary>();
    ObjectDetailsView* details = hud.Made.Views.ObjectDetails;
    details->AddTab(ObjectDetailViewTabs::UpgradeTabkey,
                    {UpgradeTab::Offers,
                     [&services, scaling, details](engine::SceneObject& o, engine::SceneObject& host) {
                         // The body gets a callback that leads back to the general tab. A null
                         // result from Build is passed on as false.
                         return UpgradeTab::Build(o, host, services, scaling, [details] {
                                    details->SwitchTab(ObjectDetailViewTabs::GeneralTabKey);
                                }) != nullptr;
                     },
                     [tweens = &hud.Tweens](engine::SceneObject* detailed, UI::DorVaneTabHeaderUI& header) {
                         // The header's badge follows the upgrade of the object shown.
                         auto* upgradable = detailed ? detailed->GetComponent<MapObjects::Upgradable>() : nullptr;
                         // The search includes inactive children: a badge hidden for an object
                         // without an Upgradable must be found again, or a second one would be
                         // built on the same header.
                         auto* badge = header.Object().GetComponentInChildren<UpgradeStateNotificationUI>(true);
                         if (!badge && upgradable) {
                             badge = &UpgradeStateNotificationUI::Build(header.Object(), tweens, *upgradable);
                             if (engine::Text* label = header.Label())
                                 engine::UiBuilder(label->Object()).Stretch({84, 10, 0, 0});
                         } else if (badge && upgradable) {
                             badge->Initialize(*upgradable);
                         }
                         // Showing an upgradable building and then one without upgrades hides the
                         // badge; going back shows it again. SetActive runs only on such a change.
                         if (badge && badge->Object().ActiveSelf() != (upgradable != nullptr))
                             badge->Object().SetActive(upgradable != nullptr);
                     }});
}

} // namespace QMX::Hud
