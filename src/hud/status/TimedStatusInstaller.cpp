/*
 * Resolves the services that the timed status display needs from the HUD's container and hands
 * them, with the HUD's map view and bus, to the display's Build.
 */
#include "hud/status/TimedStatusInstaller.hpp"

#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/status/TimedStatusDisplayUI.hpp"

namespace QMX::Hud {

void TimedStatusInstaller::Install(HudContext& hud)
{
    engine::Container& c = hud.Container;
    auto& effects = c.Get<Economy::IEffectSystem>();
    auto& time = c.Get<Core::ITimeSystem>();
    auto& frames = c.Get<engine::IFrameClock>();
    // hud.Made.MapView is dereferenced here, so the map view must exist before Install runs.
    TimedStatusDisplayUI::Build(
        *hud.Made.MapView, effects, hud.Bus, &c.Get<engine::ISettingsStore>(),
        TimedStatusServices{time, frames, &c.Get<Core::ISharedResources>(), &c.Get<engine::Localization>()});
}

} // namespace QMX::Hud
