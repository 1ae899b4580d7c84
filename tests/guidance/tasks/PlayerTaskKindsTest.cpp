/*
 * Drives the guidance task kinds through the factory and checks the steps they show. A rig joins
 * the task board's kit to buildings, daily boxes and an ad-stack buff, and binds the last two into
 * the board's container so that the factory can reach them. A test sets up game state, makes a
 * task from a definition, then fires signals or calls a system and reads the task's steps. State
 * set before the task is made forms its starting measure, so that order matters. Other tests cover
 * restoring from a save, refused definitions and the show-me action.
 */
#include "guidance/tasks/PlayerTaskKinds.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/log/MemorySink.hpp"
#include "guidance/tasks/TaskBoardTestKit.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"

namespace {

using namespace tasktest;
using enum QMX::Guidance::TaskId;
using QMX::Core::ProductOrderCategory;
namespace G = QMX::Guidance;
namespace P = QMX::Persistence;

/// An advert that always pays out at once.
struct PayingAds final : QMX::Economy::IAdGate
{
    engine::Task<bool> TryDisplayAd(engine::Vec3, QMX::Economy::AdCategory) override { co_return true; }
};

/// The board's kit plus real buildings, daily boxes and an ad-stack buff for the kinds that count them.
struct KindRig
{
    Board b;
    // Buildings: the system outlives the scene, whose buildings unregister when it goes.
    bldtest::RecordingSystem buildingSystem;
    // The ids 7 and 9 match the board's own regions, which have activation indices 0 and 1, so a
    // building placed here can be matched to a target index there.
    qmxtest::FakeRegion firstRegion{7};
    qmxtest::FakeRegion secondRegion{9};
    prodtest::Kit production;
    std::vector<std::unique_ptr<bldtest::Definition>> buildingDefinitions;
    // Daily boxes and ad stacks.
    rewardtest::StashKit stashes;
    engine::ManualClock deviceClock;
    std::optional<QMX::Economy::DailyBoxesSystem> boxes;
    QMX::Economy::Testing::EffectWorld effects;
    // Declared before adStack, which is given its address, so the gate is still alive when the
    // buff system is destroyed.
    PayingAds ads;
    std::optional<QMX::Economy::AdStackBuffSystem> adStack;

    KindRig()
    {
        // Gives the board a second region at activation index 1, the one that tasks with target
        // index 1 refer to.
        b.world.AddRegion(9, 1);
        // The daily boxes and the ad stacks run on the buses of their own kits, not on the board's
        // bus. A test therefore moves them by calling the systems, not by firing on b.bus.
        boxes.emplace(QMX::Economy::DailyBoxesServices{stashes.Bus, stashes.Clock, deviceClock, stashes.Stashes(),
                                                       stashes.System(), nullptr, nullptr, nullptr});
        boxes->Start();
        adStack.emplace(QMX::Economy::AdStackBuffServices{effects.bus, effects.system, effects.factory,
                                                          effects.clocks.Time, deviceClock, nullptr, &ads});
        adStack->Start();
        // These bindings go into the container the factory was constructed with, and they are in
        // place before a test can call Make.
        b.c.BindInstance<QMX::Economy::DailyBoxesSystem>(*boxes);
        b.c.BindInstance<QMX::Economy::AdStackBuffSystem>(*adStack);
        // The table test expects a picture from every kind, so the icon names are filled in here.
        // try_emplace leaves an entry that already exists as it is.
        b.shared.Sprites.try_emplace("OrderSmall", "📄");
        b.shared.Sprites.try_emplace("OrderLarge", "📦");
        b.shared.Sprites.try_emplace("NewRegionIcon", "🗺️");
        b.shared.Sprites.try_emplace("ExperienceSharedIcon", "⭐");
        b.shared.Sprites.try_emplace("AdStackingEffectIcon", "⏩");
    }

    /// A building of the type in the region of that id, made operating as a claimed construction would.
    void FinishBuilding(const std::string& type, int32_t regionId)
    {
        // Each definition sits behind a unique_ptr, so references to it stay valid when the vector
        // grows. The vector's size after the insert also numbers the object and the building: the
        // first salt extractor is object "SaltExtractor1" with id "b1".
        auto& definition = *buildingDefinitions.emplace_back(std::make_unique<bldtest::Definition>(type));
        auto& object = production.world.Object(type + std::to_string(buildingDefinitions.size()));
        object.AddComponent<QMX::MapObjects::Purchasable>(production.Services()).Initialize(definition.purchase);
        // Id 7 picks the first region and any other id picks the second, so a test should pass
        // only 7 or 9.
        auto& building = object.AddComponent<bldtest::TestBuilding>(QMX::MapObjects::BuildingServices{
            production.Services(), &buildingSystem, regionId == 7 ? &firstRegion : &secondRegion});
        building.Initialize("b" + std::to_string(buildingDefinitions.size()), definition.building);
        // Fired by hand on the board's bus, since that is where the construction tasks under test
        // listen.
        b.bus.Fire(QMX::MapObjects::BuildingConstructionFinishedSignal{&building});
    }

    // Without savedSteps the factory gets a null save and the task starts afresh. Passing 0 is
    // different: it hands over a save that holds zero steps.
    std::unique_ptr<G::PlayerTask> Make(G::DefinitionPtr definition, std::optional<int32_t> savedSteps = {})
    {
        P::GuideTaskSaveModel saved;
        // The id is read before the definition is moved into Create; afterwards the pointer would
        // be empty.
        saved.TaskId = definition->TaskId();
        saved.StepsComplete = savedSteps.value_or(0);
        return b.factory->Create(std::move(definition), {}, savedSteps ? &saved : nullptr);
    }
};

// Inheriting the rig lets a test use its members directly, and GoogleTest builds a new fixture for
// each test, so no state carries over.
struct Kinds : ::testing::Test, KindRig
{};

void ClaimOrder(Board& b, ProductOrderCategory category)
{
    // The order lives on the stack, so its address is good only while this function runs.
    Order order;
    order.CategoryValue = category;
    b.bus.Fire(QMX::Economy::ProductOrderClaimedSignal{&order});
}

// Each kind from its definition, what the game state holds when it starts, what then happens, and the steps
// it shows at start and at the end.
TEST_F(Kinds, EachKindCountsOrMeasuresItsGoalFromItsSignals)
{
    struct Case
    {
        const char* Name;
        G::DefinitionPtr Definition;
        // May be null when a case needs no prior state; the loop checks before calling it.
        std::function<void(KindRig&)> Before;
        // Runs twice per case, before and after the task is disposed, so it must be callable again
        // on the same rig.
        std::function<void(KindRig&)> Occur;
        int32_t AtStart;
        int32_t AtEnd;
    };
    const Case cases[] = {
        {"orders of one category",
         std::make_shared<G::CompleteOrdersTaskDefinition>(CompleteOrdersFiller, ProductOrderCategory::Filler, 3),
         nullptr,
         [](KindRig& k) {
             ClaimOrder(k.b, ProductOrderCategory::Filler);
             // The standard order is the one left out: three claims, two of them filler, give 2
             // steps.
             ClaimOrder(k.b, ProductOrderCategory::Standard);
             ClaimOrder(k.b, ProductOrderCategory::Filler);
         },
         0, 2},
        {"orders of any category",
         std::make_shared<G::CompleteOrdersTaskDefinition>(CompleteOrdersAny, std::nullopt, 3), nullptr,
         [](KindRig& k) {
             ClaimOrder(k.b, ProductOrderCategory::Greater);
             ClaimOrder(k.b, ProductOrderCategory::Standard);
         },
         0, 2},
        {"buildings anywhere: measured, then counted",
         std::make_shared<G::ConstructBuildingTaskDefinition>(BuildFuelStations, "SaltExtractor", 4, -1),
         [](KindRig& k) { k.b.lookup.Operate("SaltExtractor", 0, 1); },
         [](KindRig& k) {
             // One station already operates, so the task starts at 1. The two salt extractors add
             // 2 in whichever region they stand, the beetroot extractor adds nothing, and the
             // total is 3.
             k.FinishBuilding("SaltExtractor", 9);
             k.FinishBuilding("BeetrootExtractor", 7);
             k.FinishBuilding("SaltExtractor", 7);
         },
         1, 3},
        {"buildings in the second region only",
         std::make_shared<G::ConstructBuildingTaskDefinition>(BuildCoalMine, "SaltExtractor", 2, 1), nullptr,
         [](KindRig& k) {
             // Region 7 has activation index 0 and the task wants index 1, so only the building in
             // region 9 counts.
             k.FinishBuilding("SaltExtractor", 7);
             k.FinishBuilding("SaltExtractor", 9);
         },
         0, 1},
        {"playable regions", std::make_shared<G::ExpandToRegionCountTaskDefinition>(ExpandTo3Regions, 3),
         [](KindRig& k) { k.b.progression.Regions = 2; },
         [](KindRig& k) {
             // The signal carries no count, so the new value has to be in the progression before
             // it is fired.
             k.b.progression.Regions = 3;
             k.b.bus.Fire(QMX::World::OnStrategicRegionStateChangedSignal{});
         },
         2, 3},
        {"daily boxes", std::make_shared<G::PickDailyBoxTaskDefinition>(PickDailyBoxes, 2), nullptr,
         [](KindRig& k) { k.boxes->Claim(k.boxes->FreeBox()); }, 0, 1},
        {"whole batches of one product",
         std::make_shared<G::ProduceProductTaskDefinition>(ProduceBeetroots, "Beetroot", 30), nullptr,
         [](KindRig& k) {
             // The beetroot amounts come to 6 + 40 = 46, but the steps stop at the goal of 30. The
             // sugar belongs to another product and is there to be ignored.
             k.b.bus.Fire(QMX::Hud::ProductCollectedSignal{{"Beetroot", 6}});
             k.b.bus.Fire(QMX::Hud::ProductCollectedSignal{{"Sugar", 100}});
             k.b.bus.Fire(QMX::MapObjects::OnProductProcessingCompletion{{"Beetroot", 40}});
         },
         0, 30},
        {"a region's level", std::make_shared<G::ReachLevelInRegionTaskDefinition>(ReachLvl3In1Region, 0, 3),
         [](KindRig& k) { k.b.first->RaiseLevelTo(1); },
         [](KindRig& k) {
             k.b.first->RaiseLevelTo(2);
             // Region 9 reaches level 5 and announces it first, yet the task targets index 0 and
             // must end at that region's level 2.
             k.b.world.Regions[1]->RaiseLevelTo(5);
             k.b.bus.Fire(QMX::World::OnRegionLevelChanged{k.b.world.Regions[1].get()});
             k.b.bus.Fire(QMX::World::OnRegionLevelChanged{k.b.first});
         },
         1, 2},
        {"the most upgraded building",
         std::make_shared<G::UpgradeBuildingTaskDefinition>(UpgradeSaltMineToLvl5, "SaltExtractor", 5),
         [](KindRig& k) {
             // The shown step is one above the highest stored level among operating buildings:
             // level 2 shows as 3, and s3 at level 3 later shows as 4. The level 9 building is
             // still in construction and must not count.
             k.b.lookup.AddBuilding("s1", "SaltExtractor", QMX::Core::BuildingState::Operating, 2);
             k.b.lookup.AddBuilding("s2", "SaltExtractor", QMX::Core::BuildingState::InConstruction, 9);
         },
         [](KindRig& k) {
             k.b.lookup.AddBuilding("s3", "SaltExtractor", QMX::Core::BuildingState::Operating, 3);
             k.b.bus.Fire(QMX::MapObjects::UpgradableLevelUpSignal{});
         },
         3, 4},
        {"ad stacks", std::make_shared<G::UseAdStackingTaskDefinition>(UseAdStacking, 2), nullptr,
         [](KindRig& k) { k.adStack->AddStackWithAd({}).Forget(); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new rig for each case keeps the counts, buildings and regions of one row out of the
        // next.
        KindRig k;
        if (c.Before) c.Before(k);
        std::unique_ptr<G::PlayerTask> task = k.Make(c.Definition);
        EXPECT_EQ(task->StepsDone(), c.AtStart);
        EXPECT_FALSE(task->TaskImage().empty()) << "every card has a picture";
        c.Occur(k);
        EXPECT_EQ(task->StepsDone(), c.AtEnd);
        task->Dispose();
        // Read after Dispose, so the comparison covers only what the second Occur might change.
        const int32_t before = task->StepsDone();
        c.Occur(k);
        EXPECT_EQ(task->StepsDone(), before) << "a disposed task listens to nothing";
    }
}

TEST_F(Kinds, AConstructionTaskRestoredFromASaveTakesTheMeasuredCount)
{
    b.lookup.Operate("SaltExtractor", 0, 1);
    auto task = Make(std::make_shared<G::ConstructBuildingTaskDefinition>(BuildSaltMine, "SaltExtractor", 3, -1), 2);
    EXPECT_EQ(task->StepsDone(), 1) << "the operating count, not the saved one";
    // The saved 2 survives as the previous value, and because it differs from the measured 1 the
    // task reports a change.
    EXPECT_EQ(task->PreviousStepsDone(), 2);
    EXPECT_TRUE(task->TryCheckStepChanged());
}

TEST_F(Kinds, ACountingTaskRestoredFromASaveResumesClampedAndAnUnknownKindIsRefused)
{
    auto task = Make(
        std::make_shared<G::CompleteOrdersTaskDefinition>(CompleteOrdersFiller, ProductOrderCategory::Filler, 2), -3);
    EXPECT_EQ(task->StepsDone(), 0);
    EXPECT_TRUE(task->TryCheckStepChanged()) << "below 0 restores as 0 and shows as changed";
    EXPECT_FLOAT_EQ(task->TaskImageScale(), 0.75f);
    try {
        Make(std::make_shared<G::PlayerTaskDefinition>(CompleteOrdersAny, 1));
        FAIL() << "a plain definition has no kind";
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Unrecognized PlayerTaskDefinitionType: PlayerTaskDefinition");
    }
}

TEST_F(Kinds, AnUpgradeTaskNeedsAnUpgradableBuildingAndWarnsWithoutOne)
{
    try {
        // The kit gives FuelStation a maximum level of 0, which makes the factory refuse an
        // upgrade task for it.
        Make(std::make_shared<G::UpgradeBuildingTaskDefinition>(UpgradeSaltMineToLvl5, "FuelStation", 5));
        FAIL() << "the fuel station of this kit cannot be upgraded";
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "There is an UpgradeBuildingTask defined for building that cannot be upgraded. "
                               "TaskId: UpgradeSaltMineToLvl5");
    }
    // The sink has to be in place before Make, because the warning is logged while the task is
    // being created.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    // SaltExtractor can be upgraded, but the lookup lists no such building, so there is nothing to
    // measure and the saved 2 stays.
    auto task = Make(std::make_shared<G::UpgradeBuildingTaskDefinition>(UpgradeSaltMineToLvl5, "SaltExtractor", 5), 2);
    EXPECT_EQ(task->StepsDone(), 2) << "kept as restored";
    ASSERT_EQ(log->Messages().size(), 1u);
    EXPECT_NE(log->Messages()[0].find("UpgradeBuildingTask: No region has built building of type: SaltExtractor"),
              std::string::npos)
        << log->Messages()[0];
}

TEST_F(Kinds, ShowMeTellsWhenThereIsNothingToShowAndOpensTheConstructionSelection)
{
    auto orders =
        Make(std::make_shared<G::CompleteOrdersTaskDefinition>(CompleteOrdersFiller, ProductOrderCategory::Filler, 2));
    orders->ShowMe();
    auto expand = Make(std::make_shared<G::ExpandToRegionCountTaskDefinition>(ExpandTo2Regions, 2));
    expand->ShowMe();
    ASSERT_EQ(b.toasts.Shown.size(), 2u);
    EXPECT_FLOAT_EQ(b.toasts.Shown[0].second, 3.5f);
    EXPECT_TRUE(b.camera.Centres.empty()) << "nothing moved";
    EXPECT_EQ(b.world.Log, (std::vector<std::string>{"view local", "view global"}));

    std::vector<std::string> opened;
    // The handle is kept in a named local so that the subscription lasts through both ShowMe calls
    // below.
    engine::Subscription sub = b.bus.Subscribe<QMX::Hud::StartConstructionSelectionViewSignal>(
        [&](const auto& s) { opened.push_back(s.OpenIntent.SelectedTab + " " + *s.OpenIntent.SelectedBuildingId); });
    // Drops the view changes of the first half, so that the later check sees only the construction
    // tasks.
    b.world.Log.clear();
    // With target index -1 the region is chosen through the building lookup; with index 1, on the
    // next line, the world is asked to switch to region 9.
    Make(std::make_shared<G::ConstructBuildingTaskDefinition>(BuildSaltMine, "SaltExtractor", 1, -1))->ShowMe();
    Make(std::make_shared<G::ConstructBuildingTaskDefinition>(BuildFuelStations, "FuelStation", 1, 1))->ShowMe();
    EXPECT_EQ(b.lookup.Log, (std::vector<std::string>{"switch to region with SaltExtractor"}));
    EXPECT_EQ(b.world.Log, (std::vector<std::string>{"view local", "region 9"})) << "to the target region";
    EXPECT_EQ(opened, (std::vector<std::string>{"production SaltExtractor", "special FuelStation"}));
}

} // namespace
