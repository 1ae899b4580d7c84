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
    // Without the settings the expander forgets its state; without the shared icons a row shows the effect's own
    // icon, without the texts no description.
    TimedStatusDisplayUI::Build(
        *hud.Made.MapView, effects, hud.Bus, c.TryGet<engine::ISettingsStore>(),
        TimedStatusServices{time, frames, c.TryGet<Core::ISharedResources>(), c.TryGet<engine::Localization>()});
}

} // namespace QMX::Hud
