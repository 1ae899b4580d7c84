// The strategic map: building every region's visuals in time slices (the committed 114 regions and a
// synthetic 1,000-region atlas; total and longest slice), and one frame of the map in the software renderer
// at 1280x720 with the globe curvature.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "GridAtlas.hpp"

#include "core/config/GameConfig.hpp"
#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/util/FileCacheProvider.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/AtlasInstaller.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/strategic/StrategicCurvatureHandler.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicServices.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using namespace QMX;

namespace {

// Answers each question with nothing: an empty list, a null chain, no tiers. Callers that look for
// a chain therefore find none and no exception is thrown.
class NoChains final : public Economy::IProductionChainLibrary
{
public:
    const std::vector<const Economy::IProductionChainDefinition*>& AvailableProductionChains() const override
    {
        return none_;
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
    std::vector<int32_t> GetProductionChainTierForProduct(const std::string&) const override { return {}; }

private:
    // Handed out by reference, so the empty list has to be a member and not a temporary.
    std::vector<const Economy::IProductionChainDefinition*> none_;
};

/// The map's visuals hold no goods: an empty product library and a factory that is never asked.
class NoProducts final : public Economy::IProductLibrary, public Economy::IProductFactory
{
public:
    const std::map<std::string, const Economy::IProductDefinition*>& AvailableProducts() const override
    {
        return none_;
    }
    // The result is a reference and cannot say "none", so an unknown id, which here means any id,
    // ends in an exception.
    const Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        throw std::out_of_range("no product " + id);
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
    std::unique_ptr<Economy::IProduct> Create(const std::string&, int64_t) override
    {
        // Throws instead of answering null, so a benchmark that unexpectedly starts making goods
        // stops instead of measuring something else.
        throw std::logic_error("the map's visuals make no goods");
    }
    std::unique_ptr<Economy::IProduct> Create(const Economy::IProductDefinition&, int64_t) override
    {
        throw std::logic_error("the map's visuals make no goods");
    }
    std::unique_ptr<Economy::IProduct> Create(const Persistence::ProductSaveModel&) override
    {
        throw std::logic_error("the map's visuals load no goods");
    }

private:
    std::map<std::string, const Economy::IProductDefinition*> none_;
};

/// Running missions have no markers here.
class NoIndicators final : public World::IMissionIndicators
{
public:
    // The caller is owed a reference to an object, so it gets a bare child under the parent; the
    // text and the number are ignored.
    engine::SceneObject& Attach(engine::SceneObject& parent, const std::string&, float) override
    {
        return parent.AddChild("MissionIndicator");
    }
};

/// A level reached grants nothing here.
class NoLevelRewards final : public World::IStrategicRegionLevelProgressionSystem
{
public:
    void OnStrategicRegionLevelUp(int32_t, int32_t) override {}
};

/// The main scene's map over an atlas, as the game builds it, with the services the world requires.
struct MapWorld
{
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    engine::Container container;
    engine::SceneManager scenes;
    // A reference into the scene manager above, so it must be declared after it and is valid only
    // until the scenes are unloaded.
    engine::Scene& scene = scenes.CreateScene("MainScene");
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    NoChains chains;
    NoProducts products;
    MapObjects::ProductionServices production;
    NoIndicators indicators;
    Core::IdentifiableSystem identifiables;
    Economy::GameStatsSystem stats{bus};
    NoLevelRewards levels;
    Core::DeviceInfo device;
    // The same fixed choice for each pick, so the worlds of different iterations do not differ by
    // chance.
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    Core::CameraConfig camera;
    // Empty until the constructor has built the scene; BuildVisuals and the benchmarks reach the
    // world's root and the camera through it.
    World::WorldSceneObjects objects;

    // The order matters: declare the signals, bind the services, install the world, initialise the
    // container, and only then build the scene from it. The atlas and the cache are bound by
    // reference and not owned, so both must outlive this object.
    explicit MapWorld(World::IAtlas& atlas, Core::ICacheProvider* cache = nullptr)
    {
        // Without a cache nothing is bound for the interface, so the same constructor serves the
        // runs with and without one.
        if (cache) container.BindInstance<Core::ICacheProvider>(*cache);
        // The signals are declared before anything is installed, so that a service that subscribes
        // while it is being made finds them.
        bus.Declare<Persistence::LoadSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true);
        // The regions' levels hear experience and unlocks.
        bus.Declare<Economy::ExperienceGrantedSignal>(true);
        bus.Declare<Economy::ProgressChangedEvent>(true);
        // The regions' extractors follow the effects.
        bus.Declare<Economy::OnEffectChangedSignal>(true);
        bus.Declare<Economy::OnLateEffectChangedSignal>(true);
        bus.Declare<Economy::OnEffectSystemLoadedSignal>(true);
        bus.Declare<Core::StartMapViewSignal>(true); // the HUD's, heard by the world
        container.BindInstance<engine::AssetStore>(store);
        container.BindInstance<engine::IFrameClock>(frames); // the clouds drift with it
        container.BindInstance<World::IAtlas>(atlas);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<Economy::IProductionChainLibrary>(chains);
        // One object stands behind both product interfaces.
        container.BindInstance<Economy::IProductLibrary>(products);
        container.BindInstance<Economy::IProductFactory>(products);
        container.BindInstance<MapObjects::ProductionServices>(production);
        container.BindInstance<World::IMissionIndicators>(indicators);
        container.BindInstance(identifiables);
        container.BindInstance<Economy::IGameStatsSystem>(stats);
        container.BindInstance<World::IStrategicRegionLevelProgressionSystem>(levels);
        container.BindInstance(loading);
        container.BindInstance<Core::ICameraConfig>(camera);
        World::WorldInstaller::Install(container);
        World::WorldInstaller::InstallRegionUnlockProgress(container);
        // Comes after the last binding and before the scene, whose objects are built with the
        // container.
        container.Initialize();
        scene.SetContainer(&container);
        scenes.SetActiveScene(scene);
        objects = World::BuildWorldScene(scene, container);
        // One frame is run here, so the work of the scene's first update falls into the set-up and
        // not into the measured part.
        Frame();
    }
    // The regions leave the id registry as they go, so they go before it does.
    ~MapWorld() { scenes.UnloadAll(); }
    // One 16 ms step. Both clocks move by the same amount (16 ms and 0.016 s) and must be changed
    // together, or the scheduler's time and the frames' time drift apart. The scheduler is pumped
    // last, after the scene's updates.
    void Frame()
    {
        clock.Advance(std::chrono::milliseconds(16));
        frames.Advance(0.016);
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
    }
    /// Builds the visuals as the loader does; returns the frames it took.
    int BuildVisuals()
    {
        // The loop runs frames instead of blocking on the task, because this same thread has to
        // pump the scheduler. A task that is complete at once gives a count of 0.
        engine::Task<> t = objects.WorldRoot->InitializeVisualizersAsync(50);
        int count = 0;
        while (!t.IsCompleted()) {
            Frame();
            ++count;
        }
        t.Result();
        return count;
    }
};

// Measures the building of the visuals in a new world for each iteration. The longest slice is the
// maximum over all iterations, while the number of frames is the last iteration's.
void Visualizers(benchmark::State& state, World::IAtlas& atlas, Core::ICacheProvider* cache = nullptr)
{
    double longest = 0;
    int frames = 0;
    // A warm cache is the second start's: the first one filled it.
    if (cache) MapWorld(atlas, cache).BuildVisuals();
    for (auto _ : state) {
        // Making the world, with its container and scene, is set-up and stays out of the time.
        state.PauseTiming();
        auto world = std::make_unique<MapWorld>(atlas, cache);
        state.ResumeTiming();
        frames = world->BuildVisuals();
        // The clock stops before the slice is read and the world destroyed, and it runs again at
        // the end of the body, because the next round begins by pausing it.
        state.PauseTiming();
        longest = std::max(longest, world->objects.WorldRoot->Map->LongestSliceMs());
        world.reset();
        state.ResumeTiming();
    }
    state.counters["regions"] = static_cast<double>(atlas.Regions().size());
    state.counters["longest_slice_ms"] = longest;
    state.counters["frames"] = frames;
}

void BM_InitializeVisualizers_CommittedWorld(benchmark::State& state)
{
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    // The atlas and its store are locals here and live until the measurement returns, which the
    // worlds inside it rely on.
    Visualizers(state, atlas);
}
BENCHMARK(BM_InitializeVisualizers_CommittedWorld)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InitializeVisualizers_CommittedWorld_WarmCache(benchmark::State& state)
{
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qmx-bench-overlay-cache";
    // Leftovers of an earlier run that ended early are removed first, so the cache holds just what
    // this run's unmeasured build writes.
    std::filesystem::remove_all(folder);
    Core::FileCacheProvider cache(folder);
    cache.Initialize();
    // With a cache given, Visualizers first builds one throwaway world to fill it; the timed
    // worlds then start from the filled folder.
    Visualizers(state, atlas, &cache);
    // Only reached when the run ends normally, which is why the folder is also cleared at the
    // start.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InitializeVisualizers_CommittedWorld_WarmCache)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InitializeVisualizers_Synthetic1000(benchmark::State& state)
{
    // 40 by 25 cells give the 1,000 regions.
    World::Bench::GridAtlas atlas(40, 25);
    Visualizers(state, atlas);
}
BENCHMARK(BM_InitializeVisualizers_Synthetic1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StrategicMapFrame_Software1280x720(benchmark::State& state)
{
    // Set before the device is created, since SDL reads the hint when its video part starts; the
    // dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    MapWorld world(atlas);
    // The visuals are complete before the loop, so the frames measure updating and drawing only.
    world.BuildVisuals();
    auto device = engine::RenderDevice::CreateOffscreen(1280, 720);
    engine::RenderSystem renderer;
    engine::Transform& camera = world.objects.MainCamera->Transform();
    // Offsets are taken from this starting point and not added up, so the camera stays within a
    // small area however many iterations the library runs.
    const engine::Vec3 start = camera.Position();
    // Drives the drift: x grows for 60 frames and z falls for 30 before each jumps back. Frame 45
    // stands at x + 45 and z - 15, frame 75 at x + 15 and z - 15, so the path repeats every 60
    // frames.
    int frame = 0;
    for (auto _ : state) {
        // The camera drifts, so every frame projects and bends the whole map again.
        camera.SetPosition(
            {start.x + static_cast<float>(frame % 60), start.y, start.z - static_cast<float>(frame % 30)});
        ++frame;
        // Follows the move, so the late update already works with the new camera position when the
        // renderer draws.
        world.Frame();
        renderer.Render(*device);
    }
    // Plain counters, read once after the loop and reported as they are, not divided by time or
    // iterations.
    state.counters["triangles"] = static_cast<double>(renderer.Stats().Triangles);
    state.counters["draw_calls"] = renderer.Stats().DrawCalls;
}
// No fixed number of iterations here: a frame is repeatable without new set-up, so the library
// chooses the count itself.
BENCHMARK(BM_StrategicMapFrame_Software1280x720)->Unit(benchmark::kMillisecond);

/// The same picture with the camera at rest: the projections are reused, what is left is drawing.
void BM_StrategicMapFrame_Software1280x720_CameraAtRest(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    MapWorld world(atlas);
    world.BuildVisuals();
    auto device = engine::RenderDevice::CreateOffscreen(1280, 720);
    engine::RenderSystem renderer;
    for (auto _ : state) {
        // Updates still run with the camera still, so their remaining cost is part of the figure
        // beside the drawing.
        world.Frame();
        renderer.Render(*device);
    }
    state.counters["triangles"] = static_cast<double>(renderer.Stats().Triangles);
}
BENCHMARK(BM_StrategicMapFrame_Software1280x720_CameraAtRest)->Unit(benchmark::kMillisecond);

} // namespace
