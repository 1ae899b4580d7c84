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
    // Without the settings the expander forgets its state; without the shared icons or the texts the rows show
    // the effect's own emoji and no description.
    TimedStatusDisplayUI::Build(
        *hud.Made.MapView, c.Get<Economy::IEffectSystem>(), hud.Bus, c.TryGet<engine::ISettingsStore>(),
        TimedStatusServices{c.Get<Core::ITimeSystem>(), c.Get<engine::IFrameClock>(),
                            c.TryGet<Core::ISharedResources>(), c.TryGet<engine::Localization>()});
}

} // namespace QMX::Hud
