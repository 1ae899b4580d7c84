// Extraction cycles into the buffer, buffer skips, catch-up after a gap, the boost and the record.

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;
using St = QMX::Core::ProductExtractorState;

// Each rig has its own world, clock and statistics, so a loop over cases starts a new one to keep
// results apart. The raw pointers own nothing and stay null until Make has run, so the helpers
// that read the buffer must come after it.
struct ExtractorRig
{
    prodtest::Kit kit;
    prodtest::Producer producer;
    engine::SceneObject* object = nullptr;
    Storage* storage = nullptr;
    StorageBuffer* buffer = nullptr;
    ProductExtractor* extractor = nullptr;

    // The kit's constructor does not name these two buffer signals, so the rig declares them
    // before a buffer exists that could use them.
    ExtractorRig()
    {
        kit.bus.Declare<StorageBufferDepositSignal>(true);
        kit.bus.Declare<StorageBufferTransferSignal>(true);
        producer.Product = kit.world.products.ById["A"];
    }
    // Components are built in the order they depend on each other: the buffer needs the
    // initialized storage, the extractor needs the buffer. Change the producer's time or amount
    // before this call, because the extractor is already running when it returns.
    ProductExtractor& Make(int32_t bufferSize)
    {
        object = &kit.world.Object("Extractor_1");
        storage = &object->AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        storage->Initialize("E1");
        buffer = &object->AddComponent<StorageBuffer>(StorageBufferServices{
            &kit.world.factory, &kit.bus, &kit.world.effects, &kit.world.clock, &kit.stats, &kit.region, nullptr});
        buffer->Initialize("E1", bufferSize, *storage);
        extractor = &object->AddComponent<ProductExtractor>(kit.Services());
        extractor->Initialize(producer, std::string("E1"), *buffer);
        extractor->TurnOnOff(true);
        // The switch alone does not change the state. This frame moves the clock by nothing, so
        // the extractor reaches TurnedOn with no progress made.
        kit.Frame(0); // turns on
        return *extractor;
    }
    int64_t Buffered() { return buffer->GetBufferedProduct("A").Amount(); }
    // 7 is the id of the kit's Region, which the services hand to the extractor and the buffer
    // here.
    int64_t Produced() { return kit.stats.Product(7, "A").ProducedAmount; }
    int Triggers(int t) { return static_cast<int>(std::count(kit.tutorial.begin(), kit.tutorial.end(), t)); }
};

struct ExtractorFixture : ::testing::Test, ExtractorRig
{};

// The buffer of 3 is smaller than one cycle of 5, so the first cycle already meets the limit.
TEST_F(ExtractorFixture, AFullBufferTakesWhatFitsAndTurnsOffUntilThereIsRoom)
{
    ProductExtractor& e = Make(3);
    EXPECT_EQ(e.CurrentState(), St::TurnedOn);
    kit.Frame(10.1); // a catch-up step starts 0.01 s after its boundary
    EXPECT_EQ(Buffered(), 3);
    // Of the 5 units made, 3 go in and 2 are lost. The statistics count what was stored and not
    // the full cycle.
    EXPECT_EQ(Produced(), 3);
    EXPECT_EQ(e.CurrentState(), St::TurnedOff);
    // Taking out one unit leaves room for one. That is enough for the next frame to turn the
    // extractor on again, and its work starts from zero.
    buffer->Transfer({{"A", 1}});
    kit.Frame(0);
    EXPECT_EQ(e.CurrentState(), St::TurnedOn);
    EXPECT_EQ(e.Work()->WorkDone(), 0);
}

// Cycles missed in one long gap are run one by one until time or room runs out.
TEST_F(ExtractorFixture, CatchUpRunsTheCyclesThatFitAndDropsTheRest)
{
    struct Case
    {
        int32_t bufferSize;
        int64_t buffered;
        int triggers;
        St state;
    } const cases[] = {
        {1000, 50, 10, St::TurnedOn}, // ten cycles of 5
        {18, 18, 4, St::TurnedOff},   // the fourth fills the buffer partly
    };
    for (const Case& c : cases) {
        // A new rig per case keeps the trigger list and the clock of the first case out of the
        // second.
        ExtractorRig f;
        ProductExtractor& e = f.Make(c.bufferSize);
        // Without elapsed time a further frame must produce nothing.
        f.kit.Frame(0);
        EXPECT_EQ(f.Buffered(), 0);
        // 100.1 s hold ten cycles of 10 s. With a buffer of 18 the first three bring 15 and the
        // fourth adds the 3 that still fit; the extractor turns off and the other six cycles are
        // dropped.
        f.kit.Frame(100.1);
        EXPECT_EQ(f.Buffered(), c.buffered) << c.bufferSize;
        // The trigger fires once per cycle that ran, including the one that fitted only partly.
        EXPECT_EQ(f.Triggers(14), c.triggers) << c.bufferSize;
        EXPECT_EQ(e.CurrentState(), c.state) << c.bufferSize;
    }
}

// A skip sends a cycle's products past the buffer straight into the storage.
TEST_F(ExtractorFixture, SkipsOfOneStepAreDeliveredOnceWithOneFlyingText)
{
    kit.world.effects.Entries = {{ApplicableGameProperty::BufferAutoTransferChance, EffectValueType::Percentage, 0.5f}};
    // One draw per cycle against a chance of 0.5: 0.1 and 0.2 succeed, 0.9 and 0.7 fail. Two
    // cycles of 5 reach the storage and two reach the buffer, and all 20 count as produced.
    kit.random.Next = {0.1, 0.9, 0.2, 0.7};
    Make(1000);
    kit.Frame(40.1);
    EXPECT_EQ(storage->GetStoredProductAmount("A"), 10);
    EXPECT_EQ(Buffered(), 10);
    EXPECT_EQ(Produced(), 20);
    // Both skips fall into one frame, so a single text shows their sum of 10 instead of two texts
    // with 5 each.
    ASSERT_EQ(kit.drops.size(), 1u);
    EXPECT_EQ(kit.drops[0].ItemText, "AutoCollectedLabel(10)");
    EXPECT_FLOAT_EQ(kit.drops[0].Scale, 0.7f);
    EXPECT_TRUE(kit.drops[0].IsPositionInWorldSpace);

    kit.view.Minigame = true; // no flying text over a minigame
    // The draw of 0 makes this cycle a skip, so it is the minigame and not a failed roll that
    // keeps the text away.
    kit.random.Next = {0.0};
    kit.Frame(10.1);
    EXPECT_EQ(kit.drops.size(), 1u);
}

TEST_F(ExtractorFixture, ChanceRollsNeedAChanceAboveZero)
{
    struct Case
    {
        float chance;
        int64_t skipped;
        St state;
    } const cases[] = {
        {0.0f, 0, St::TurnedOff}, // a draw of 0 does not succeed on a 0 % chance
        {1.0f, 25, St::TurnedOn}, // every cycle passes the buffer: it never fills
    };
    for (const Case& c : cases) {
        ExtractorRig f;
        f.kit.world.effects.Entries = {
            {ApplicableGameProperty::BufferAutoTransferChance, EffectValueType::Percentage, c.chance}};
        // The script is empty, so each roll gets 0, the lowest draw. That separates a chance of
        // zero from a very small one.
        f.kit.random.Otherwise = 0.0;
        // The buffer holds exactly one cycle. Without skips the first cycle fills it and stops the
        // extractor; with certain skips all five cycles run and bring 25 to the storage.
        ProductExtractor& e = f.Make(5);
        f.kit.Frame(50.1);
        EXPECT_EQ(f.storage->GetStoredProductAmount("A"), c.skipped) << c.chance;
        EXPECT_EQ(e.CurrentState(), c.state) << c.chance;
    }
}

// Each cycle yields 2 + 0.9 = 2.9, cut to 2, so three cycles give 6. Carrying the fractions over
// would give 8.7 and thus 8.
TEST_F(ExtractorFixture, FractionalAmountsAreTruncatedWithoutCarry)
{
    producer.Amount = 2;
    kit.world.effects.Entries = {{ApplicableGameProperty::ExtractionAmountIncrease, EffectValueType::Flat, 0.9f}};
    ProductExtractor& e = Make(1000);
    kit.Frame(30.1);
    EXPECT_EQ(Buffered(), 6);
    EXPECT_EQ(e.ProductionLeftover(), 0);
}

TEST_F(ExtractorFixture, BoostPriceAndBoost)
{
    producer.Time = 100;
    ProductExtractor& e = Make(1000);
    kit.Frame(10);
    // 10 of 100 s are done, so the price covers the remaining 90 s, rounded up to whole diamonds.
    // It is computed with the kit's converter so that the test does not depend on its rates.
    EXPECT_EQ(e.GetCurrentBoostPrice(), static_cast<int>(std::ceil(kit.diamonds.TimeSecToDiamonds(90))));
    EXPECT_TRUE(e.BoostWithPremium());
    EXPECT_EQ(Buffered(), 5);
    EXPECT_EQ(e.Work()->WorkDone(), 0); // the next cycle starts at once
    // Once switched off and stopped, the extractor has no running cycle to finish, so the boost is
    // refused.
    e.TurnOnOff(false);
    kit.Frame(100.1);
    EXPECT_EQ(e.CurrentState(), St::TurnedOff);
    EXPECT_FALSE(e.BoostWithPremium());
}

TEST_F(ExtractorFixture, SavedRunningExtractorCatchesUpAndRoundTrips)
{
    ProductExtractor& e = Make(1000);
    // Half a cycle is done when the record is taken.
    kit.Frame(5);
    const auto bytes = prodtest::Bytes(e.GetSaveSnapshot());

    ExtractorRig later;
    // The 5 s saved and these 95.1 s make 100.1 s, which is ten cycles of 5 and so 50 units.
    later.kit.world.clock.Now = kit.world.clock.Now + 95.1; // the rest of ten cycles
    auto& obj = later.kit.world.Object("Extractor_1");
    auto& st = obj.AddComponent<Storage>(later.kit.world.products, later.kit.world.factory, later.kit.world.ids);
    st.Initialize("E1");
    auto& buf = obj.AddComponent<StorageBuffer>(StorageBufferServices{&later.kit.world.factory, &later.kit.bus,
                                                                      &later.kit.world.effects, &later.kit.world.clock,
                                                                      &later.kit.stats, &later.kit.region, nullptr});
    buf.Initialize("E1", 1000, st);
    // Built by hand because Make starts a new extractor from an id, while this one has to start
    // from the record.
    auto& loaded = obj.AddComponent<ProductExtractor>(later.kit.Services());
    loaded.Initialize(
        later.producer,
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductExtractorComponentSaveModel>(bytes),
        buf);
    // Compared before the first frame: loading restores the state as it was and leaves the
    // catching up to the next update.
    EXPECT_EQ(prodtest::Bytes(loaded.GetSaveSnapshot()), bytes);
    EXPECT_EQ(loaded.Id(), e.Id());
    EXPECT_TRUE(loaded.TurnOnSwitch());
    later.kit.Frame(0);
    EXPECT_EQ(buf.GetBufferedProduct("A").Amount(), 50);
}

TEST_F(ExtractorFixture, ReloadTakesTheSavedStateButKeepsTheLeftoverAndRaisesNoEvent)
{
    ProductExtractor& e = Make(1000);
    int events = 0;
    // Counts state changes, because Reload replaces the state without announcing it.
    auto sub = e.OnStateChanged().Subscribe([&](ProductExtractor&) { ++events; });
    QMX::Persistence::ProductExtractorComponentSaveModel save;
    save.Id = std::string("REGIONEXTRACTOR1");
    save.AttachedToObjectId = std::string("0003");
    save.TurnOnSwitch = false;
    save.ExtractorState = St::TurnedOff;
    // A leftover differing from the current 0 shows that this field of the record is not taken
    // over.
    save.ProductionLeftOver = 0.5f;
    e.Reload(save);
    EXPECT_EQ(e.Id(), "REGIONEXTRACTOR1");
    EXPECT_EQ(e.CurrentState(), St::TurnedOff);
    EXPECT_EQ(e.ProductionLeftover(), 0);
    EXPECT_EQ(events, 0);
    // The extractor is registered under its new id, so lookups by the saved id find this same
    // object.
    EXPECT_EQ(kit.world.ids.TryGetIdentifiableById("REGIONEXTRACTOR1"), &e);
    EXPECT_THROW(e.GoToState(QMX::Core::ProductExtractorState::NotInitialized), QMX::Core::ArgumentOutOfRangeError);
}

// The game shares one set of production services between all regions: the region comes from where the
// extractor stands.
TEST(ExtractorRegions, EachExtractorCountsUnderTheRegionItStandsIn)
{
    prodtest::Kit kit;
    kit.bus.Declare<StorageBufferDepositSignal>(true);
    kit.bus.Declare<StorageBufferTransferSignal>(true);
    prodtest::Producer producer;
    producer.Product = kit.world.products.ById["A"];
    auto services = kit.Services();
    // With no region given, the extractor has to look for one among its parents.
    services.RegionInformation = nullptr;
    struct Case
    {
        std::optional<int32_t> Region; // none: not under a region
        std::string Id;
    };
    const Case cases[] = {{3, "E3"}, {9, "E9"}, {std::nullopt, "E0"}};
    for (const Case& c : cases) {
        engine::SceneObject& root = kit.world.Object("Region");
        // The third case gets no region component, and its products are counted under region 0.
        if (c.Region) root.AddComponent<prodtest::RegionRoot>().Id = *c.Region;
        engine::SceneObject& object = root.AddChild("Extractor");
        auto& storage = object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        storage.Initialize(c.Id);
        auto& buffer = object.AddComponent<StorageBuffer>(StorageBufferServices{
            &kit.world.factory, &kit.bus, &kit.world.effects, &kit.world.clock, &kit.stats, nullptr, nullptr});
        buffer.Initialize(c.Id, 1000, storage);
        auto& extractor = object.AddComponent<ProductExtractor>(services);
        extractor.Initialize(producer, c.Id, buffer);
        extractor.TurnOnOff(true);
    }
    // The first frame turns all three on, the second completes one cycle of 5 in each. The
    // statistics are shared, so a wrong region would show up as a missing or doubled amount.
    kit.Frame(0);
    kit.Frame(10.1); // one cycle each
    EXPECT_EQ(kit.stats.Product(3, "A").ProducedAmount, 5);
    EXPECT_EQ(kit.stats.Product(9, "A").ProducedAmount, 5);
    EXPECT_EQ(kit.stats.Product(0, "A").ProducedAmount, 5);
}

} // namespace
