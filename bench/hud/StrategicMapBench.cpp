// One frame of the strategic map's nameplates over the committed world, headless at 1280x720: every region
// opened and past level 10, so each plate draws its name, stars and extractor output while the camera drifts.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "core/config/GameConfig.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeRegionalMap.hpp"
#include "world/atlas/AtlasInstaller.hpp"
#include "world/camera/CameraController.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicFixture.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using namespace QMX;

namespace {

/// Opened regions without their regional maps: the plates only read the strategic region.
class NoRegionalMaps final : public World::IRegionFactory
{
public:
    // Gives each strategic region its own fake that carries the owner's id, and the caller owns
    // it.
    std::unique_ptr<World::IRegion> CreateFresh(World::IStrategicRegion& owner) override
    {
        return std::make_unique<qmxtest::FakeRegionalMap>(owner.Info().RegionId());
    }
    std::unique_ptr<World::IRegion> CreateFromSnapshot(World::IStrategicRegion& owner,
                                                       const Persistence::RegionSaveModel&) override
    {
        // The saved model is ignored, so a region restored from a snapshot starts out like a fresh
        // one.
        return CreateFresh(owner);
    }
};

// Owns everything one frame of the strategic map needs. Members are built in the order written,
// and later ones hold references to earlier ones: the scheduler to both clocks, the atlas to the
// store, the products to the chains. Moving a member above one it uses would hand it an object
// that does not exist yet.
struct StrategicScreen
{
    engine::UiResources resources;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("MainScene");
    engine::UiSystem ui;
    engine::TweenManager tweens;
    engine::Input input;
    engine::SignalBus bus;
    engine::Container container;
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    World::AssetStoreAtlas atlas{store};
    World::testing::FakeChains chains{120};
    World::testing::FakeProducts products{chains};
    Economy::ProductFactory productFactory{products};
    NoRegionalMaps regionalMaps;
    Core::UIConfig uiConfig;
    World::WorldSceneObjects world;
    Hud::HudSceneObjects hud;
    // Null until the constructor body creates it, after the screen size is set.
    std::unique_ptr<engine::RenderDevice> device;

    // The order matters: bind the shared objects, run the installers, initialize the container,
    // attach it to the scene, and only then build the world and the HUD, which take their services
    // from it. Frames run once before and once after the regions are opened.
    StrategicScreen()
    {
        engine::Screen::SetSize(1280, 720);
        device = engine::RenderDevice::CreateOffscreen(1280, 720);
        atlas.Load(World::StoragePaths::WorldMetaFileAddress);
        bus.Declare<Persistence::LoadSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true);
        container.BindInstance<engine::AssetStore>(store);
        container.BindInstance<World::IAtlas>(atlas);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::TweenManager>(tweens);
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<engine::Input>(input);
        // The toasts, and so the HUD's dialogs, are the scene manager's.
        container.BindInstance<engine::SceneManager>(scenes);
        container.BindInstance<Economy::IProductionChainLibrary>(chains);
        // An opened region keeps its storage of the chain's products.
        container.BindInstance<Economy::IProductLibrary>(products);
        container.BindInstance<Economy::IProductFactory>(productFactory);
        container.BindInstance<World::IRegionFactory>(regionalMaps);
        container.BindInstance<Core::IMapViewUIConfig>(uiConfig);
        World::WorldInstaller::Install(container);
        World::WorldInstaller::InstallRegionUnlockProgress(container);
        Hud::HUDInstaller::InstallBindings(container);
        container.Initialize();
        scene.SetContainer(&container);
        scenes.SetActiveScene(scene);
        world = World::BuildWorldScene(scene, container);
        // The HUD is built with this same camera, so the library is added and told its main camera
        // first.
        world.MainCamera->Object().AddComponent<World::CameraLibrary>().SetMainCamera(world.MainCamera);
        // No effect system or game clock here: no timed statuses.
        std::vector<Hud::HudFeature> features;
        for (const Hud::HudFeature& f : Hud::HudTemplates::Features())
            if (std::string_view(f.Name) != "TimedStatus") features.push_back(f);
        hud = Hud::HudTemplates::Build(scene, container, world.WorldRoot, world.MainCamera, features);
        // Ticks the new world and HUD once before the regions are changed, so the unlocking below
        // acts on objects that have already been through a frame.
        Frame();
        for (World::IStrategicRegion* region : world.WorldRoot->Map->StrategicRegions()) {
            region->UnlockRegion(true);
            // The amount is the total needed to reach level 12 from nothing, and it is added to
            // whatever the region already has. That puts the regions past the level 10 that the
            // plates are meant to show.
            region->LevelInformation().AddExperience(
                World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(12));
        }
        // Lets the plates take up the new levels before anything counts their icons or times a
        // frame.
        Frame();
    }
    // Runs before any member is destroyed. Members go in reverse order, so the container, tweens
    // and UI would otherwise be gone while the scene's objects still existed.
    ~StrategicScreen() { scenes.UnloadAll(); }

    // Advances the time first, then runs the scene, scheduled tasks and tweens, and last lays out
    // and draws, so the picture shows this frame's changes. The device is cleared before drawing
    // because the same target is reused for each frame.
    void Frame()
    {
        const float dt = 1.0f / 60;
        // The manual clock moves by whole milliseconds, a little less than dt: after 60 frames it
        // has gone 960 ms while the frame clock has gone one second.
        clock.Advance(std::chrono::milliseconds(16));
        frames.Advance(dt);
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
        tweens.Update(dt, dt);
        scenes.EndOfFrame();
        ui.Update(dt);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
    }
};

void BM_StrategicMapFrame(benchmark::State& state)
{
    // Has to be set before SDL starts its video part, so that no real display is needed. A driver
    // named in the environment still takes precedence over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    StrategicScreen s;
    engine::Transform& camera = s.world.MainCamera->Transform();
    const engine::Vec3 start = camera.Position();
    int frame = 0;
    int extractors = 0;
    // Each active extraction icon adds one. It is counted once before timing, so the counter
    // describes the starting state and not an average over frames.
    for (Hud::StrategicRegionMapView* plate : s.hud.StrategicViews->Nameplates())
        extractors += plate->regionExtractionUI->Object().ActiveSelf();
    for (auto _ : state) {
        // The camera drifts, so every plate is projected and placed again.
        camera.SetPosition({start.x + static_cast<float>(frame % 60), start.y, start.z});
        ++frame;
        s.Frame();
    }
    state.counters["nameplates"] = static_cast<double>(s.hud.StrategicViews->Nameplates().size());
    state.counters["extractor_icons"] = extractors;
    // Read after the loop, so this is the figure of the last frame drawn.
    state.counters["draw_calls"] = s.ui.Stats().DrawCalls;
}
BENCHMARK(BM_StrategicMapFrame)->Name("StrategicMapFrame")->Unit(benchmark::kMillisecond);

} // namespace
