#pragma once

/// The HUD's order views: the cities' order cards on the map and the side icon of the object details.

namespace QMX::Hud {

struct HudContext;

struct OrderViewsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
