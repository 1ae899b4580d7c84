/*
 * Builds the shell on the HUD's map view, which must already have been made.
 */
#include "hud/shell/ShellHudInstaller.hpp"

#include "hud/context/HudContext.hpp"
#include "hud/shell/ShellHud.hpp"

namespace QMX::Hud {

void ShellHudInstaller::Install(HudContext& hud)
{
    ShellHud::Build(*hud.Made.MapView, hud.Container);
}

} // namespace QMX::Hud
