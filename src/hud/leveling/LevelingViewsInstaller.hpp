#pragma once

/// The HUD's leveling views: the experience bar of the map mode and the region's stars, fed by the flying icons.

namespace QMX::Hud {

struct HudContext;

/// After the flying icons, whose experience icons fly to its bar.
struct LevelingViewsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
