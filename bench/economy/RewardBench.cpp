// Reward boxes as the game makes, queues and saves them:
// - DefaultStash: one greater-order box, its 13-entry pool built afresh (every entry a new reward with its own
//   id) and rolled 5 times; the peer rolls the same 5 picks from one pool built once, so the ratio is the price
//   of the fresh pool per box;
// - StashQueueSave: a late game's queue of 200 order boxes written through the save signal and encoded; the
//   peer encodes the same records already built;
// - StashQueueLoad: the same bytes decoded and rebuilt into the queue; the peer decodes only.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewards/RewardInstaller.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeWallet.hpp"

namespace {

using namespace QMX;
using namespace QMX::Economy;
using Core::CurrencyType;
using Core::DropStashType;

using BenchClock = qmxtest::FakeClock;

struct Diamonds final : IPremiumCurrencyGrants
{
    void GrantDiamonds(int32_t, Core::DiamondGrantReason, std::function<void(bool)> done) override { done(true); }
};

struct NoEffects final : IEffectSystem
{
    std::optional<std::vector<EffectPtr>> GetOwnedEffects(std::string_view) const override { return std::nullopt; }
    std::vector<EffectPtr> GetActiveExpirableEffects() const override { return {}; }
    float GetValueForEffect(Core::ApplicableGameProperty, Core::EffectValueType, std::optional<std::string_view>,
                            double) const override
    {
        return 0.1f;
    }
    void RegisterEffect(const EffectPtr&) override {}
    void UnregisterEffect(const IEffect&) override {}
    void UnregisterEffect(std::string_view) override {}
    EffectChangeTimeline GetEffectChangeTimeline(const ApplicableGamePropertySet&, double start, double) const override
    {
        return EffectChangeTimeline(start, {});
    }
};

struct OneRegion final : IWorldRegions
{
    std::optional<int32_t> CurrentRegionId() const override { return 1; }
    std::vector<StrategicRegionInfo> StrategicRegions() const override
    {
        return {{1, Core::RegionState::Playable, 12, "One"}};
    }
};

/// The game scene's rewards and boxes over stand-ins for what is not built yet.
struct Scene
{
    engine::SignalBus bus;
    BenchClock clock;
    qmxtest::FakeWallet balances;
    Diamonds diamonds;
    NoEffects effects;
    OneRegion world;
    CurrencyDefinitions definitions;
    engine::Container container;

    Scene()
    {
        clock.Now = 1000;
        bus.Declare<Persistence::SaveSignal>();
        bus.Declare<Persistence::LoadSignal>();
        for (auto type : {CurrencyType::Money, CurrencyType::BusinessPoints, CurrencyType::Lands,
                          CurrencyType::Certificates, CurrencyType::AdTickets})
            definitions.Add({std::to_string(static_cast<int>(type)), CurrencyScope::Region, type, {}, 0, "🪙"});
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<Core::ITimeSystem>(clock);
        container.BindInstance<ICurrencyManipulation>(balances);
        container.BindInstance<IPremiumCurrencyGrants>(diamonds);
        container.BindInstance<IEffectSystem>(effects);
        container.BindInstance<IWorldRegions>(world);
        container.BindInstance<CurrencyDefinitions>(definitions);
        RewardInstaller::Install(container);
        DropStashSystemInstaller::Install(container);
        container.Initialize();
    }
    DropStashFactory& Stashes() { return container.Get<DropStashFactory>(); }
    DropStashSystem& Queue() { return container.Get<DropStashSystem>(); }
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
        scene.bus.Fire(Persistence::SaveSignal{&save});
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
    scene.bus.Fire(Persistence::SaveSignal{&save});
    for (auto _ : state)
        benchmark::DoNotOptimize(Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel));
}
BENCHMARK(StashQueueSavePeerEncodeOnly)->Unit(benchmark::kMicrosecond);

void StashQueueLoad(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    Persistence::SaveModel save;
    scene.bus.Fire(Persistence::SaveSignal{&save});
    const auto bytes = Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel);
    for (auto _ : state) {
        Persistence::SaveModel loaded;
        loaded.DropStashSystemSaveModel = Persistence::Box<Persistence::DropStashSystemSaveModel>(
            Persistence::SaveSerializer::Deserialize<Persistence::DropStashSystemSaveModel>(bytes));
        scene.bus.Fire(Persistence::LoadSignal{&loaded});
        benchmark::DoNotOptimize(scene.Queue().UnopenedDropStashes().size());
    }
}
BENCHMARK(StashQueueLoad)->Unit(benchmark::kMicrosecond);

void StashQueueLoadPeerDecodeOnly(benchmark::State& state)
{
    Scene scene;
    Fill(scene);
    Persistence::SaveModel save;
    scene.bus.Fire(Persistence::SaveSignal{&save});
    const auto bytes = Persistence::SaveSerializer::Serialize(*save.DropStashSystemSaveModel);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Persistence::SaveSerializer::Deserialize<Persistence::DropStashSystemSaveModel>(bytes));
}
BENCHMARK(StashQueueLoadPeerDecodeOnly)->Unit(benchmark::kMicrosecond);

} // namespace
