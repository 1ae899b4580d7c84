#pragma once

/// The HUD's strategic views: the regions' views over the strategic map and the current region's display of
/// the map mode.

namespace QMX::Hud {

struct HudContext;

/// The strategic map's region views, on a canvas of their own under the HUD's; with a world only.
struct StrategicRegionViewsInstaller
{
    static void Install(HudContext& hud);
};

/// The current region's name and level in the map mode.
struct CurrentRegionDisplayInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
