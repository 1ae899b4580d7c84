#pragma once

/// The HUD's building views: what a building shows on the map beside its plate and in the object details.

namespace QMX::Hud {

struct HudContext;

/// Also shares the buildings' details services (`HudSceneObjects::BuildingViews`) with the features that add
/// tabs to the details.
struct BuildingViewsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
