#include "hud/strategic/StrategicViewsInstaller.hpp"

#include "hud/context/HudContext.hpp"
#include "hud/strategic/CurrentRegionDisplay.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "hud/strategic/StrategicViewServices.hpp"

namespace QMX::Hud {

void StrategicRegionViewsInstaller::Install(HudContext& hud)
{
    if (!hud.World) return; // no map, no regions to show
    hud.Made.StrategicViews = &StrategicRegionViews::Build(hud.Scene, hud.Container, hud.World);
}

void CurrentRegionDisplayInstaller::Install(HudContext& hud)
{
    if (!hud.World) return; // no map, no current region
    StrategicViewServices services = StrategicViewServices::From(hud.Container);
    services.World = hud.World;
    CurrentRegionDisplay::Build(*hud.Made.MapView, services, *hud.MapCamera);
}

} // namespace QMX::Hud
