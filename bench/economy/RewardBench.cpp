// Reward boxes as the game makes, queues and saves them:
// - DefaultStash: one greater-order box, its 13-entry pool built afresh (every entry a new reward with its own
//   id) and rolled 5 times; the peer rolls the same 5 picks from one pool built once, so the ratio is the price
//   of the fresh pool per box;
// - StashQueueSave: a late game's queue of 200 order boxes written through the save signal and encoded; the
//   peer encodes the same records already built;
// - StashQueueLoad: the same bytes decoded and rebuilt into the queue; the peer decodes only.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/geometry/extensions/Extensions.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace {

using namespace QMX;
using namespace QMX::Economy;
using Core::CurrencyType;
using Core::DropStashType;

/// The game scene's rewards and boxes over the tests' stand-ins, in a playable region of level 12.
struct Scene : rewardtest::StashKit
{
    Scene()
    {
        Clock.Now = 1000;
        Regions.Active(1);
        Regions.Regions[0].Level = 12;
        for (auto type : {CurrencyType::Lands, CurrencyType::Certificates, CurrencyType::AdTickets})
            Definitions.Add({std::to_string(static_cast<int>(type)), CurrencyScope::Region, type, {}, 0, "🪙"});
    }
    DropStashSystem& Queue() { return System(); }
};

void DefaultStash(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Stashes().CreateDefaultStash(DropStashType::GreaterProductOrderStash, {}));
}
BENCHMARK(DefaultStash);

void DefaultStashPeerPoolBuiltOnce(benchmark::State& state)
{
    Scene scene;
    const auto pool = scene.Stashes().GetGreaterOrderStashRewardPool();
    for (auto _ : state) {
        std::vector<RewardPtr> picked;
        picked.reserve(5);
        for (int i = 0; i < 5; ++i)
            picked.push_back(Core::Extensions::Random(pool, [](const WeightedChanceReward& e) {
                                 return e.PickChanceWeight;
                             }).Reward);
        benchmark::DoNotOptimize(picked);
    }
}
BENCHMARK(DefaultStashPeerPoolBuiltOnce);

constexpr int QueuedBoxes = 200;

void Fill(Scene& scene)
{
    for (int i = 0; i < QueuedBoxes; ++i)
        scene.Queue().GrantDropStash(scene.Stashes().CreateDefaultStash(DropStashType::StandardProductOrderStash, {}),
                                     false);
}

void StashQueueSave(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    size_t bytes = 0;
    for (auto _ : state) {
        Persistence::SaveModel save;
        scene.Bus.Fire(Persistence::SaveSignal{&save});
        bytes = Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(StashQueueSave)->Unit(benchmark::kMicrosecond);

void StashQueueSavePeerEncodeOnly(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    Persistence::SaveModel save;
    scene.Bus.Fire(Persistence::SaveSignal{&save});
    for (auto _ : state)
        benchmark::DoNotOptimize(Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel));
}
BENCHMARK(StashQueueSavePeerEncodeOnly)->Unit(benchmark::kMicrosecond);

void StashQueueLoad(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    Persistence::SaveModel save;
    scene.Bus.Fire(Persistence::SaveSignal{&save});
    const auto bytes = Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel);
    for (auto _ : state) {
        Persistence::SaveModel loaded;
        loaded.DropStashSystemSaveModel = Persistence::Box<Persistence::DropStashSystemSaveModel>(
            Persistence::SaveSerializer::Deserialize<Persistence::DropStashSystemSaveModel>(bytes));
        scene.Bus.Fire(Persistence::LoadSignal{&loaded});
        benchmark::DoNotOptimize(scene.Queue().UnopenedDropStashes().size());
    }
}
BENCHMARK(StashQueueLoad)->Unit(benchmark::kMicrosecond);

void StashQueueLoadPeerDecodeOnly(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    Persistence::SaveModel save;
    scene.Bus.Fire(Persistence::SaveSignal{&save});
    const auto bytes = Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Persistence::SaveSerializer::Deserialize<Persistence::DropStashSystemSaveModel>(bytes));
}
BENCHMARK(StashQueueLoadPeerDecodeOnly)->Unit(benchmark::kMicrosecond);

} // namespace
