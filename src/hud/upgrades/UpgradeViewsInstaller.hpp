#pragma once

/// The HUD's upgrade views: the upgrade marks over the buildings on the map and the buildings' upgrade tab in
/// the object details.

namespace QMX::Hud {

struct HudContext;

/// After the building views, whose details services the upgrade tab shares.
struct UpgradeViewsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
