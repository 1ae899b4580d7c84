#include "hud/modes/HUDInstaller.hpp"

#include <memory>

#include "core/shared/CollectionSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/notifications/HudWindowsInstaller.hpp"
#include "hud/shell/ShellHud.hpp"
#include "hud/vehicles/VehicleViews.hpp"
#include "hud/worldviews/WorldViews.hpp"

namespace QMX::Hud {

namespace {

template <class S> void DeclareOptional(engine::SignalBus& bus)
{
    if (!bus.IsDeclared<S>()) bus.Declare<S>(true);
}

} // namespace

void HUDInstaller::DeclareSignals(engine::SignalBus& bus)
{
    DeclareOptional<MapObjects::TargetSelectionStartedSignal>(bus);
    DeclareOptional<Core::StartMapViewSignal>(bus);
    DeclareOptional<StartConstructionPlacementViewSignal>(bus);
    DeclareOptional<StartConstructionSelectionViewSignal>(bus);
    DeclareOptional<HUDStateChangedSignal>(bus);
    DeclareOptional<HudViewClosingSignal>(bus);
    DeclareOptional<EnableHUDSignal>(bus);
    DeclareOptional<DisableHUDSignal>(bus);
    DeclareOptional<ProductOrderFulfillmentVehicleSelectionStartedSignal>(bus);
    DeclareOptional<Core::StartObjectDetailsViewSignal>(bus);
    DeclareOptional<Core::StartPremiumStoreViewSignal>(bus);
    DeclareOptional<PremiumStoreSelectionChangedSignal>(bus);
    DeclareOptional<Core::EmitCurrencyIconsSignal>(bus);
}

void HUDInstaller::InstallBindings(engine::Container& container)
{
    DeclareSignals(container.Get<engine::SignalBus>());
    container.BindSingle<HudScene>();
    container.BindSingle<IHud, HudScene>();
    container.BindSingle<Core::IViewHosts, HudScene>();
    container.BindSingle<Core::IPopupWindowTracker, HudScene>();
    container.BindSingle<World::IHudState, HudScene::WorldFace>(
        [](engine::Resolver& r) { return std::make_unique<HudScene::WorldFace>(r.Get<HudScene>()); });
    HudWindowsInstaller::InstallBindings(container);
    ShellHud::InstallBindings(container);
    WorldViews::InstallBindings(container);
    VehicleViews::InstallBindings(container);
}

} // namespace QMX::Hud
