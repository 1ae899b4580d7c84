#pragma once

/// The HUD's garage: its button in the map mode and the window it opens.

namespace QMX::Hud {

struct HudContext;

struct GarageInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
