/*
 * Connects the strategic views to the HUD: one installer builds the region views and registers
 * their production tab with the object details, the other builds the current region's display.
 * Both do nothing without a world and rely on what earlier installers left in hud.Made.
 */
#include "hud/strategic/StrategicViewsInstaller.hpp"

#include <stdexcept>

#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/strategic/CurrentRegionDisplay.hpp"
#include "hud/strategic/StrategicRegionProductionDetailsView.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "hud/strategic/StrategicViewServices.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

void StrategicRegionViewsInstaller::Install(HudContext& hud)
{
    if (!hud.World) return; // no map, no regions to show
    hud.Made.StrategicViews = &StrategicRegionViews::Build(hud.Scene, hud.Container, hud.World);
    ObjectDetailsView* details = hud.Made.Views.ObjectDetails;
    // Checked only when there is a world, so a HUD without a map needs neither of the two.
    if (!details || !hud.Made.BuildingViews)
        throw std::logic_error("The strategic region views were installed before the details and building views "
                               "whose panels their production tab shows");
    // The building views made their services as building view services.
    const auto& buildings = static_cast<const BuildingViewServices&>(*hud.Made.BuildingViews);
    // The tab keeps a reference to the building services, which must therefore outlive it.
    details->AddTab(ObjectDetailViewTabs::GlobalProductionTabKey,
                    {StrategicRegionProductionDetailsView::Offers,
                     [&buildings](engine::SceneObject& detailed, engine::SceneObject& host) {
                         auto* region = detailed.GetComponent<World::StrategicRegion>();
                         if (!region) return false;
                         StrategicRegionProductionDetailsView::Build(host, *region, buildings);
                         return true;
                     },
                     {}});
    // Captures the details pointer and not `hud`, since the context is a local of
    // HudTemplates::Build and ends with it.
    hud.Made.StrategicViews->SetOpenTab([details](const std::string& tab) { details->SwitchTab(tab); });
}

void CurrentRegionDisplayInstaller::Install(HudContext& hud)
{
    if (!hud.World) return; // no map, no current region
    // A separate set of services from that of the region views, with no cameras, lens or tab
    // opener. MapCamera can be dereferenced below because HudTemplates::Build fills it whenever
    // there is a world.
    StrategicViewServices services = StrategicViewServices::From(hud.Container);
    services.World = hud.World;
    CurrentRegionDisplay::Build(*hud.Made.MapView, services, *hud.MapCamera);
}

} // namespace QMX::Hud
