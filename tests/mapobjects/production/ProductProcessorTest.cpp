// Queue, inputs, catch-up, bonus rolls, refunds, boxes, slot prices, analytics and the record of a processor.

#include <algorithm>

#include <gtest/gtest.h>

#include "mapobjects/components/Storage.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;
using St = QMX::Core::ProductProcessorState;

using prodtest::Inspector;
using prodtest::ProcessorDefinition;
using prodtest::Recipe;

// Records each granted box as its type number, followed by the bonus and its duration when there
// is one. All grants return the same box.
struct Boxes final : IProcessingBoxDrops
{
    std::vector<std::string> Log;
    GrantedBox GrantBox(QMX::Core::DropStashType type, std::optional<float> bonus, double duration) override
    {
        // The bonus is cut to four characters and the duration to whole seconds, so 0.35 for 1800
        // s reads "bonus 0.35 1800".
        Log.push_back(
            std::to_string(static_cast<int>(type)) +
            (bonus ? " bonus " + std::to_string(*bonus).substr(0, 4) + " " + std::to_string(static_cast<int>(duration))
                   : ""));
        return {"Box", "🎁"};
    }
};

// Supplies a recipe that turns 3 A into 10 Out, which takes 3600 s by the definition's default.
// Members are destroyed in reverse order, so the subscription goes before the list it writes to
// and before the bus.
struct ProcessorRig
{
    prodtest::Kit kit;
    Recipe recipe;
    // Keeps the address of the recipe above, so the recipe may still be filled in later by the
    // constructor.
    ProcessorDefinition definition{&recipe};
    ProductProcessorBuildingDefinition buildingKind;
    Boxes boxes;
    Storage* region = nullptr;
    Storage* own = nullptr;
    ProductProcessor* processor = nullptr;
    std::vector<OnProductProcessingCompletion> completions;
    engine::Subscription sub;
    /// Where the processor stands, with the game's shared services that name no region themselves.
    engine::SceneObject* standsUnder = nullptr;

    // The recipe starts with null products and gets them in the body. They must be set before
    // anything asks the recipe for a product, since Inspector dereferences the pointer.
    explicit ProcessorRig(int32_t outputTier = 0) : recipe({Inspector(nullptr, 3)}, Inspector(nullptr, 10))
    {
        recipe.In[0].Def = kit.world.products.ById["A"];
        // The tier is fixed here because it decides box chances and slot prices; a test for
        // another tier needs its own rig.
        recipe.Out.Def = &kit.world.products.Add("Out", outputTier);
        sub = kit.bus.Subscribe<OnProductProcessingCompletion>([this](const auto& s) { completions.push_back(s); });
    }
    // Inputs come from the region's storage, stocked with 100 A, while finished goods go to the
    // processor's own storage. Without a record the processor starts empty under the id "P1"; with
    // one it takes its state from there.
    ProductProcessor& Make(int32_t baseQueue = 2,
                           const QMX::Persistence::ProductProcessorComponentSaveModel* save = nullptr)
    {
        auto& regionObject = kit.world.Object("Region");
        region = &regionObject.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        region->Initialize("R");
        region->Deposit("A", 100);
        auto& object = standsUnder ? standsUnder->AddChild("Processor_1") : kit.world.Object("Processor_1");
        auto& building = object.AddComponent<prodtest::TestBuilding>();
        building.Initialize("P1", buildingKind);
        // The building is entered under "P1" before the processor starts, so that a lookup through
        // the world view can find it.
        kit.view.Objects["P1"] = &building;
        own = &object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        own->Initialize("P1");
        auto services = kit.Services();
        services.BoxDrops = &boxes;
        // Leaves the processor to find its region through the object it stands under.
        if (standsUnder) services.RegionInformation = nullptr;
        processor = &object.AddComponent<ProductProcessor>(services);
        if (save)
            processor->Initialize(*region, definition, baseQueue, *save);
        else
            processor->Initialize(*region, definition, baseQueue, std::string("P1"));
        return *processor;
    }
    int Triggers(int t) { return static_cast<int>(std::count(kit.tutorial.begin(), kit.tutorial.end(), t)); }
};

struct ProcessorFixture : ::testing::Test, ProcessorRig
{};

// Three jobs get in, one active and two waiting. They take 9 A and leave 91; the refused fourth
// takes nothing.
TEST_F(ProcessorFixture, QueueHoldsTheBaseSizeBesidesTheActiveJob)
{
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    // Until a frame runs, the first job still holds one of the two waiting places, and the third
    // call would already be refused.
    kit.Frame(0); // starts the first job
    p.QueueProduction(false);
    p.QueueProduction(false);
    p.QueueProduction(false); // refused: two wait
    EXPECT_EQ(p.ProductionQueue().QueuedJobCount(), 2);
    EXPECT_EQ(region->GetStoredProductAmount("A"), 91);
    EXPECT_EQ(kit.stats.Product(7, "A").ProductionConsumedAmount, 9);
    // The idle notice is scheduled once with the first job's 3600 s; queueing more jobs adds no
    // entry.
    EXPECT_EQ(kit.notifications.Log, (std::vector<std::string>{"schedule FactoriesIdle +3600 " + p.Id() + " p0"}));
}

// Two jobs take 6 of the 100 A. Each cancellation gives back 3, first to 97 and then to 100, even
// though the active job was half done.
TEST_F(ProcessorFixture, CancellingReturnsTheInputsInFull)
{
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    kit.Frame(0);
    p.QueueProduction(false);
    kit.Frame(1800);
    p.CancelQueuedProduction(); // the waiting one
    EXPECT_EQ(region->GetStoredProductAmount("A"), 97);
    // The pending idle notice is withdrawn under the processor's own id, although the active job
    // goes on.
    EXPECT_EQ(kit.notifications.Log.back(), "cancel key " + p.Id());
    EXPECT_EQ(p.CurrentProcessorState(), St::Producing);
    p.CancelQueuedProduction(); // no job waits: the active one, its progress lost
    EXPECT_EQ(region->GetStoredProductAmount("A"), 100);
    EXPECT_EQ(kit.stats.Product(7, "A").ProductionConsumedAmount, 0);
    EXPECT_EQ(p.CurrentProcessorState(), St::Waiting);
    // Both starts are reported at queueing, since the second job never became active. The two
    // cancellations leave a single cancel entry.
    EXPECT_EQ(kit.analytics.Events, (std::vector<std::string>{R"(trace processing {"action":"start","type":"Out"})",
                                                              R"(trace processing {"action":"start","type":"Out"})",
                                                              R"(trace processing {"action":"cancel","type":"Out"})"}));
}

TEST_F(ProcessorFixture, ThreeHoursOfflineFinishThreeJobsInTheFirstFrame)
{
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    kit.Frame(0); // one active
    p.QueueProduction(false);
    p.QueueProduction(false); // two waiting
    const auto bytes = prodtest::Bytes(p.GetSaveSnapshot());

    ProcessorRig later;
    // Three jobs of 3600 s need 10800 s; one second more puts the end of the third clearly in the
    // past.
    later.kit.world.clock.Now = kit.world.clock.Now + 3 * 3600 + 1;
    const auto save =
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductProcessorComponentSaveModel>(bytes);
    ProductProcessor& loaded = later.Make(2, &save);
    // Loading must not advance the jobs, so the record still matches byte for byte before the
    // first frame.
    EXPECT_EQ(prodtest::Bytes(loaded.GetSaveSnapshot()), bytes);
    later.kit.Frame(0);
    EXPECT_EQ(later.own->GetStoredProductAmount("Out"), 30);
    // Completions are announced per job, even when all three end in the same frame.
    EXPECT_EQ(later.completions.size(), 3u);
    EXPECT_EQ(later.Triggers(38), 3);
    EXPECT_EQ(loaded.CurrentProcessorState(), St::Waiting);
    EXPECT_EQ(later.kit.stats.Product(7, "Out").ProducedAmount, 30);
}

TEST_F(ProcessorFixture, CountsUnderTheRegionItStandsIn)
{
    // Set before Make, which places the processor's object under it.
    standsUnder = &kit.world.Object("RegionRoot");
    standsUnder->AddComponent<prodtest::RegionRoot>().Id = 4;
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    kit.Frame(0);
    kit.Frame(3600 + 1);
    EXPECT_EQ(own->GetStoredProductAmount("Out"), 10);
    EXPECT_EQ(kit.stats.Product(4, "Out").ProducedAmount, 10);
    EXPECT_EQ(kit.stats.Product(4, "A").ProductionConsumedAmount, 3);
    // Both the world view and the kit's Region say 7, so a count there would mean that the
    // parent's region was passed over.
    EXPECT_EQ(kit.stats.Product(7, "Out").ProducedAmount, 0);
}

// All three chances are certain and both jobs end in one frame, which shows what is rolled per job
// and what is summed per step.
TEST_F(ProcessorFixture, TripleExcludesDoubleAndRefundsAreSummedPerStep)
{
    kit.world.effects.Entries = {
        {ApplicableGameProperty::ProcessorTripleProductionChance, EffectValueType::Percentage, 1.0f},
        {ApplicableGameProperty::ProcessorDoubleProductionChance, EffectValueType::Percentage, 1.0f},
        {ApplicableGameProperty::ProcessorInputRefundChance, EffectValueType::Percentage, 1.0f}};
    kit.random.Otherwise = 0.0;
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    p.QueueProduction(false);
    kit.Frame(0);
    kit.Frame(7201);
    EXPECT_EQ(own->GetStoredProductAmount("Out"), 20 + 40); // two jobs, each with a bonus of 2 × 10
    // Each job refunds 3 × 0.5 = 1.5. The sum of 3 is rounded once; rounding each job up by itself
    // would give back 4.
    EXPECT_EQ(region->GetStoredProductAmount("A"), 94 + 3); // ceil(3 × 0.5 × 2)
    // One text for the bonus and one for the refund, however many jobs succeeded. No text for a
    // double appears.
    ASSERT_EQ(kit.drops.size(), 2u);
    EXPECT_EQ(kit.drops[0].ItemText, "TripleProductionLabel");
    EXPECT_EQ(kit.drops[1].ItemText, "InputRefundProductionLabel");
    // The last signal carries the bonus of both jobs together, 2 × 20.
    EXPECT_EQ(completions.back(), (OnProductProcessingCompletion{{"Out", 40}}));
}

// No effects are set, so each chance is zero. Even a draw of 0 must give the plain 10 Out, with no
// text and no box.
TEST_F(ProcessorFixture, ZeroChancesNeverSucceed)
{
    kit.random.Otherwise = 0.0; // the lowest draw
    ProductProcessor& p = Make(2);
    p.QueueProduction(false);
    kit.Frame(0);
    kit.Frame(3601);
    EXPECT_EQ(own->GetStoredProductAmount("Out"), 10);
    EXPECT_TRUE(kit.drops.empty());
    EXPECT_TRUE(boxes.Log.empty());
}

TEST_F(ProcessorFixture, BoxesScaleWithTheTierAndMayCarryASpeedBonus)
{
    ProcessorRig tier2(2);
    tier2.kit.world.effects.Entries = {
        {ApplicableGameProperty::ProcessingRareBoxChance, EffectValueType::Percentage, 0.1f},
        {ApplicableGameProperty::BoxBonusProcessorSpeedIncrease, EffectValueType::Percentage, 0.5f}};
    // common box: no chance; rare: 0.1 × (2 + 1) = 0.3 against a draw of 0.25, then the bonus 0.5 against 0.4
    tier2.kit.random.Next = {0.9, 0.25, 0.4};
    ProductProcessor& p = tier2.Make(2);
    p.QueueProduction(false);
    tier2.kit.Frame(0);
    tier2.kit.Frame(3601);
    EXPECT_EQ(tier2.boxes.Log, (std::vector<std::string>{"6 bonus 0.35 1800"}));
}

// The first slot's price is multiplied by the slot's position counted from one and capped at 500.
// For tier 10 the fifth slot would cost 5 × 104 = 520 and is therefore 500.
TEST(ProductProcessorProductionQueue, SlotPricesByTier)
{
    struct Case
    {
        int32_t tier;
        std::vector<int32_t> prices;
    } const cases[] = {
        {0, {5, 10, 15, 20}}, // the tier counts as at least 1
        {1, {5, 10, 15, 20}}, {2, {8, 16, 24, 32}}, {3, {13, 26, 39, 52}}, {10, {104, 208, 312, 416, 500, 500}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < c.prices.size(); ++i)
            EXPECT_EQ(ProductProcessorProductionQueue::SlotPrice(c.tier, static_cast<int32_t>(i)), c.prices[i])
                << c.tier << " slot " << i;
}

// A queue of 1 grows to 2 and the next slot costs 10. The product has tier 0 but is priced and
// reported as tier 1.
TEST_F(ProcessorFixture, BuyingASlotGrowsTheQueueAndIsReported)
{
    ProductProcessor& p = Make(1);
    auto& queue = p.ProductionQueue();
    EXPECT_EQ(queue.GetCurrentBoostPrice(), 5);
    EXPECT_TRUE(queue.BoostWithPremium());
    EXPECT_EQ(queue.MaxQueueSize(), 2);
    EXPECT_EQ(queue.GetCurrentBoostPrice(), 10);
    EXPECT_EQ(kit.analytics.Events.back(),
              R"(actionable queue_slot_unlocked {"product_tier":1,"slot_index":1,"diamonds_spent":5})");
}

TEST_F(ProcessorFixture, BoostFinishesTheActiveJobAndReportsItsDiamonds)
{
    ProductProcessor& p = Make(2);
    // Nothing is active yet, so there is no work to finish.
    EXPECT_FALSE(p.BoostWithPremium());
    p.QueueProduction(false);
    kit.Frame(0);
    // Must come before the boost, because the finish event is written during it and reports this
    // amount. The price is read while the whole hour is still to run.
    p.SetConsumedDiamondsForLastBoost(p.GetCurrentBoostPrice());
    EXPECT_TRUE(p.BoostWithPremium());
    EXPECT_EQ(own->GetStoredProductAmount("Out"), 10);
    EXPECT_EQ(p.CurrentProcessorState(), St::Waiting);
    EXPECT_EQ(kit.analytics.Events.back(),
              R"(trace processing {"action":"finish","amount":10,"diamonds_spent":29,"type":"Out"})");
}

TEST_F(ProcessorFixture, ASchemaZeroRecordKeepsItsJobCount)
{
    QMX::Persistence::ProductProcessorComponentSaveModel old;
    old.SchemaVersion = 0;
    old.Id = std::string("OLDPROCESSOR0001");
    old.AttachedToObjectId = std::string("P1");
    old.QueuedJobCount = 2;
    old.CurrentProcessorState = St::Waiting;
    // Called by hand because this record does not pass through the serializer; it moves old fields
    // to where the loader expects them.
    old.OnAfterDeserialize();
    // Needed for the stocked region storage; the processor under test is the second one, built
    // below.
    Make(2);
    auto& object = kit.world.Object("Processor_2");
    object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids).Initialize("P2");
    auto& loaded = object.AddComponent<ProductProcessor>(kit.Services());
    loaded.Initialize(*region, definition, 2, old);
    EXPECT_EQ(loaded.ProductionQueue().QueuedJobCount(), 2);
    EXPECT_EQ(loaded.ProductionQueue().AdditionalSlotCount(), 0);
    const auto saved = loaded.GetSaveSnapshot();
    EXPECT_EQ(saved.SchemaVersion, 1);
    ASSERT_TRUE(saved.QueueSaveModel);
    // The count is written back inside the queue's own record, under the current schema number.
    EXPECT_EQ(saved.QueueSaveModel->QueuedJobCount, 2);
}

} // namespace
