// Start-up load of the committed world and the first load of its largest region.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "world/atlas/Atlas.hpp"
#include "world/geodata/QMXGeoJsonReader.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace {

using namespace QMX::World;
namespace fs = std::filesystem;

// The path comes from a build-time definition, so the benchmarks find the assets from any working
// directory.
const fs::path AssetRoot = fs::path(QMX_SOURCE_DIR) / "assets";

/// The region whose four files are the largest together.
int32_t LargestRegion(const Atlas& atlas, std::string* folder)
{
    // With no region, or only empty files, the result stays 0 and the folder string is left
    // untouched. The atlas must be loaded first, as the regions come from its index.
    int32_t best = 0;
    uintmax_t bestSize = 0;
    for (const auto& [id, region] : atlas.Model().RegionIndex) {
        uintmax_t size = 0;
        for (const auto& entry : fs::directory_iterator(AssetRoot / "WorldData" / region.FolderName))
            size += entry.file_size();
        // The strict comparison keeps the first region met when two have the same total size.
        if (size > bestSize) {
            bestSize = size;
            best = id;
            *folder = region.FolderName;
        }
    }
    return best;
}

// A new atlas is built in every iteration, so no load profits from an earlier one. Its
// construction and destruction are timed too, while the data source is made once outside.
void BM_StartupLoadWorld(benchmark::State& state)
{
    FolderWorldDataSource source(AssetRoot);
    for (auto _ : state) {
        Atlas atlas(source);
        atlas.Load(StoragePaths::WorldMetaFileAddress);
        benchmark::DoNotOptimize(atlas.Regions().data());
    }
}
BENCHMARK(BM_StartupLoadWorld)->Unit(benchmark::kMillisecond);

void BM_FirstLoadOfLargestRegion(benchmark::State& state)
{
    FolderWorldDataSource source(AssetRoot);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    std::string folder;
    // The search through the folders is done before timing starts; the folder name it finds
    // becomes the label of the result.
    const int32_t id = LargestRegion(atlas, &folder);
    state.SetLabel(folder);
    for (auto _ : state) {
        // Clearing the cache makes every iteration a first load; without it, later rounds could be
        // answered from memory. The clearing itself is part of the measured time.
        atlas.ClearCache();
        benchmark::DoNotOptimize(&atlas.GetRegionData(id));
    }
}
BENCHMARK(BM_FirstLoadOfLargestRegion)->Unit(benchmark::kMillisecond);

void BM_RegionByPosition(benchmark::State& state)
{
    FolderWorldDataSource source(AssetRoot);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    // The query point is the biggest city of the last region in the list, fixed before the loop so
    // that only the lookup is timed. The list must not be empty.
    const auto* last = atlas.Regions().back();
    const auto b = last->BiggestCityPosition();
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas.FindRegionByPosition(b.x, b.y));
}
BENCHMARK(BM_RegionByPosition)->Unit(benchmark::kMicrosecond);

// Our reader (simdjson, projecting while it reads) against GEOS's own GeoJSON reader (no projection) on the
// largest roads file.
std::string LargestRoadsText()
{
    FolderWorldDataSource source(AssetRoot);
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    std::string folder;
    LargestRegion(atlas, &folder);
    // The text is returned by value, so it outlives the atlas and the source that were only needed
    // to find it.
    return source.ReadText("WorldData/" + folder + "/roads.json");
}

void BM_ReadRoads_Ours(benchmark::State& state)
{
    // The file is read before the loop, so disk access is not timed.
    const std::string text = LargestRoadsText();
    for (auto _ : state)
        benchmark::DoNotOptimize(QMXGeoJsonReader::ReadGeometry(text, GeometryKind::MultiLineString));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadRoads_Ours)->Unit(benchmark::kMillisecond);

void BM_ReadRoads_GeosGeoJsonReader(benchmark::State& state)
{
    const std::string text = LargestRoadsText();
    for (auto _ : state)
        benchmark::DoNotOptimize(QMX::Core::Geometry::ReadGeoJson(text));
    // Both readers get the same text and report bytes per second over its full size, so their
    // rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadRoads_GeosGeoJsonReader)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
