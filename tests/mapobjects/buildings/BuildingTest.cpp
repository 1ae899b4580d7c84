// A building's lifecycle over its purchasable: signals, statistics, analytics and notifications, in order.

#include <gtest/gtest.h>

#include "mapobjects/buildings/BuildingsTestKit.hpp"

namespace {

using namespace QMX::MapObjects;
using namespace bldtest;
using P = QMX::Core::PurchasableState;

// Members are destroyed in reverse order, so the signal log drops its subscriptions while the
// kit's bus still exists, and the kit's world goes before the region and system its buildings
// point to.
struct BuildingFixture : ::testing::Test
{
    // The system outlives the scene, whose buildings unregister when it goes.
    RecordingSystem system;
    qmxtest::FakeRegion region{7};
    prodtest::Kit kit;
    // Optional because the log subscribes as it is built, and the bus only has its signals
    // declared in the constructor body.
    std::optional<SignalLog> signals;
    Definition factory{"BreadFactory"};
    // Zero seconds and zero price: the headquarters needs neither time nor a balance.
    Definition main{"MainRegionAccessBuilding", 0, 0};

    BuildingFixture()
    {
        BuildingSignals::Declare(kit.bus);
        signals.emplace(kit.bus);
    }

    // Every building made from these services shares the fixture's one system and region, so a
    // single log sees them all.
    BuildingServices Services() { return BuildingServices{kit.Services(), &system, &region}; }

    // The purchasable is added and initialized before the building, since the building runs its
    // lifecycle over the purchasable on the same object. Ids must differ within a test to keep
    // object names such as "BreadFactory_b1" apart.
    TestBuilding& Make(const Definition& definition, const std::string& id = "b1")
    {
        auto& object = kit.world.Object(definition.building.Name() + "_" + id);
        object.AddComponent<Purchasable>(kit.Services()).Initialize(definition.purchase);
        auto& building = object.AddComponent<TestBuilding>(Services());
        building.Initialize(id, definition.building);
        return building;
    }
};

TEST_F(BuildingFixture, BoughtBuildingStartsWaitsForItsClaimThenOperates)
{
    // Exactly the default price of a Definition, so a correct charge leaves 0.
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100;
    TestBuilding& b = Make(factory);
    EXPECT_EQ(b.CurrentState(), BuildingState::Init);
    EXPECT_EQ(system.Log, (std::vector<std::string>{"register BreadFactory_b1"}));

    b.ConstructBuilding(false, false);
    EXPECT_EQ(b.CurrentState(), BuildingState::InConstruction);
    EXPECT_EQ(kit.currencies.Balance[QMX::Core::CurrencyType::Money], 0);
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1"}));
    // The notification's key ends in the building's id, which is how a cancelled construction
    // later finds the one to withdraw.
    EXPECT_EQ(
        kit.notifications.Log,
        (std::vector<std::string>{"schedule CompletedBuilding +120 BuildingCompleted_b1 p-1 body Test building"}));
    ASSERT_EQ(kit.analytics.Events.size(), 1u);
    // The type comes from the definition's "BreadFactory" and not from
    // TestBuilding::AnalyticalType, which returns "test_building".
    EXPECT_EQ(kit.analytics.Events[0],
              R"(trace purchase_building {"action":"start","cost":100.0,"currency":"money","type":"bread_factory"})");

    // The definition's purchase time is 60, so this one frame runs the timer out. The purchase
    // then stops at PurchaseClaim: the building is still in construction and no finished signal
    // has come.
    kit.Frame(60);
    EXPECT_EQ(b.PurchasableComponent()->State(), P::PurchaseClaim);
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1", "ready 1"}));
    ASSERT_EQ(kit.analytics.Events.size(), 2u);
    EXPECT_EQ(kit.analytics.Events[1], R"(trace purchase_building {"action":"finish","cost":100.0,"currency":"money",)"
                                       R"("type":"bread_factory","diamonds_spent":0})");

    // The claim is made on the purchasable, and the building follows it. Here the state has
    // already moved on when the signal fires, hence "finished 2" where the two lines before it
    // show 1.
    b.PurchasableComponent()->ClaimPurchase();
    EXPECT_EQ(b.CurrentState(), BuildingState::Operating);
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1", "ready 1", "finished 2"}));
    // Regional statistics are keyed by region id, and 7 is the id given to the fixture's
    // FakeRegion.
    EXPECT_EQ(kit.stats.RegionalStats[7].Building->BuildingsPlacedCount, 1);
    ASSERT_EQ(kit.analytics.Events.size(), 3u);
    // The claim is sent as telemetry, while the start and finish events before it are traces.
    EXPECT_EQ(
        kit.analytics.Events[2],
        R"(telemetry purchase_building {"action":"claim","cost":100.0,"currency":"money","type":"bread_factory"})");
    EXPECT_TRUE(b.ShouldDisplayUpgradableTab());
}

TEST_F(BuildingFixture, MainHeadquartersPlacedByTheGameIsOperatingAtOnceAndQuiet)
{
    TestBuilding& hq = Make(main, "hq");
    // The quiet comes from the headquarters' definition and not from the two flags: the sale test
    // passes the same flags for a factory and does get analytics events.
    hq.ConstructBuildingImmediate(true, true);
    EXPECT_EQ(hq.CurrentState(), BuildingState::Operating);
    // The finished signal comes while the building's own transition is still running.
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1", "finished 1"}));
    EXPECT_TRUE(kit.notifications.Log.empty());
    EXPECT_TRUE(kit.analytics.Events.empty());
    EXPECT_EQ(kit.stats.RegionalStats[7].Building->BuildingsPlacedCount, 0);
}

TEST_F(BuildingFixture, CancelledConstructionRefundsAndTakesTheBuildingAway)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100;
    TestBuilding& b = Make(factory);
    b.ConstructBuilding(false, false);
    // Drops the line scheduled by the construction, so the check below sees only what the
    // cancellation adds.
    kit.notifications.Log.clear();
    b.PurchasableComponent()->CancelProgress();
    // The signal fires while the building is still in construction, so listeners can still read
    // its state and object.
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1", "cancelled 1"}));
    EXPECT_EQ(kit.notifications.Log, (std::vector<std::string>{"cancel key BuildingCompleted_b1"}));
    EXPECT_EQ(kit.analytics.Events.back(),
              R"(trace purchase_building {"action":"cancel","cost":100.0,"currency":"money","type":"bread_factory"})");
    // A frame of zero length lets the building's removal go through without moving any timer.
    kit.Frame(0);
    EXPECT_EQ(system.Log, (std::vector<std::string>{"register BreadFactory_b1", "unregister BreadFactory_b1"}));
    EXPECT_TRUE(system.Buildings.empty());
}

// Placing the factory at once skips the wait, so its events go from start straight to claim with
// no finish between them; a sale adds sell_start and sell_finish.
TEST_F(BuildingFixture, SaleCountsSoldAndTakesTheBuildingAway)
{
    TestBuilding& b = Make(factory);
    b.ConstructBuildingImmediate(true, true);
    b.DeconstructBuilding();
    EXPECT_EQ(b.CurrentState(), BuildingState::InDeconstruction);
    // Matches the sell time of 30 that every Definition sets. The sold signal still reads state 3,
    // the deconstruction state, because it fires before the object goes.
    kit.Frame(30);
    EXPECT_EQ(kit.stats.RegionalStats[7].Building->BuildingsSoldCount, 1);
    EXPECT_EQ(signals->Lines.back(), "sold 3");
    // Each event is cut at its first comma, which leaves the channel, the event name and the
    // action. For example, 'trace purchase_building {"action":"start","cost":100.0' becomes 'trace
    // purchase_building {"action":"start"', so costs and types don't matter here.
    std::vector<std::string> actions;
    for (const auto& e : kit.analytics.Events)
        actions.push_back(e.substr(0, e.find(',')));
    EXPECT_EQ(actions, (std::vector<std::string>{R"(trace purchase_building {"action":"start")",
                                                 R"(telemetry purchase_building {"action":"claim")",
                                                 R"(trace purchase_building {"action":"sell_start")",
                                                 R"(trace purchase_building {"action":"sell_finish")"}));
    kit.Frame(0);
    EXPECT_TRUE(system.Buildings.empty());
}

TEST_F(BuildingFixture, TriggerTheStateDoesNotPermitThrowsAndChangesNothing)
{
    TestBuilding& b = Make(factory);
    // A new building is in Init, from which deconstruction is not a permitted move.
    EXPECT_ANY_THROW(b.DeconstructBuilding());
    EXPECT_EQ(b.CurrentState(), BuildingState::Init);
}

TEST_F(BuildingFixture, LoadedBuildingTakesItsSavedStateSilentlyAndSavesTheSameRecord)
{
    TestBuilding& b = Make(factory);
    b.ConstructBuildingImmediate(true, true);
    // A position away from the origin, so that finding it again after the load proves it was
    // carried by the record.
    b.Object().Transform().SetPosition({3, 4, 0});
    QMX::Persistence::BuildingSaveModel saved = b.SaveBuilding();
    EXPECT_EQ(saved.RegionId, 7);
    EXPECT_EQ(saved.BuildingTypeId, "BreadFactory");
    EXPECT_EQ(saved.CurrentState, BuildingState::Operating);

    // A second system, world and bus stand for a later session. The system is declared before the
    // kit, as in the fixture, so that it outlives the buildings that unregister from it.
    RecordingSystem laterSystem;
    prodtest::Kit later;
    BuildingSignals::Declare(later.bus);
    SignalLog laterSignals(later.bus);
    auto& object = later.world.Object("Loaded");
    // The purchasable gets its own saved part first, so the building finds it already restored
    // when it takes its state.
    object.AddComponent<Purchasable>(later.Services()).Initialize(factory.purchase, *saved.PurchasableComponent);
    auto& loaded = object.AddComponent<TestBuilding>(BuildingServices{later.Services(), &laterSystem, &region});
    // Loading renames the object from "Loaded" to type and id before registering it, which is why
    // the later system's log shows "BreadFactory_b1".
    loaded.Initialize(saved, factory.building);
    EXPECT_EQ(loaded.CurrentState(), BuildingState::Operating);
    EXPECT_EQ(loaded.Id(), "b1");
    EXPECT_EQ(object.Name(), "BreadFactory_b1");
    EXPECT_EQ(laterSystem.Log, (std::vector<std::string>{"register BreadFactory_b1"}));
    // Listeners must not take a load for a new construction, so the state is set without any
    // signal or analytics event.
    EXPECT_TRUE(laterSignals.Lines.empty());
    EXPECT_TRUE(later.analytics.Events.empty());
    QMX::Persistence::BuildingSaveModel again = loaded.SaveBuilding();
    EXPECT_EQ(again.CurrentState, saved.CurrentState);
    // Nothing in this test moves the loaded object, so the 3 can only have come from the saved
    // record.
    EXPECT_EQ(again.Position->GetVector().x, 3);
    EXPECT_EQ(loaded.ToString(), "BreadFactory_b1");
}

} // namespace
