// One UpdateBuildingShadow of an extractor's shadow on Bavaria's regional map, the largest committed region:
// snapping to its real roads and testing the place on its real colliders (water, obstacles, buildings, the
// region polygon and the trait areas), at pointers spread over the region.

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
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionTemplate.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/StrategicAssets.hpp"

namespace {

using namespace QMX;
namespace fs = std::filesystem;

// Taken from the source directory set at build time, so the benchmark finds its assets from any
// working directory.
const fs::path AssetRoot = fs::path(QMX_SOURCE_DIR) / "assets";
constexpr int32_t Bavaria = 1591;

/// The built region as the shadow reads it.
struct BuiltRegion final : Hud::IConstructionRegion
{
    // Must be set before the shadow asks for a road point or the region object, since both
    // dereference it unchecked. The region belongs to the scene, not to this struct.
    World::Region* Map = nullptr;
    MapObjects::BuildingSystem* BuildingSystem() const override { return nullptr; }
    const Economy::IProductionChainDefinition* ProductionChain() const override { return nullptr; }
    std::optional<int32_t> RegionId() const override { return Bavaria; }
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 p) const override
    {
        // The road network answers in its own coordinates, which are narrowed to float here. A
        // point is returned in every case, so the shadow never sees an empty result from this
        // region.
        const World::ClosestPiece piece = Map->Roads()->FindClosestPiece(p.x, p.y);
        return engine::Vec2{static_cast<float>(piece.Closest.x), static_cast<float>(piece.Closest.y)};
    }
    engine::SceneObject* RegionObject() const override { return &Map->Object(); }
};

// Loads the atlas and definitions, builds and ticks the region, then places the shadow; only the
// pointer updates are timed. The services are locals declared before the region that is built with
// references to them, so they must keep living until it is destroyed at the end.
void BM_ShadowUpdate(benchmark::State& state)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    World::FolderWorldDataSource source{AssetRoot};
    World::Atlas atlas{source};
    atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    engine::AssetStore store{AssetRoot};
    engine::Localization texts;
    texts.LoadFromAssets(store);
    MapObjects::ProductionDefinitions definitions(store, texts);
    MapObjects::BuildingLibrary library(definitions.Buildings());
    const Economy::IProductionChainDefinition* chain = nullptr;
    // Takes the first production chain that has resource patches, so that the region is built with
    // a chain that has some to place. If none has any, chain stays null and is passed on like
    // that.
    for (const auto& [name, c] : definitions.AvailableProductionChains().Definitions())
        if (!World::ResourceSystem::PatchDefinitions(c.get()).empty()) {
            chain = c.get();
            break;
        }

    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    Core::DeviceInfo device;
    Core::LoadingScreenSystem loading{frames, device, [](int, int max) { return max - 1; }};
    World::RegionRouteFinder routes{pathfinder};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    World::Testing::FakeRegion strategic;
    strategic.Information = atlas.Region(Bavaria);
    strategic.Chain = chain;
    World::RegionTemplateServices services{World::RoadNetworkServices{pathfinder, console, clipboard, routes, loading},
                                           World::HiddenAreaServices{nullptr, nullptr, &loading, &console},
                                           World::ResourceSystemServices{&console, {}},
                                           World::GroundDecorServices{},
                                           World::RoadDecorServices{},
                                           {}};
    World::Region& region = World::RegionTemplate::Build(scene.CreateObject("Region"), services);
    region.Initialize(atlas.GetRegionData(Bavaria), strategic);
    // Gives the region's queued work time to run before the timing starts: 200 rounds of scene
    // update and scheduler pump, each followed by a sleep of at least 200 microseconds, so 40
    // milliseconds or more in all. The sleep leaves time to work on other threads.
    for (int i = 0; i < 100000 && i < 200; ++i) {
        scenes.Update();
        scheduler.Pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    BuiltRegion built;
    built.Map = &region;
    engine::SceneObject& object = scene.CreateObject("ConstructionShadow");
    auto& shadow = object.AddComponent<Hud::ConstructionShadow>(nullptr, built);
    // The definition is dereferenced directly, so the building library must contain this type.
    shadow.Initialize(
        *library.GetBuildingDefinitionOfTypeId("BeetrootExtractor"),
        World::StrategicAssets::LoadMaterialFile(store, "Graphics/Materials/BuildingShadowValidMaterial.json"),
        World::StrategicAssets::LoadMaterialFile(store, "Graphics/Materials/BuildingShadowInvalidMaterial.json"));
    scenes.Update();
    const Core::Envelope b = region.Bounds();
    std::vector<engine::Vec3> pointers;
    // Pointers sit at the centres of a 16 by 16 grid over the bounding box, 256 in all. On a box
    // 320 wide the first column is at 10 and the last at 310, so none lies on the edge. The box is
    // larger than the region's outline, so pointers may also fall outside the region.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            pointers.push_back({static_cast<float>(b.minX + (b.maxX - b.minX) * (i + 0.5) / 16),
                                static_cast<float>(b.minY + (b.maxY - b.minY) * (j + 0.5) / 16), 0});
    std::size_t next = 0, valid = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shadow.UpdateBuildingShadow(pointers[next]));
        // Counts valid results over all timed iterations, not distinct places: past 256 iterations
        // the pointers repeat and are counted again. The number in the label thus grows with the
        // iteration count and is not comparable between runs of different length.
        valid += shadow.IsInValidPosition();
        next = (next + 1) % pointers.size();
    }
    state.SetLabel("DE-BY, " + std::to_string(valid) + " valid places");
    // Torn down by hand while the scheduler, road services and loading screen above still exist.
    // The shadow must not be updated after this, because built still points at the region.
    region.DestroyRegion();
}
BENCHMARK(BM_ShadowUpdate)->Name("ShadowUpdate")->Unit(benchmark::kMicrosecond);

} // namespace
