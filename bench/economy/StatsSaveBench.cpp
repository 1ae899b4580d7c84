// The statistics save handler on a late-game tree: 50 regions, each with 80 product and 40 vehicle records,
// against the deep copy through the save encoding that the handler used to make.

#include <string>

#include <benchmark/benchmark.h>

#include "core/shared/SharedSignals.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/RootRecords.hpp"

namespace {

using namespace QMX;
namespace P = QMX::Persistence;

constexpr int Regions = 50;
constexpr int Products = 80;
constexpr int Vehicles = 40;

struct LateGame
{
    engine::SignalBus bus;
    Economy::GameStatsSystem stats{bus};

    LateGame()
    {
        bus.Declare<Core::GameReadySignal>();
        stats.Initialize();
        bus.Fire(Core::GameReadySignal{});
        for (int r = 1; r <= Regions; ++r) {
            auto& region = stats.Regional(r);
            for (int p = 0; p < Products; ++p) {
                auto& product = (*region.Products)["Product" + std::to_string(p)];
                product.ProducedAmount = 1000 + p;
                product.CityConsumedAmount = 500 + r;
            }
            for (int v = 0; v < Vehicles; ++v)
                (*region.Vehicles)["T" + std::to_string(v % 9) + "Car" + std::to_string(v)].Purchased = v;
            region.Currencies->LogReceive(Core::CurrencyType::Money, 1e6 * r);
            region.Currencies->LogSpend(Core::CurrencyType::Money, 9e5 * r);
            region.Orders->ClaimedOrdersCountTotal = 300;
            region.Orders->ClaimedOrderByCategory->Set(Core::ProductOrderCategory::Standard, 200);
        }
    }
};

void StatsSave(benchmark::State& state)
{
    LateGame game;
    for (auto _ : state) {
        P::SaveModel save;
        game.stats.OnSaveSignal(P::SaveSignal{&save});
        benchmark::DoNotOptimize(save.Stats.get());
    }
}
BENCHMARK(StatsSave)->Unit(benchmark::kMicrosecond);

// Peer: the same tree copied by encoding it with the save options and decoding the bytes again.
void StatsSaveThroughEncoding(benchmark::State& state)
{
    LateGame game;
    P::SaveModel once;
    game.stats.OnSaveSignal(P::SaveSignal{&once});
    for (auto _ : state) {
        const auto bytes = P::SaveSerializer::Serialize(*once.Stats, P::SaveSerializer::GetSerializerOptions());
        auto copy =
            P::SaveSerializer::Deserialize<P::GameStatsSaveModel>(bytes, P::SaveSerializer::GetSerializerOptions());
        benchmark::DoNotOptimize(copy.Global.get());
    }
}
BENCHMARK(StatsSaveThroughEncoding)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
