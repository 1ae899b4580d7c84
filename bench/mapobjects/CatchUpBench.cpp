// Catching up a late region after closed time: 200 work units (80 extractors, 80 processors with 10 queued jobs,
// 20 constructions, 20 upgrades) over effects that change every hour, in one pass against 0.5 s frames.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductionSignals.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeWallet.hpp"

namespace {

using namespace QMX::MapObjects;
namespace E = QMX::Economy;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectTargetType;
using QMX::Core::EffectValueType;

struct Product final : E::IProductDefinition
{
    std::string Id, Emoji = "📦";
    explicit Product(std::string id) : Id(std::move(id)) {}
    const std::string& ProductId() const override { return Id; }
    const std::string& Icon() const override { return Emoji; }
    int32_t Tier() const override { return 1; }
    std::string ProductName() const override { return Id; }
};

struct Library final : E::IProductLibrary
{
    // Both products must be declared before byId, which stores their addresses. For the same
    // reason a library has to stay where it was built: a copied map would still point at the
    // products of the first one.
    Product raw{"Raw"}, made{"Made"};
    std::map<std::string, const E::IProductDefinition*> byId{{"Raw", &raw}, {"Made", &made}};
    const std::map<std::string, const E::IProductDefinition*>& AvailableProducts() const override { return byId; }
    const E::IProductDefinition& GetProductDefinitionById(const std::string& id) const override { return *byId.at(id); }
    const E::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

// One object plays three parts: it is the producer's definition, its own recipe and that recipe's
// output. The recipe has no inputs, so no job needs materials, and the producers differ just in
// product and time.
struct Producer final : E::IProductProcessorDefinition, E::IRecipeDefinition, E::IProductInspector
{
    const E::IProductDefinition* product;
    float time;
    // The getters return references, so the text needs a member to live in; a temporary would
    // leave them dangling.
    std::string text = "Bench";
    Producer(const E::IProductDefinition* p, float t) : product(p), time(t) {}
    int64_t ProductionAmount() const override { return 2; }
    float ProductionTime() const override { return time; }
    const E::IProductDefinition* ProducedProduct() const override { return product; }
    const std::string& ProducerAssetName() const override { return text; }
    const std::string& BuildingTypeId() const override { return text; }
    std::string Name() const override { return text; }
    const std::string& BuildingIcon() const override { return text; }
    QMX::Core::ProgressUnlockType UnlockedWith() const override { return QMX::Core::ProgressUnlockType::GameStarted; }
    const E::IRecipeDefinition* CraftingRecipe() const override { return this; }
    const std::string& RecipeTypeId() const override { return text; }
    std::vector<const E::IProductInspector*> Inputs() const override { return {}; }
    const E::IProductInspector* Output() const override { return this; }
    const E::IProductDefinition& Product() const override { return *product; }
    int64_t Amount() const override { return 2; }
};

struct Upgrade final : IUpgradableDefinition
{
    // PricingModel returns the address of this member, so it is never null and is valid as long as
    // the definition is.
    CurrencyPricingModelDefinition pricing;
    std::string effects;
    float UpgradeTime() const override { return 20000; }
    const CurrencyPricingModelDefinition* PricingModel() const override { return &pricing; }
    int32_t MaxLevel() const override { return 50; }
    const std::string& ApplicableEffectsModel() const override { return effects; }
};

/// The late region, built fresh for every measured run.
struct Region
{
    qmxtest::FakeClock clock{1000};
    engine::SignalBus bus;
    engine::FrameClock frames;
    E::EffectDefinitions definitions;
    // Takes the bus, the clock and the frame clock declared above it, so those must stay first.
    // The kinds further down likewise point into library.
    E::EffectSystem effects{bus, clock, frames};
    E::EffectFactory effectFactory{effects, clock, frames, definitions};
    Library library;
    E::ProductFactory products{library};
    QMX::Core::IdentifiableSystem ids;
    qmxtest::FakeWallet wallet;
    E::DiamondTimeValueConversion diamonds;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Region");
    // A cycle takes 30 s, so 30 days hold 2,592,000 / 30 = 86,400 cycles at base speed.
    Producer extractorKind{&library.raw, 30};
    Producer processorKind{&library.made, 600};
    Upgrade upgrade;
    CustomPurchasableDefinition construction{40000, 100, QMX::Core::CurrencyType::Money, 0};

    // Brings the region to the moment before the gap: signals first, then effects, then the work
    // units, all switched on, queued or started. bufferSize goes to the extractors' buffers alone.
    explicit Region(int32_t bufferSize)
    {
        wallet.Unlimited = true;
        bus.Declare<E::OnEffectChangedSignal>(true);
        bus.Declare<E::OnLateEffectChangedSignal>(true);
        bus.Declare<E::OnEffectSystemLoadedSignal>(true);
        bus.Declare<E::MapSpeedModifiedSignal>(true);
        bus.Declare<StorageBufferDepositSignal>(true);
        bus.Declare<StorageBufferTransferSignal>(true);
        ProductionSignals::Declare(bus);
        bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true); // work done may step the tutorial; none runs here
        // The factory was constructed with the effect system, so the system can be given its
        // factory only afterwards. This comes before the first effect is created.
        effects.SetEffectFactory(effectFactory);
        // One boost ends every hour for 30 days: the catch-up crosses a speed change each hour.
        for (int hour = 1; hour <= 720; ++hour)
            for (auto property :
                 {ApplicableGameProperty::ExtractionSpeedIncrease, ApplicableGameProperty::ProductionSpeedIncrease}) {
                E::EffectPtr effect = effectFactory.CreateEffect(
                    "Bench", E::EffectAddress(property, EffectValueType::Percentage, EffectTargetType::Global, ""),
                    0.001f);
                // Hour 1 gives 3,600 s and hour 720 gives 2,592,000 s, the length of the 30-day
                // gap. All 1,440 effects are registered up front, so each hour that passes leaves
                // one fewer for either property.
                effect->MakeExpirable(hour * 3600.0);
                effects.RegisterEffect(effect);
            }
        ProductionServices s;
        s.Bus = &bus;
        s.Clock = &clock;
        s.Ids = &ids;
        s.Currencies = &wallet;
        s.Diamonds = &diamonds;
        s.Effects = &effects;
        s.EffectFactory = &effectFactory;
        auto& hub = scene.CreateObject("RegionStorage");
        // One storage for the whole region: all 80 processors are initialized with it, while each
        // extractor's buffer is tied to the storage on its own object.
        auto& regionStorage = hub.AddComponent<Storage>(library, products, ids);
        regionStorage.Initialize("R");
        for (int i = 0; i < 80; ++i) {
            const std::string id = "E" + std::to_string(i);
            auto& object = scene.CreateObject("Extractor_" + id);
            auto& storage = object.AddComponent<Storage>(library, products, ids);
            storage.Initialize(id);
            auto& buffer = object.AddComponent<StorageBuffer>(
                StorageBufferServices{&products, &bus, &effects, &clock, nullptr, nullptr, nullptr});
            // The chain is set up from its end: storage, then the buffer that refers to it, then
            // the extractor that refers to the buffer. Extraction is switched on once all three
            // are initialized.
            buffer.Initialize(id, bufferSize, storage);
            auto& extractor = object.AddComponent<ProductExtractor>(s);
            extractor.Initialize(extractorKind, id, buffer);
            extractor.TurnOnOff(true);
        }
        for (int i = 0; i < 80; ++i) {
            const std::string id = "P" + std::to_string(i);
            auto& object = scene.CreateObject("Processor_" + id);
            object.AddComponent<Storage>(library, products, ids).Initialize(id);
            auto& processor = object.AddComponent<ProductProcessor>(s);
            processor.Initialize(regionStorage, processorKind, 10, id);
            // Ten jobs of 600 s take 6,000 s at base speed even if run one after another, which is
            // less than the 10,800 s of the shortest gap. The queues can thus run dry within every
            // case.
            for (int j = 0; j < 10; ++j)
                processor.QueueProduction(true);
        }
        for (int i = 0; i < 20; ++i) {
            auto& site = scene.CreateObject("Site_" + std::to_string(i)).AddComponent<Purchasable>(s);
            site.Initialize(construction);
            site.Purchase(true, true);
            auto& hall = scene.CreateObject("Hall_" + std::to_string(i));
            hall.AddComponent<EffectScalingModelGroupApplicator>(effectFactory, effects);
            auto& upgradable = hall.AddComponent<Upgradable>(s);
            upgradable.Initialize(upgrade, "H" + std::to_string(i));
            upgradable.StartUpgrade();
        }
        // Runs one full frame without moving the clock, so the components' first updates fall into
        // the untimed setup and not into the measured catch-up.
        Frame(0);
    }
    // The clock moves before the scenes update, so the components see the whole step at once. With
    // 2,592,000 s, a single Update has to work through all 30 days.
    void Frame(double seconds)
    {
        clock.Now += seconds;
        scenes.Update();
        scenes.LateUpdate();
        scenes.EndOfFrame();
    }
};

void CatchUp(benchmark::State& state, double seconds, double frame, int32_t bufferSize)
{
    // Less log output, so that writing messages does not weigh on the timings.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    for (auto _ : state) {
        // Building the region is kept out of the timing. Each round needs a new one, because
        // catching up uses up its queued jobs and expiring effects.
        state.PauseTiming();
        auto region = std::make_unique<Region>(bufferSize);
        state.ResumeTiming();
        if (frame <= 0) {
            region->Frame(seconds);
        } else {
            // Three hours at 0.5 s make 21,600 frames. A frame that does not divide the gap evenly
            // would run past its end by part of a frame.
            for (double done = 0; done < seconds; done += frame)
                region->Frame(frame);
        }
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, the teardown
        // would be measured.
        region.reset();
        state.ResumeTiming();
    }
}

// Buffers of 2000 units fill within the gap, as a player's do; the unbounded cases keep every extractor running
// for the whole gap (80 × 86 400 cycles over 30 days, each with its own rolls).
const bool registered = [] {
    // A frame of 0 selects the single pass. At 2 units a cycle, 86,400 cycles yield 172,800 units
    // at base speed, far below the 100,000,000 of the unbounded buffers.
    struct Case
    {
        const char* name;
        double seconds;
        double frame;
        int32_t buffer;
    } const cases[] = {
        {"CatchUp/OnePass/3h", 3 * 3600.0, 0, 2000},
        {"CatchUp/OnePass/30d", 30 * 86400.0, 0, 2000},
        {"CatchUp/Stepped/3h", 3 * 3600.0, 0.5, 2000},
        {"CatchUp/OnePass/3h/Unbounded", 3 * 3600.0, 0, 100000000},
        {"CatchUp/OnePass/30d/Unbounded", 30 * 86400.0, 0, 100000000},
        {"CatchUp/Stepped/3h/Unbounded", 3 * 3600.0, 0.5, 100000000},
    };
    for (const Case& c : cases) {
        // The case is captured by value: the array is local to this lambda and gone by the time
        // the benchmark runs.
        auto* b = benchmark::RegisterBenchmark(
            c.name, [c](benchmark::State& state) { CatchUp(state, c.seconds, c.frame, c.buffer); });
        b->Unit(benchmark::kMillisecond);
        // A stepped case is run just once, as one round is already thousands of frames. For the
        // single passes the library picks the number of rounds.
        if (c.frame > 0) b->Iterations(1);
    }
    return true;
}();

} // namespace
