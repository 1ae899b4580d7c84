// Building Bavaria's regional map, fresh and from its snapshot: the main thread's share (the build call and
// the frames until the loading screen may hide) and the time until the fog and shoulder jobs are done, with
// the pool's work. The ocean's fog (the whole world's border at scale 7) apart.

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <benchmark/benchmark.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/decor/ClimateSystem.hpp"
#include "world/decor/DecorLayers.hpp"
#include "world/decor/DecorLibrary.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/region/RegionalSystemInstaller.hpp"
#include "world/region/RegionalSystemsKit.hpp"
#include "world/region/ResourceSystem.hpp"

namespace {

using namespace QMX;
using namespace QMX::World;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compiled in from the build, so the folder read does not depend on the directory the benchmark is
// started from, as long as that path is absolute.
const fs::path AssetRoot = fs::path(QMX_SOURCE_DIR) / "assets";
constexpr int32_t Bavaria = 1591;

// The data shared by the builds: atlas, texts, production definitions and decoration library.
// Members are initialised in the order they are declared, and later ones take earlier ones (the
// atlas its source, the decor library the climate and the store), so the order must stay.
struct World
{
    FolderWorldDataSource source{AssetRoot};
    Atlas atlas{source};
    engine::AssetStore store{AssetRoot};
    engine::Localization texts;
    // Held by pointer because it can only be made once the texts are loaded, which happens in the
    // constructor's body.
    std::unique_ptr<MapObjects::ProductionDefinitions> definitions;
    ClimateSystem climate{store};
    ClimateAwareDecorLibrary decor{climate, store};
    // Points at a definition that the definitions above hold, so it is valid only as long as they
    // are; null if no chain yields patch definitions.
    const Economy::IProductionChainDefinition* chain = nullptr;
    World()
    {
        atlas.Load(StoragePaths::WorldMetaFileAddress);
        texts.LoadFromAssets(store);
        definitions = std::make_unique<MapObjects::ProductionDefinitions>(store, texts);
        // Takes the first chain, in the container's order, for which the resource system has
        // patches to define.
        for (const auto& [name, c] : definitions->AvailableProductionChains().Definitions())
            if (!ResourceSystem::PatchDefinitions(c.get()).empty()) {
                chain = c.get();
                break;
            }
    }
};

World& Shared()
{
    // Made on the first call and kept until the program ends, so the assets are read once for all
    // benchmarks.
    static World world;
    return world;
}

/// The installer's building and city systems over the production kit's services, made once.
using Systems = Testing::RegionalSystemsKit;

Systems& SharedSystems()
{
    static Systems systems;
    return systems;
}

/// One build of the region in a fresh scene; answers the main thread's time and the total time (ms).
/// With `decorated`, the region gets its ground decoration, which runs once the build is done.
std::pair<double, double> BuildOnce(bool fromSnapshot, const Persistence::RegionSaveModel* snapshot,
                                    Persistence::RegionSaveModel* taken, bool withSystems,
                                    const std::function<void(engine::SceneManager&, Region&)>& decorated = {})
{
    // Fetched before the clock starts, so loading the shared data never counts as part of a build.
    World& w = Shared();
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    Core::DeviceInfo device;
    // The callback answers the highest value below its bound each time, so what is picked through
    // it does not vary between builds.
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    RegionRouteFinder routes{pathfinder};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    // The strategic side as the regional map reads it: its facts and its chain.
    Testing::FakeRegion strategic;
    strategic.Information = w.atlas.Region(Bavaria);
    strategic.Chain = w.chain;
    const AtlasRegion& data = w.atlas.GetRegionData(Bavaria);

    // A job is open while it exists and still holds time tokens. One that is not found counts as
    // closed, so the wait below does not hang on a job that was never begun.
    const auto open = [&](Core::LoadingJobType type) {
        const auto job = loading.FindJob(type);
        return job && job->TimeTokens().TokenCount > 0;
    };
    const auto started = Clock::now();
    double mainMs = 0;
    // Adds the time of one piece of work to the main thread's sum. It wraps the build and later
    // each frame, while the total runs on from the start without a break.
    auto timed = [&](auto&& work) {
        const auto t = Clock::now();
        work();
        mainMs += std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // Set inside the timed build but declared outside it, as the region is still needed for the
    // snapshot, the decoration and the teardown.
    Region* region = nullptr;
    timed([&] {
        RegionTemplateServices services{RoadNetworkServices{pathfinder, console, clipboard, routes, loading},
                                        HiddenAreaServices{nullptr, nullptr, &loading, &console},
                                        ResourceSystemServices{&console, {}},
                                        GroundDecorServices{},
                                        RoadDecorServices{},
                                        {}};
        // The first use makes the shared kit right here, inside the timed work. Run's build before
        // its loop takes that cost, so the measured ones find the kit ready.
        if (withSystems)
            services.AddRegionalSystems = SharedSystems().container.Get<RegionalSystemComposer>().Composer();
        if (decorated) {
            services.Decor.Climate = &w.climate;
            services.Decor.Library = &w.decor;
        }
        region = &RegionTemplate::Build(scene.CreateObject("Region"), services);
        // The snapshot is dereferenced here, so it must not be null when fromSnapshot is set;
        // otherwise it is ignored and may be null.
        if (fromSnapshot)
            region->Initialize(data, strategic, *snapshot);
        else
            region->Initialize(data, strategic);
    });
    // Runs frames until neither the fog nor the roads job is open, but at least two, even if no
    // token is held after the build. The upper bound ends the wait if a token is never given back:
    // 100,000 pauses of 200 µs are at least 20 s.
    for (int i = 0; i < 100000 && (open(Core::LoadingJobType::Fog) || open(Core::LoadingJobType::Roads) || i < 2);
         ++i) {
        timed([&] {
            scenes.Update();
            scheduler.Pump();
        });
        // Leaves time to the pool's threads. The pause is outside the timed work, so it lengthens
        // the total but not the main thread's share; the total can therefore overshoot the end of
        // the jobs by about one pause and one frame.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Read before the snapshot, the decoration and the teardown, so none of them counts.
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (taken) *taken = region->GetSaveSnapshot();
    if (decorated) decorated(scenes, *region);
    // The region goes while the locals its services refer to, such as the pathfinder, the loading
    // system and the console, still exist.
    region->DestroyRegion();
    return {mainMs, totalMs};
}

// Argument 0 is a fresh build and 1 one from the snapshot; 2 and 3 are the same two with the
// regional systems. So 3 gives 3 % 2 == 1, from the snapshot, and 3 >= 2, with systems.
void Run(benchmark::State& state, bool mainThread)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const bool fromSnapshot = state.range(0) % 2 == 1;
    // 2 and 3: with the headquarters and the cities as map objects.
    const bool withSystems = state.range(0) >= 2;
    state.SetLabel(std::string(fromSnapshot ? "DE-BY from snapshot" : "DE-BY fresh") +
                   (withSystems ? ", headquarters and cities" : ""));
    Persistence::RegionSaveModel snapshot;
    // An unmeasured fresh build that supplies the snapshot and absorbs the one-time costs. It uses
    // the same withSystems as the loop, so the snapshot comes from a region with the same systems
    // as the one that loads it.
    BuildOnce(false, nullptr, &snapshot, withSystems);
    for (auto _ : state) {
        const auto [mainMs, totalMs] = BuildOnce(fromSnapshot, &snapshot, nullptr, withSystems);
        // The library expects seconds: 250 ms is passed as 0.25.
        state.SetIterationTime((mainThread ? mainMs : totalMs) / 1000.0);
    }
}

void BM_RegionBuildMainThread(benchmark::State& state)
{
    Run(state, true);
}
void BM_RegionBuildTotal(benchmark::State& state)
{
    Run(state, false);
}
// Manual time is required, because Run reports its own figures through SetIterationTime; by
// default the library would show the whole of BuildOnce, teardown included.
BENCHMARK(BM_RegionBuildMainThread)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegionBuildTotal)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// Bavaria's ground decoration from its start to the last chunk, a few chunks a frame: the worst frame's
/// main-thread time (range 0) or the whole time (range 1), and the decorations placed.
void BM_RegionDecoration(benchmark::State& state)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const bool worstFrame = state.range(0) == 0;
    state.SetLabel(worstFrame ? "DE-BY, worst frame" : "DE-BY, until every chunk is done");
    int64_t placed = 0;
    for (auto _ : state) {
        double worstMs = 0, totalMs = 0;
        // BuildOnce's own times are dropped; only the frames measured in this callback are
        // reported. The null snapshot is allowed because the build is a fresh one.
        BuildOnce(false, nullptr, nullptr, false, [&](engine::SceneManager& scenes, Region& region) {
            auto* decor = region.Object().GetComponentInChildren<GroundDecorSystem>(true);
            // The bare region places no patches, so the wait for them would not end: decorate what stands.
            decor->Initialize(region.Object(), region, Bavaria, region.Bounds(), nullptr);
            // Both conditions must hold, so queues that are empty before the initialisation is
            // over do not end the loop. It gives up after 10,000 frames.
            for (int frame = 0; frame < 10000 && !(decor->IsInitialized() && decor->Scheduler().QueuesSurelyEmpty());
                 ++frame) {
                const auto t = Clock::now();
                scenes.Update();
                scenes.LateUpdate();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
                worstMs = std::max(worstMs, ms);
                totalMs += ms;
            }
            // Counted anew in each iteration, so the counter shows the last one's number and not a
            // sum.
            placed = 0;
            decor->Chunks()->ForEach([&](DecorChunk* chunk) {
                // A chunk may lack a forest, lone growths or both, hence the check before each
                // count.
                if (chunk->Forest()) placed += chunk->Forest()->LayerRenderer().DecorCount();
                if (chunk->LoneGrowths()) placed += chunk->LoneGrowths()->LayerRenderer().DecorCount();
            });
        });
        state.SetIterationTime((worstFrame ? worstMs : totalMs) / 1000.0);
    }
    state.counters["decorations"] = static_cast<double>(placed);
}
BENCHMARK(BM_RegionDecoration)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OceanFogMesh(benchmark::State& state)
{
    World& w = Shared();
    std::vector<Core::Coord> ring = w.atlas.WorldBorder().AllCoordinates();
    // Repeats the first point at the end to close the ring: A, B, C becomes A, B, C, A. The vector
    // is a copy, so the atlas's border is unchanged.
    ring.push_back(ring.front());
    const Core::Geometry polygon = Core::Geometry::MakePolygon(ring);
    // Simplified once outside the loop and at the same scale as the mesh, so only the building of
    // the mesh is timed.
    const Core::Geometry border = HiddenArea::SimplifyBorder(polygon, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(HiddenArea::BuildMesh(border, 7).Vertices.data());
}
BENCHMARK(BM_OceanFogMesh)->Unit(benchmark::kMillisecond);

} // namespace
