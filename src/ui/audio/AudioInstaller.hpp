#pragma once

/// Installs the audio service into a scene's container: the mixer from its asset, the library with every clip,
/// and one AudioSystem bound as IAudioSystem, IAudioEmission and Core::IMinigameAudioSystem, ticking each frame. It
/// needs the engine's AudioEngine, AssetStore, SignalBus and IFrameClock, the audio settings and the map view.

namespace engine {
class Container;
}

namespace QMX::UI {

struct AudioInstaller
{
    static constexpr int TickOrder = 100;
    static void Install(engine::Container& container);
};

} // namespace QMX::UI
