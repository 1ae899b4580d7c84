#pragma once

/// The HUD's entry into the app shell: the map mode's settings and platform buttons.

namespace QMX::Hud {

struct HudContext;

struct ShellHudInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
