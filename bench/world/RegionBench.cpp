// Building Bavaria's regional map, fresh and from its snapshot: the main thread's share (the build call and
// the frames until the loading screen may hide) and the time until the fog and shoulder jobs are done, with
// the pool's work. The ocean's fog (the whole world's border at scale 7) apart.

#include <chrono>
#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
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
#include "world/geodata/StorageConstants.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace {

using namespace QMX;
using namespace QMX::World;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path AssetRoot = fs::path(QMX_SOURCE_DIR) / "assets";
constexpr int32_t Bavaria = 1591;

/// The strategic side of the region as the regional map reads it: its facts and its chain.
class BenchStrategic final : public IStrategicRegion
{
public:
    BenchStrategic(const IRegionInformation& info, const Economy::IProductionChainDefinition* chain)
        : info_(info), chain_(chain)
    {}
    [[noreturn]] static void No() { throw std::logic_error("not in this bench"); }
    std::string Id() const override { return "1591"; }
    std::string ObjectName() const override { return Id(); }
    std::string AnalyticalType() const override { return "region"; }
    RegionState State() const override { return RegionState::Playable; }
    const IRegionInformation& Info() const override { return info_; }
    IRegion* ChildRegion() const override { return nullptr; }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return 0; }
    const Economy::IProductionChainDefinition* RegionProductionChain() const override { return chain_; }
    RegionComponentData& Components() const override { No(); }
    RegionLevelingData& LevelInformation() const override { No(); }
    engine::Vec3 Centroid() const override { return {}; }
    const RegionOpeningTracker* OpeningTracker() const override { return nullptr; }
    void UnlockRegion(bool) override {}
    void UnfreezeRegion() override {}
    void FreezeRegion() override {}
    const Persistence::FrozenRegionSaveModel* FrozenRegionData() const override { return nullptr; }
    Persistence::StrategicRegionSaveModel GetSaveSnapshot() const override { return {}; }
    void LoadSignal(const Persistence::StrategicRegionSaveModel&) override {}
    StrategicRegionVisualizer* InitializeVisualizer() override { return nullptr; }

private:
    const IRegionInformation& info_;
    const Economy::IProductionChainDefinition* chain_;
};

struct World
{
    FolderWorldDataSource source{AssetRoot};
    Atlas atlas{source};
    engine::AssetStore store{AssetRoot};
    engine::Localization texts;
    std::unique_ptr<MapObjects::ProductionDefinitions> definitions;
    const Economy::IProductionChainDefinition* chain = nullptr;
    World()
    {
        atlas.Load(StoragePaths::WorldMetaFileAddress);
        texts.LoadFromAssets(store);
        definitions = std::make_unique<MapObjects::ProductionDefinitions>(store, texts);
        for (const auto& [name, c] : definitions->AvailableProductionChains().Definitions())
            if (!ResourceSystem::PatchDefinitions(c.get()).empty()) {
                chain = c.get();
                break;
            }
    }
};

World& Shared()
{
    static World world;
    return world;
}

/// One build of the region in a fresh scene; answers the main thread's time and the total time (ms).
std::pair<double, double> BuildOnce(bool fromSnapshot, const Persistence::RegionSaveModel* snapshot,
                                    Persistence::RegionSaveModel* taken)
{
    World& w = Shared();
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    RegionRouteFinder routes{pathfinder};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    BenchStrategic strategic(*w.atlas.Region(Bavaria), w.chain);
    const AtlasRegion& data = w.atlas.GetRegionData(Bavaria);

    const auto open = [&](Core::LoadingJobType type) {
        const auto job = loading.FindJob(type);
        return job && job->TimeTokens().TokenCount > 0;
    };
    const auto started = Clock::now();
    double mainMs = 0;
    auto timed = [&](auto&& work) {
        const auto t = Clock::now();
        work();
        mainMs += std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    Region* region = nullptr;
    timed([&] {
        RegionTemplateServices services{
            RoadNetworkServices{pathfinder, console, clipboard, routes, loading},
            HiddenAreaServices{nullptr, nullptr, &loading, &console}, ResourceSystemServices{&console, {}},
            [&routes](engine::Vec3 a, engine::Vec3 b) { return routes.GetRouteDistanceKm(a, b); }};
        region = &RegionTemplate::Build(scene.CreateObject("Region"), services);
        if (fromSnapshot)
            region->Initialize(data, strategic, *snapshot);
        else
            region->Initialize(data, strategic);
    });
    for (int i = 0; i < 100000 && (open(Core::LoadingJobType::Fog) || open(Core::LoadingJobType::Roads) || i < 2);
         ++i) {
        timed([&] {
            scenes.Update();
            scheduler.Pump();
        });
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (taken) *taken = region->GetSaveSnapshot();
    region->DestroyRegion();
    return {mainMs, totalMs};
}

void Run(benchmark::State& state, bool mainThread)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const bool fromSnapshot = state.range(0) == 1;
    state.SetLabel(fromSnapshot ? "DE-BY from snapshot" : "DE-BY fresh");
    Persistence::RegionSaveModel snapshot;
    BuildOnce(false, nullptr, &snapshot);
    for (auto _ : state) {
        const auto [mainMs, totalMs] = BuildOnce(fromSnapshot, &snapshot, nullptr);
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
BENCHMARK(BM_RegionBuildMainThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegionBuildTotal)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OceanFogMesh(benchmark::State& state)
{
    World& w = Shared();
    std::vector<Core::Coord> ring = w.atlas.WorldBorder().AllCoordinates();
    ring.push_back(ring.front());
    const Core::Geometry polygon = Core::Geometry::MakePolygon(ring);
    const Core::Geometry border = HiddenArea::SimplifyBorder(polygon, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(HiddenArea::BuildMesh(border, 7).Vertices.data());
}
BENCHMARK(BM_OceanFogMesh)->Unit(benchmark::kMillisecond);

} // namespace
