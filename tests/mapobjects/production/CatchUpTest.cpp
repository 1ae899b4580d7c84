// Closed time caught up in one pass ends where stepping through it frame by frame ends: the same cycles,
// amounts, statistics and states.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;

struct Valuation final : IProductMoneyValuation
{
    // The price ignores the product id, so the sale scenario gets the same valuation in both runs
    // it compares.
    float GetMoneyValuationForPlayer(const std::string&) const override { return 25; }
};

struct LinearUpgrade final : IUpgradableDefinition
{
    CurrencyPricingModelDefinition Pricing;
    // ApplicableEffectsModel returns a reference, so the string must live as long as the
    // definition and cannot be a temporary.
    std::string Effects;
    float UpgradeTime() const override { return 5000; }
    const CurrencyPricingModelDefinition* PricingModel() const override { return &Pricing; }
    int32_t MaxLevel() const override { return 10; }
    const std::string& ApplicableEffectsModel() const override { return Effects; }
};

/// One scenario built in a kit; Describe() sums up what a player would see.
struct Scenario
{
    prodtest::Kit kit;
    prodtest::Producer producer;
    Valuation valuation;
    LinearUpgrade upgrade;
    CustomPurchasableDefinition construction{7000, 100, QMX::Core::CurrencyType::Money, 0};
    // Set by the builder and holds references into this scenario, so call it only while the
    // scenario lives, and do not copy or move the scenario once it is built.
    std::function<std::string()> describe;

    Scenario()
    {
        // The storage buffer is given this bus, so its two signals are declared before a builder
        // can add one.
        kit.bus.Declare<StorageBufferDepositSignal>(true), kit.bus.Declare<StorageBufferTransferSignal>(true);
    }
};

using Builder = std::function<void(Scenario&)>;

std::string ExtractorSummary(Scenario& s, StorageBuffer& buffer, ProductExtractor& e)
{
    return "buffered " + std::to_string(buffer.GetBufferedProduct("A").Amount()) + " produced " +
           std::to_string(s.kit.stats.Product(7, "A").ProducedAmount) + " state " +
           std::to_string(static_cast<int>(e.CurrentState()));
}

// Builds a chain in which each Initialize needs the part before it: storage, then the buffer over
// it, then the extractor that fills the buffer. The caller's effects must be in place first, since
// the extractor is switched on here.
void Extractor(Scenario& s, int32_t bufferSize)
{
    s.producer.Product = s.kit.world.products.ById["A"];
    s.producer.Time = 7;
    auto& object = s.kit.world.Object("Extractor");
    auto& storage = object.AddComponent<Storage>(s.kit.world.products, s.kit.world.factory, s.kit.world.ids);
    storage.Initialize("E1");
    auto& buffer = object.AddComponent<StorageBuffer>(StorageBufferServices{&s.kit.world.factory, &s.kit.bus,
                                                                            &s.kit.world.effects, &s.kit.world.clock,
                                                                            &s.kit.stats, &s.kit.region, nullptr});
    buffer.Initialize("E1", bufferSize, storage);
    auto& e = object.AddComponent<ProductExtractor>(s.kit.Services());
    e.Initialize(s.producer, std::string("E1"), buffer);
    e.TurnOnOff(true);
    s.describe = [&s, &buffer, &e] { return ExtractorSummary(s, buffer, e); };
}

// Builders run afresh for each duration and each way of passing time, so they must set up the same
// start every time and leave nothing behind that changes a later run. The names label failures and
// recorded results.
const std::pair<const char*, Builder> Scenarios[] = {
    {"extractor filling its buffer", [](Scenario& s) { Extractor(s, 1000); }},
    {"speed effect ending mid-gap",
     [](Scenario& s) {
         const double start = s.kit.world.clock.Now;
         // The effect's end is deliberately off the frame grid: 4000 frames of 0.9 s reach 3600 s
         // and the next reaches 3600.9 s, so 3600.5 s falls inside a frame. The single pass meets
         // the same end in the middle of its gap.
         s.kit.world.effects.Entries = {{ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage,
                                         1.0f, start, start + 3600.5}};
         s.kit.world.effects.Boundaries = {start + 3600.5};
         Extractor(s, 1000000);
     }},
    {"a processor with a queue",
     [](Scenario& s) {
         // Static because the definition keeps the recipe's address and the processor is handed
         // the definition. They are constructed once, with no products, and outlive the scenario.
         static prodtest::Recipe recipe({prodtest::Inspector(nullptr, 3)}, prodtest::Inspector(nullptr, 10));
         // Products belong to the current run's world, which is destroyed with its scenario, so
         // the shared recipe is pointed at the new world's products on each build.
         recipe.In[0].Def = s.kit.world.products.ById["A"];
         recipe.Out.Def = s.kit.world.products.ById["B"];
         static prodtest::ProcessorDefinition definition(&recipe);
         definition.Time = 2000;
         auto& regionObject = s.kit.world.Object("Region");
         auto& region = regionObject.AddComponent<Storage>(s.kit.world.products, s.kit.world.factory, s.kit.world.ids);
         region.Initialize("R");
         // Enough for three jobs at 3 a job, so the input runs out exactly when the third job has
         // taken its share.
         region.Deposit("A", 9);
         auto& object = s.kit.world.Object("Processor");
         auto& own = object.AddComponent<Storage>(s.kit.world.products, s.kit.world.factory, s.kit.world.ids);
         own.Initialize("P1");
         auto& p = object.AddComponent<ProductProcessor>(s.kit.Services());
         p.Initialize(region, definition, 2, std::string("P1"));
         // Three requests meet the limit of 2 passed to Initialize, so one of them adds no job;
         // the request after the frame supplies the third.
         for (int i = 0; i < 3; ++i)
             p.QueueProduction(false);
         // A frame of zero length lets the first job start without moving the clock, which frees a
         // place in the queue.
         s.kit.Frame(0);
         p.QueueProduction(false); // the third job, once the first runs
         s.describe = [&s, &own, &p] {
             return "made " + std::to_string(own.GetStoredProductAmount("B")) + " produced " +
                    std::to_string(s.kit.stats.Product(7, "B").ProducedAmount) + " state " +
                    std::to_string(static_cast<int>(p.CurrentProcessorState()));
         };
     }},
    {"a construction",
     [](Scenario& s) {
         auto& p = s.kit.world.Object("Site").AddComponent<Purchasable>(s.kit.Services());
         p.Initialize(s.construction);
         p.Purchase(true, false);
         s.describe = [&p] { return "state " + std::to_string(static_cast<int>(p.State())); };
     }},
    {"an upgrade",
     [](Scenario& s) {
         auto& object = s.kit.world.Object("Hall");
         object.AddComponent<EffectScalingModelGroupApplicator>(s.kit.world.effectFactory, s.kit.world.effects);
         auto& u = object.AddComponent<Upgradable>(s.kit.Services());
         u.Initialize(s.upgrade, std::string("H1"));
         u.StartUpgrade();
         s.describe = [&u] { return "state " + std::to_string(static_cast<int>(u.CurrentState())); };
     }},
    {"a sale",
     [](Scenario& s) {
         auto& object = s.kit.world.Object("Wholesaler");
         auto& region = object.AddComponent<Storage>(s.kit.world.products, s.kit.world.factory, s.kit.world.ids);
         region.Initialize("R");
         region.Deposit("A", 700);
         // A local copy of the services, extended with the product factory and the valuation that
         // this scenario supplies for selling.
         auto services = s.kit.Services();
         services.Products = &s.kit.world.factory;
         services.Valuation = &s.valuation;
         auto& seller = object.AddComponent<ProductSeller>(services);
         seller.Initialize(region);
         // At 63 000 s, or 17.5 hours, the sale is still running after the 3-hour gap and has had
         // time to finish in the 30-day one, so both outcomes are compared.
         seller.ProductSaleSlots()[0]->SellProduct(s.kit.world.factory.Create("A", 700)); // 10 500 money, 63 000 s
         s.describe = [&seller] {
             ProductSale* sale = seller.ProductSaleSlots()[0]->Sale();
             // Cutting the progress to whole seconds hides small differences from summing many
             // frames, as long as the two values do not fall on either side of a whole second.
             return "state " + std::to_string(static_cast<int>(sale->State())) + " progressed " +
                    std::to_string(static_cast<int64_t>(sale->SaleProgressedTime()));
         };
     }},
};

// Builds a new scenario, passes the time and returns its summary. A frame of zero or less means
// the whole gap goes by in a single call.
std::string RunFor(const Builder& build, double seconds, double frame)
{
    Scenario s;
    build(s);
    // Lets the components start before time moves, so both ways of passing it begin from the same
    // state.
    s.kit.Frame(0);
    if (frame <= 0) {
        s.kit.Frame(seconds);
    } else {
        // Whole frames are added until the total reaches the gap, so rounding can add one last
        // frame and overshoot by less than 0.9 s. Three hours take about 12 000 frames and 30 days
        // about 2 880 000.
        for (double done = 0; done < seconds; done += frame)
            s.kit.Frame(frame);
    }
    return s.describe();
}

TEST(CatchUp, OnePassEndsWhereSteppingEnds)
{
    for (double seconds : {3 * 3600.0, 30 * 86400.0})
        for (const auto& [name, build] : Scenarios) {
            const std::string onePass = RunFor(build, seconds, 0);
            const std::string stepped = RunFor(build, seconds, 0.9);
            // This shows only that the two ways agree, and only in what describe reports; a value
            // left out of the summary can differ unnoticed.
            EXPECT_EQ(onePass, stepped) << name << " over " << seconds << " s";
            // The duration is part of the key because recording the same key twice in a test would
            // replace the first value.
            RecordProperty(std::string(name) + " " + std::to_string(static_cast<int64_t>(seconds)), onePass);
        }
}

} // namespace
