/*
 * Install resolves the container's signal bus and hands it to DeclareSignals, which can also be
 * called alone with a bus already at hand.
 */
#include "hud/actions/PlayerActionsInstaller.hpp"

#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HudSignals.hpp"

namespace QMX::Hud {

void PlayerActionsInstaller::DeclareSignals(engine::SignalBus& bus)
{
    bus.Declare<ProductCollectedSignal>(true);
}

void PlayerActionsInstaller::Install(engine::Container& container)
{
    DeclareSignals(container.Get<engine::SignalBus>());
}

} // namespace QMX::Hud
