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

/// A region of the synthetic atlas: a square with a jagged edge of 240 points.
class GridRegion final : public World::IRegionInformation
{
public:
    GridRegion(int32_t id, int col, int row, int cols, int rows) : id_(id), name_("R" + std::to_string(id))
    {
        const double size = 40, x0 = 200 + col * size, y0 = 5800 + row * size;
        std::vector<Core::Coord> ring;
        const auto side = [&](double ax, double ay, double bx, double by) {
            for (int i = 0; i < 60; ++i) {
                const double t = i / 60.0;
                // The wobble depends on the place only, so neighbours share their edge.
                const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
                const double w = 0.8 * std::sin(x * 0.9 + y * 1.3);
                ring.push_back({x + (ax == bx ? 0 : 0) + (ay == by ? 0 : w), y + (ay == by ? w : 0)});
            }
        };
        side(x0, y0, x0 + size, y0);
        side(x0 + size, y0, x0 + size, y0 + size);
        side(x0 + size, y0 + size, x0, y0 + size);
        side(x0, y0 + size, x0, y0);
        ring.push_back(ring.front());
        border_ = Core::Geometry::MakePolygon(ring);
        city_ = {x0 + size / 3, y0 + size / 3};
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if ((dr || dc) && col + dc >= 0 && col + dc < cols && row + dr >= 0 && row + dr < rows)
                    neighbours_.push_back((row + dr) * cols + col + dc + 1);
    }
    int32_t RegionId() const override { return id_; }
    const std::string& Country() const override { return name_; }
    Core::Envelope Bounds() const override { return border_.GetEnvelope(); }
    Core::GeometryView Border() const override { return border_; }
    const std::string& BiggestCity() const override { return name_; }
    Core::Coord BiggestCityPosition() const override { return city_; }
    const std::string& RegionName() const override { return name_; }
    const std::vector<int32_t>& ConnectedRegions() const override { return neighbours_; }
    bool Equals(const IRegionInformation* o) const override { return o && o->RegionId() == id_; }
    int32_t GetHashCode() const override { return id_; }
    std::string ToString() const override { return name_; }

private:
    int32_t id_;
    std::string name_;
    Core::Geometry border_;
    Core::Coord city_;
    std::vector<int32_t> neighbours_;
};

class GridAtlas final : public World::IAtlas
{
public:
    GridAtlas(int cols, int rows)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                regions_.push_back(std::make_unique<GridRegion>(r * cols + c + 1, c, r, cols, rows));
                order_.push_back(regions_.back().get());
            }
    }
    const std::vector<const World::IRegionInformation*>& Regions() const override { return order_; }
    const World::IRegionInformation* Region(int32_t id) const override { return order_.at(size_t(id - 1)); }
    const World::AtlasRegion& GetRegionData(int32_t) override { throw std::out_of_range("synthetic"); }
    Core::GeometryView WorldBorder() const override { return {}; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const World::IRegionInformation* FindRegionByPosition(double, double) const override { return nullptr; }

private:
    std::vector<std::unique_ptr<GridRegion>> regions_;
    std::vector<const World::IRegionInformation*> order_;
};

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
    const Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        throw std::out_of_range("no product " + id);
    }
    const Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
    std::unique_ptr<Economy::IProduct> Create(const std::string&, int64_t) override
    {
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
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    Core::CameraConfig camera;
    World::WorldSceneObjects objects;

    explicit MapWorld(World::IAtlas& atlas, Core::ICacheProvider* cache = nullptr)
    {
        if (cache) container.BindInstance<Core::ICacheProvider>(*cache);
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
        container.BindInstance<World::IAtlas>(atlas);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<Economy::IProductionChainLibrary>(chains);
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
        container.Initialize();
        scene.SetContainer(&container);
        scenes.SetActiveScene(scene);
        objects = World::BuildWorldScene(scene, container);
        Frame();
    }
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

void Visualizers(benchmark::State& state, World::IAtlas& atlas, Core::ICacheProvider* cache = nullptr)
{
    double longest = 0;
    int frames = 0;
    // A warm cache is the second start's: the first one filled it.
    if (cache) MapWorld(atlas, cache).BuildVisuals();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<MapWorld>(atlas, cache);
        state.ResumeTiming();
        frames = world->BuildVisuals();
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
    Visualizers(state, atlas);
}
BENCHMARK(BM_InitializeVisualizers_CommittedWorld)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InitializeVisualizers_CommittedWorld_WarmCache(benchmark::State& state)
{
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qmx-bench-overlay-cache";
    std::filesystem::remove_all(folder);
    Core::FileCacheProvider cache(folder);
    cache.Initialize();
    Visualizers(state, atlas, &cache);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InitializeVisualizers_CommittedWorld_WarmCache)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InitializeVisualizers_Synthetic1000(benchmark::State& state)
{
    GridAtlas atlas(40, 25);
    Visualizers(state, atlas);
}
BENCHMARK(BM_InitializeVisualizers_Synthetic1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StrategicMapFrame_Software1280x720(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    World::AssetStoreAtlas atlas(store);
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    MapWorld world(atlas);
    world.BuildVisuals();
    auto device = engine::RenderDevice::CreateOffscreen(1280, 720);
    engine::RenderSystem renderer;
    engine::Transform& camera = world.objects.MainCamera->Transform();
    const engine::Vec3 start = camera.Position();
    int frame = 0;
    for (auto _ : state) {
        // The camera drifts, so every frame projects and bends the whole map again.
        camera.SetPosition(
            {start.x + static_cast<float>(frame % 60), start.y, start.z - static_cast<float>(frame % 30)});
        ++frame;
        world.Frame();
        renderer.Render(*device);
    }
    state.counters["triangles"] = static_cast<double>(renderer.Stats().Triangles);
    state.counters["draw_calls"] = renderer.Stats().DrawCalls;
}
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
        world.Frame();
        renderer.Render(*device);
    }
    state.counters["triangles"] = static_cast<double>(renderer.Stats().Triangles);
}
BENCHMARK(BM_StrategicMapFrame_Software1280x720_CameraAtRest)->Unit(benchmark::kMillisecond);

} // namespace
