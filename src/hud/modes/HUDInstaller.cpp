/*
 * Fills the container with what the HUD shares with the rest of the game, before the HUD itself is
 * built. InstallBindings declares the signals first, then binds HudScene with its interfaces, and
 * lets the HUD's features add their own bindings. HudScene and the tooltip slot are bound empty
 * here and get their content when the HUD is built.
 */
#include "hud/modes/HUDInstaller.hpp"

#include <memory>

#include "core/shared/CollectionSignals.hpp"
#include "core/time/TimedStatusSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/notifications/HudWindowsInstaller.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "hud/shell/ShellHud.hpp"
#include "hud/vehicles/VehicleViews.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::Hud {

// The true marks a signal whose subscribers are optional, so it can be fired while nobody listens.
void HUDInstaller::DeclareSignals(engine::SignalBus& bus)
{
    bus.Declare<MapObjects::TargetSelectionStartedSignal>(true);
    bus.Declare<Core::StartMapViewSignal>(true);
    bus.Declare<StartConstructionPlacementViewSignal>(true);
    bus.Declare<StartConstructionSelectionViewSignal>(true);
    bus.Declare<HUDStateChangedSignal>(true);
    bus.Declare<HudViewClosingSignal>(true);
    bus.Declare<EnableHUDSignal>(true);
    bus.Declare<DisableHUDSignal>(true);
    bus.Declare<ProductOrderFulfillmentVehicleSelectionStartedSignal>(true);
    bus.Declare<Core::StartObjectDetailsViewSignal>(true);
    bus.Declare<Core::StartPremiumStoreViewSignal>(true);
    bus.Declare<PremiumStoreSelectionChangedSignal>(true);
    // The flying icons' signals.
    Economy::RewardCollectionGUIUtility::DeclareSignals(bus);
}

void HUDInstaller::InstallBindings(engine::Container& container)
{
    // The bus must already be bound, since it is taken from the container at once.
    DeclareSignals(container.Get<engine::SignalBus>());
    container.BindSingle<HudScene>();
    // The interfaces name HudScene as their implementation, so whoever asks for one reaches the
    // object that Attach later fills.
    container.BindSingle<IHud, HudScene>();
    container.BindSingle<Core::IViewHosts, HudScene>();
    container.BindSingle<Core::IPopupWindowTracker, HudScene>();
    // Made by a factory because WorldFace wants the HudScene itself; it keeps only a reference and
    // asks again on each call, so HudScene must outlive it.
    container.BindSingle<World::IHudState, HudScene::WorldFace>(
        [](engine::Resolver& r) { return std::make_unique<HudScene::WorldFace>(r.Get<HudScene>()); });
    // The process's analytics queue, where the vehicle cards report purchases.
    if (!container.IsBound<Online::IAnalyticsQueue>())
        container.BindInstance<Online::IAnalyticsQueue>(Online::QmxAnalytics::Queue());
    HudWindowsInstaller::InstallBindings(container);
    // The screen-edge arrows, made under the leading-arrows layer once the HUD has built it.
    LeadingPointerSystem::InstallBindings(container);
    // Filled when the HUD builds its tooltip layer.
    container.BindSingle<UI::TooltipSystemSlot>();
    // The registry of the timed statuses' trackers.
    Core::TimedStatusSystemInstaller::Install(container);
    ShellHud::InstallBindings(container);
    WorldViews::InstallBindings(container);
    VehicleViews::InstallBindings(container);
}

} // namespace QMX::Hud
