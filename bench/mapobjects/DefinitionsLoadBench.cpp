// Loading and validating the committed designer definitions (shared values, products, patches, recipes, pricing,
// purchase data, buildings, chains, cities, vehicles) and the premium catalog (with its grants, items and reward
// boxes), each against parsing the same files with nlohmann-json alone.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "premium/catalog/PremiumCatalogLoader.hpp"

namespace {

const engine::AssetStore& Store()
{
    static const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    return store;
}

const engine::Localization& Texts()
{
    static const engine::Localization l10n = [] {
        engine::Localization l;
        l.LoadFromAssets(Store());
        return l;
    }();
    return l10n;
}

/// The peers: the files read and parsed once each round, nothing resolved or checked.
void ParseOnly(benchmark::State& state, const std::vector<std::string>& files)
{
    const auto& store = Store();
    for (auto _ : state) {
        size_t keys = 0;
        for (const auto& path : files)
            keys += nlohmann::json::parse(store.ReadText(path)).size();
        benchmark::DoNotOptimize(keys);
    }
    state.counters["files"] = static_cast<double>(files.size());
}

void BM_LoadAndValidateDefinitions(benchmark::State& state)
{
    const auto& store = Store();
    const auto& l10n = Texts();
    int failed = 0;
    for (auto _ : state) {
        QMX::MapObjects::ProductionDefinitions definitions(store, l10n);
        failed = definitions.ValidateMapObjects();
        benchmark::DoNotOptimize(definitions.Buildings().Definitions().size());
    }
    state.counters["invalid"] = failed;
}
BENCHMARK(BM_LoadAndValidateDefinitions)->Unit(benchmark::kMillisecond);

// The peer: every file of the same folders read and parsed once, nothing resolved or checked.
void BM_ParseSameFilesOnly(benchmark::State& state)
{
    const auto& store = Store();
    std::vector<std::string> files;
    for (const char* folder : {"Definitions/SharedValues", "Definitions/Products", "Definitions/Recipes",
                               "Definitions/ProductionChains", "Definitions/MapObjects"})
        for (const auto& path : store.List(folder, true, ".json"))
            files.push_back(path);
    ParseOnly(state, files);
}
BENCHMARK(BM_ParseSameFilesOnly)->Unit(benchmark::kMillisecond);

// The premium catalog as the project binds it at start: every asset read, references and texts resolved, every
// authoring rule run.
void BM_LoadAndValidatePremiumCatalog(benchmark::State& state)
{
    const auto& store = Store();
    const auto& l10n = Texts();
    size_t packages = 0;
    for (auto _ : state) {
        const QMX::Premium::PremiumCatalogDefinition catalog =
            QMX::Premium::PremiumCatalogLoader::LoadValidated(store, l10n);
        packages = catalog.PackageMap().size();
        benchmark::DoNotOptimize(packages);
    }
    state.counters["packages"] = static_cast<double>(packages);
}
BENCHMARK(BM_LoadAndValidatePremiumCatalog)->Unit(benchmark::kMillisecond);

// Its peer: the catalog's files parsed once, nothing resolved or checked.
void BM_ParsePremiumCatalogFilesOnly(benchmark::State& state)
{
    const auto& store = Store();
    ParseOnly(state, store.List("Definitions/Premium", true, ".json"));
}
BENCHMARK(BM_ParsePremiumCatalogFilesOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
