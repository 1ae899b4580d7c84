/*
 * Wires the effect objects into the container and joins the registry and the factory, which need
 * each other. The factory takes the system in its constructor, and the system gets the factory
 * afterwards through a setter, which breaks the cycle.
 */
#include "economy/effects/EffectSystemInstaller.hpp"

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Economy {

void EffectSystemInstaller::Install(engine::Container& container)
{
    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<OnEffectChangedSignal>(true);
    bus.Declare<OnLateEffectChangedSignal>(true);
    bus.Declare<OnEffectSystemLoadedSignal>(true);
    bus.Declare<MapSpeedModifiedSignal>(true);

    container.BindSingle<EffectDefinitions>(
        [](engine::Resolver& r) { return std::make_unique<EffectDefinitions>(r.Get<engine::AssetStore>()); });
    container.BindSingle<EffectLevelScalingLibrary>([](engine::Resolver& r) {
        return std::make_unique<EffectLevelScalingLibrary>(r.Get<engine::AssetStore>(), r.Get<EffectDefinitions>());
    });

    container
        .BindSingle<EffectSystem>([](engine::Resolver& r) {
            // The two arguments left out take their defaults: the indexed store and the shared
            // random source for the first expiry pass.
            return std::make_unique<EffectSystem>(r.Get<engine::SignalBus>(), r.Get<Core::ITimeSystem>(),
                                                  r.Get<engine::IFrameClock>());
        })
        .NonLazy();
    container.BindSingle<IEffectSystem, EffectSystem>();

    // Must not wait for first use: until this maker has run, the system's factory pointer is null
    // and it has no means to rebuild saved effects.
    container
        .BindSingle<EffectFactory>([](engine::Resolver& r) {
            EffectSystem& system = r.Get<EffectSystem>();
            auto factory = std::make_unique<EffectFactory>(system, r.Get<Core::ITimeSystem>(),
                                                           r.Get<engine::IFrameClock>(), r.Get<EffectDefinitions>());
            // The system rebuilds saved effects through the factory; the two meet here.
            system.SetEffectFactory(*factory);
            return factory;
        })
        .NonLazy();
    container.BindSingle<IEffectFactory, EffectFactory>();
}

} // namespace QMX::Economy
