/*
 * Adds the garage button to the map view, which must already be built.
 */
#include "hud/garage/GarageInstaller.hpp"

#include "hud/context/HudContext.hpp"
#include "hud/garage/WindowManager.hpp"

namespace QMX::Hud {

void GarageInstaller::Install(HudContext& hud)
{
    GarageButtonUI::Build(*hud.Made.MapView, hud.Container);
}

} // namespace QMX::Hud
