/*
 * Registers the audio service with the container, along with the random generator it draws from.
 * The service's factory sets up the mixer, loads the library and hands both to one AudioSystem,
 * which the interface bindings then share.
 */
#include "ui/audio/AudioInstaller.hpp"

#include "core/contracts/MapView.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/settings/AudioSettings.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "ui/audio/AudioSystem.hpp"

namespace QMX::UI {

void AudioInstaller::Install(engine::Container& container)
{
    container.BindSingle<Core::RandomGenerator>(
        [](engine::Resolver&) { return std::make_unique<Core::RandomGenerator>(); });
    container.BindSingle<AudioSystem>([](engine::Resolver& r) {
        engine::AudioEngine& engine = r.Get<engine::AudioEngine>();
        const engine::AssetStore& assets = r.Get<engine::AssetStore>();
        // Has to precede the constructor below, which throws when the mixer lacks one of its
        // snapshots.
        AudioSystem::ConfigureMixer(engine, assets);
        return std::make_unique<AudioSystem>(engine, AudioLibrary::Load(assets), r.Get<engine::SignalBus>(),
                                             r.Get<Core::IAudioSettings>(), r.Get<Core::IMapViewState>(),
                                             r.Get<engine::IFrameClock>(), r.Get<Core::RandomGenerator>());
    });
    // The service subscribes to its signals in its constructor, so one built late would miss a
    // GameReadySignal sent before.
    container.BindSingle<IAudioSystem, AudioSystem>().NonLazy().TickOrder(TickOrder);
    container.BindSingle<IAudioEmission, AudioSystem>();
    container.BindSingle<Core::IMinigameAudioSystem, AudioSystem>();
}

} // namespace QMX::UI
