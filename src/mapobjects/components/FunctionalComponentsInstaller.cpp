/*
 * Declares the storage buffer's deposit and transfer signals on the bus, then binds a single
 * work-unit factory that is built from the effect and clock services.
 */
#include "mapobjects/components/FunctionalComponentsInstaller.hpp"

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/WorkUnit.hpp"

namespace QMX::MapObjects {

void FunctionalComponentsInstaller::InstallBindings(engine::Container& container)
{
    // The bus is fetched at once, so it has to be bound before this call. The factory's services
    // are looked up only when its lambda runs.
    auto& bus = container.Get<engine::SignalBus>();
    // The upgradable's signals and the processing signal come with those components.
    bus.Declare<StorageBufferDepositSignal>(true);
    bus.Declare<StorageBufferTransferSignal>(true);
    container
        .BindSingle<WorkUnitFactory>([](engine::Resolver& r) {
            return std::make_unique<WorkUnitFactory>(WorkUnitServices{
                &r.Get<Economy::IEffectFactory>(), &r.Get<Economy::IEffectSystem>(), &r.Get<Core::ITimeSystem>()});
        })
        .NonLazy();
}

} // namespace QMX::MapObjects
