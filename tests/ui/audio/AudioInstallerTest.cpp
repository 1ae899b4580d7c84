/*
 * Builds the audio module through a real container and the game's own assets, and checks that it
 * works as a whole. The services are bound first, then the installer is run and the container
 * initialized; one tick has to start the music, and the game-ready signal the ambience and the
 * mixer snapshot.
 */
#include "ui/audio/AudioInstaller.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/MapView.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/di/Container.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "ui/audio/AudioSystem.hpp"

using namespace QMX;
using namespace QMX::UI;

namespace {

// Fixed to the global view, so the snapshot expected below differs from the default one.
struct Strategic final : QMX::Core::IMapViewState
{
    Core::MapViewState CurrentMapViewState() const override { return Core::MapViewState::Global; }
};

TEST(AudioInstaller, TheGameScenesServicePlaysTheGamesOwnSounds)
{
    engine::AudioEngine audio{false};
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::SignalBus bus;
    // The plus sign turns each lambda into a plain function pointer; without it the list would
    // hold five different types.
    for (auto declare : {+[](engine::SignalBus& b) { b.Declare<Core::GameReadySignal>(); },
                         +[](engine::SignalBus& b) { b.Declare<Core::MapViewChanged>(); },
                         +[](engine::SignalBus& b) { b.Declare<QMX::Core::StartObjectDetailsViewSignal>(); },
                         +[](engine::SignalBus& b) { b.Declare<QMX::Core::BuildingSelectionChangedSignal>(); },
                         +[](engine::SignalBus& b) { b.Declare<QMX::Core::MinigameStateChangedSignal>(); }})
        declare(bus);
    engine::MemorySettingsStore store;
    Core::AudioSettings settings{store};
    Strategic world;
    engine::FrameClock clock;

    // Declared after the services it refers to, so it is destroyed before them.
    engine::Container c;
    c.BindInstance<engine::AudioEngine>(audio);
    c.BindInstance<engine::AssetStore>(assets);
    c.BindInstance<engine::SignalBus>(bus);
    c.BindInstance<Core::IAudioSettings>(settings);
    c.BindInstance<QMX::Core::IMapViewState>(world);
    c.BindInstance<engine::IFrameClock>(clock);
    c.Install<AudioInstaller>();
    c.Initialize();
    IAudioEmission& emission = c.Get<IAudioEmission>();
    // The interface and the class must resolve to one object, or sounds would be requested from a
    // second system.
    EXPECT_EQ(&emission, static_cast<IAudioEmission*>(&c.Get<AudioSystem>()));
    // One source for each library member and one for each tap sound.
    EXPECT_EQ(audio.SourceCount(), AudioLibrary::Members().size() + emission.Library().TapBoostCarSFXs.size());

    clock.Advance(1.0 / 60);
    c.Tick();
    EXPECT_TRUE(c.Get<AudioSystem>().IsMusicPlaying());
    bus.Fire(Core::GameReadySignal{});
    EXPECT_EQ(audio.Mixer().CurrentSnapshot(), "GlobalViewVolume");
    EXPECT_TRUE(emission.Library().Ambience1.Source->IsPlaying());
    c.Dispose();
}

} // namespace
