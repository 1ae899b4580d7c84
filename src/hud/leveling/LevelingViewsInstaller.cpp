/*
 * Throws when the emitter has not been made yet, because the build call dereferences it to connect
 * the leveling views with the map view.
 */
#include "hud/leveling/LevelingViewsInstaller.hpp"

#include <stdexcept>

#include "hud/context/HudContext.hpp"
#include "hud/leveling/ExperienceViews.hpp"

namespace QMX::Hud {

void LevelingViewsInstaller::Install(HudContext& hud)
{
    if (!hud.Made.Emitter) throw std::logic_error("The leveling views were installed before the flying icons");
    LevelingViews::Build(*hud.Made.MapView, hud.Container, hud.World, *hud.Made.Emitter, hud.Made.Views.ObjectDetails);
}

} // namespace QMX::Hud
