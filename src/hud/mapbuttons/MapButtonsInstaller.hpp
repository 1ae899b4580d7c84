#pragma once

/// The HUD's map buttons: the regional map's column (build, headquarters, zoom) and the toggle between the
/// regional and the strategic map; with a world only.

namespace QMX::Hud {

struct HudContext;

/// After the controller, which the toggle asks which mode shows.
struct MapButtonsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
