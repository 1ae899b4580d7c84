/*
 * Puts the task board's panel into a HUD that has a map view: it gathers the services from the
 * container and the HUD, then has the views built under the map's object.
 */
#include "guidance/taskviews/TaskBoardViewsInstaller.hpp"

#include "core/resources/SharedResources.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "guidance/taskviews/TaskBoardAccess.hpp"
#include "guidance/taskviews/TaskBoardViews.hpp"
#include "hud/context/HudContext.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::Guidance {

void TaskBoardViewsInstaller::Install(Hud::HudContext& hud)
{
    // The board's tasks are about the map: a scene without it has no panel.
    if (!hud.Made.MapView) return;
    engine::Container& c = hud.Container;
    // The views keep these addresses and references after Install returns, so the services behind
    // them have to outlive the panel.
    UI::RewardTileServices tiles{&hud.Tweens, &c.Get<UI::IAudioSystem>(), &c.Get<engine::AssetStore>(),
                                 &c.Get<Core::ISharedResources>()};
    TaskViewServices services{c.Get<IPlayerGuidanceSystem>(), hud.Bus, hud.Tweens, c.Get<Economy::IWorldRegions>(),
                              tiles};
    TaskBoardViews::Build(*hud.Made.MapView, services, c.Get<engine::ISettingsStore>());
}

} // namespace QMX::Guidance
