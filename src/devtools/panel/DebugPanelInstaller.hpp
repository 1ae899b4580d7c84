#pragma once

/// The debug panel as a HUD feature: its own canvas over the HUD, the bug button that opens and closes it, the
/// panel with its cheat and test blocks bound to buttons, and the developer commands that come with it.

namespace QMX::Hud {
struct HudContext;
}

namespace QMX::DevTools {

struct DebugPanelInstaller
{
    static constexpr int CanvasSortingOrder = 800;
    static void Install(Hud::HudContext& hud);
};

} // namespace QMX::DevTools
