// The region's building system over a test factory: prices, buying and placing, the construction count, placement
// beside the road, the main headquarters and the region's building records.

#include <gtest/gtest.h>

#include <deque>

#include "engine/physics2d/Collider2D.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace {

using namespace QMX::MapObjects;
using namespace bldtest;
namespace P = QMX::Persistence;
using PS = QMX::Core::PurchasableState;

/// One road along the x axis; the "hq" reservation where the test puts it.
struct RoadRegion final : IBuildingRegionContext
{
    // Set by the fixture before the system is created; BuildingParent dereferences it without a
    // check.
    engine::SceneObject* Parent = nullptr;
    int32_t Tier = 0;
    // Empty means the region has no reservation, which is how the headquarters test starts.
    std::optional<engine::Vec2> Hq;
    int32_t RegionId() const override { return 7; }
    int32_t ChainTier() const override { return Tier; }
    engine::SceneObject& BuildingParent() override { return *Parent; }
    // The nearest point of the x axis lies straight above or below, so the distance to the road is
    // simply the absolute y: (3, 51) is 51 away. There is always a road point here.
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 p) const override { return engine::Vec2{p.x, 0}; }
    std::optional<engine::Vec2> HqReservationCentroid() const override { return Hq; }
};

// A region with one building system, a factory that composes real components, and three
// definitions given as name, construction time and price. The system and the factory need each
// other: the factory asks the system for prices, and the system asks the factory for buildings.
struct SystemFixture : ::testing::Test
{
    qmxtest::FakeRegion region{7};
    RoadRegion roads;
    prodtest::Kit kit;
    // Created in the constructor body, once the signals are declared on the bus.
    std::optional<SignalLog> signals;
    Definition hq{"MainRegionAccessBuilding", 0, 0};
    Definition secondHq{"SecondaryRegionAccessBuilding", 30, 500};
    Definition station{"FuelStation", 60, 1000};
    // A definition of the station's own type, which borrows its purchase data from the plain one
    // above. Its price grows with the stations in the region.
    FuelStationBuildingDefinition stationDefinition;
    engine::SceneObject* regionObject = nullptr;
    BuildingSystem* system = nullptr;

    /// Composes a purchasable, a test building and a targetable, priced by the system as the game's factory does.
    struct Factory final : IBuildingFactory
    {
        SystemFixture& f;
        // A deque, because adding to its end leaves references to earlier elements valid. The
        // definition handed to one purchasable therefore stays in place when later buildings add
        // theirs.
        std::deque<CustomPurchasableDefinition> costs;
        // Maps the type id of a saved record to its definition; a type missing here counts as
        // unknown on loading.
        std::map<std::string, const BuildingDefinition*> byType;
        std::vector<std::string> skipped;
        explicit Factory(SystemFixture& fixture) : f(fixture) {}

        // Leaves the new definition at the back of costs, where both Create methods pick it up
        // straight after the call. The components are added but not yet initialized.
        Building& Compose(const BuildingDefinition& d, engine::SceneObject& parent, const std::string& id)
        {
            auto& object = parent.AddChild(d.Name() + "_" + id);
            const IPurchasableDefinition& p = *d.PurchasableDataDefinition();
            // Priced before the building component exists, so a new station does not count itself:
            // the first costs 1000 and not 6000.
            costs.emplace_back(f.system->GetFinalConstructionTime(d), p.SellTime(), p.CostCurrencyType(),
                               f.system->GetFinalBuildingPrice(d));
            object.AddComponent<Purchasable>(f.kit.Services());
            auto& b = object.AddComponent<TestBuilding>(BuildingServices{f.kit.Services(), f.system, &f.region});
            object.AddComponent<RegionalTargetable>(f.kit.world.factory, &f.region, &f.kit.bus);
            return b;
        }
        Building& Create(const BuildingDefinition& d, engine::SceneObject& parent) override
        {
            // costs grows with each composed building and does not shrink, so ids made here are
            // not reused, even after a cancelled purchase or a discarded probe. In a fresh fixture
            // they run id0, id1 and so on.
            const std::string id = "id" + std::to_string(costs.size());
            Building& b = Compose(d, parent, id);
            // The purchasable comes first, the building next and the targetable last; the loading
            // overload keeps the same order.
            b.GetComponent<Purchasable>()->Initialize(costs.back());
            b.Initialize(id, d);
            b.GetComponent<RegionalTargetable>()->Initialize(id);
            return b;
        }
        // Restores a building from its record. An unknown type is noted and answered with null, so
        // the system has to cope with a missing building. A known one must carry an id and both
        // component records, which are dereferenced unchecked.
        Building* Create(const P::BuildingSaveModel& record, engine::SceneObject& parent) override
        {
            auto it = byType.find(record.BuildingTypeId.value_or(""));
            if (it == byType.end()) {
                skipped.push_back(record.Id.value_or(""));
                return nullptr;
            }
            Building& b = Compose(*it->second, parent, *record.Id);
            b.GetComponent<Purchasable>()->Initialize(costs.back(), *record.PurchasableComponent);
            b.Initialize(record, *it->second);
            b.GetComponent<RegionalTargetable>()->Initialize(*record.TargetableComponent);
            return &b;
        }
    } factory{*this};

    // The definitions and services are filled in before the system is added, since it receives
    // them at that point. The factory reads the system pointer later, when the first building is
    // composed.
    SystemFixture()
    {
        BuildingSignals::Declare(kit.bus);
        signals.emplace(kit.bus);
        stationDefinition.SetName("FuelStation");
        stationDefinition.Purchase = &station.purchase;
        for (const Definition* d : {&hq, &secondHq})
            factory.byType[d->building.Name()] = &d->building;
        factory.byType["FuelStation"] = &stationDefinition;
        regionObject = &kit.world.Object("Region");
        roads.Parent = &regionObject->AddChild("Buildings");
        BuildingSystemServices services;
        services.Factory = &factory;
        services.Bus = &kit.bus;
        services.Currencies = &kit.currencies;
        services.Region = &roads;
        // The second argument makes hq the main headquarters' definition, the one
        // SpawnMainBuilding uses.
        system = &regionObject->AddComponent<BuildingSystem>(services, &hq.building);
        // Runs one frame with no time passing, so the system has started before a test uses it.
        kit.Frame(0);
    }

    // Saves are compared in their encoded form, which covers the whole model at once. The copy
    // keeps the caller's model out of the serializer's hands.
    std::vector<uint8_t> Bytes(const P::BuildingSystemSaveModel& save)
    {
        P::BuildingSystemSaveModel copy = save;
        return P::SaveSerializer::Serialize(copy);
    }
};

TEST_F(SystemFixture, FuelStationsArePricedByTheStationsTheRegionHolds)
{
    const float prices[] = {1000, 6000, 17900, 32200};
    // The price is asked before each spawn, so the four rounds see 0, 1, 2 and 3 stations, and the
    // check after the loop sees 4.
    for (float price : prices) {
        EXPECT_EQ(system->GetFinalBuildingPrice(stationDefinition), price);
        system->SpawnBuilding(stationDefinition, {0, 0, 0}, 0, std::nullopt);
    }
    EXPECT_EQ(system->GetFinalBuildingPrice(stationDefinition), 79900);
    // One unit short is refused and the exact price is enough.
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 79899;
    EXPECT_FALSE(system->CanPlayerAffordBuilding(stationDefinition));
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 79900;
    EXPECT_TRUE(system->CanPlayerAffordBuilding(stationDefinition));
}

TEST_F(SystemFixture, BoughtBuildingsCountUntilClaimedOrCancelledPlacedOnesNever)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 10000;
    // Gets id0, so the two purchases below become id1 and id2. Without an entrance the targetable
    // uses the building's own position.
    engine::SceneObject& placed = system->SpawnBuilding(secondHq.building, {1, 2, 0}, 0, std::nullopt);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 0);
    EXPECT_EQ(placed.GetComponent<Building>()->CurrentState(), BuildingState::Operating);
    EXPECT_EQ(placed.GetComponent<RegionalTargetable>()->EntrancePosition(), (engine::Vec3{1, 2, 0}));

    engine::SceneObject& a = *system->BuyBuilding(secondHq.building, {5, 5, 0}, 90, engine::Vec3{5, 0, 0});
    engine::SceneObject& b = *system->BuyBuilding(secondHq.building, {9, 5, 0}, 0, std::nullopt);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 2);
    // Two purchases at 500 each, from 10000.
    EXPECT_EQ(kit.currencies.Balance[QMX::Core::CurrencyType::Money], 9000);
    EXPECT_EQ(a.GetComponent<RegionalTargetable>()->EntrancePosition(), (engine::Vec3{5, 0, 0}));
    b.GetComponent<Purchasable>()->CancelProgress();
    EXPECT_EQ(system->BuildingsInConstructionCount(), 1);
    // Thirty seconds is the construction time of this definition. The building is finished but
    // unclaimed, and it stays in the count until the claim.
    kit.Frame(30);
    EXPECT_EQ(a.GetComponent<Purchasable>()->State(), PS::PurchaseClaim);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 1);
    a.GetComponent<Purchasable>()->ClaimPurchase();
    EXPECT_EQ(system->BuildingsInConstructionCount(), 0);
    // The placed building and a remain; the cancelled b is gone from the list.
    EXPECT_EQ(system->SpawnedBuildings().size(), 2u);
    EXPECT_EQ(system->GetBuildingWithId("id1"), &a);
    EXPECT_EQ(system->GetBuildingWithId("nope"), nullptr);
}

TEST_F(SystemFixture, APurchaseTheBalanceDoesNotCoverIsRefusedWithNothingChanged)
{
    // One short of the price of 500.
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 499;
    EXPECT_EQ(system->BuyBuilding(secondHq.building, {5, 5, 0}, 0, std::nullopt), nullptr);
    // Lets a frame pass before looking, so that anything created or removed with a delay would
    // show in the checks below.
    kit.Frame(0);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 0);
    EXPECT_TRUE(system->SpawnedBuildings().empty());
    EXPECT_TRUE(roads.Parent->Children().empty());
    EXPECT_TRUE(signals->Lines.empty());
    EXPECT_TRUE(kit.analytics.Events.empty());
    EXPECT_EQ(kit.currencies.Balance[QMX::Core::CurrencyType::Money], 499);

    // Enough for one: the second is refused and the first still counts once.
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 500;
    EXPECT_NE(system->BuyBuilding(secondHq.building, {5, 5, 0}, 0, std::nullopt), nullptr);
    EXPECT_EQ(system->BuyBuilding(secondHq.building, {9, 5, 0}, 0, std::nullopt), nullptr);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 1);
    EXPECT_EQ(system->SpawnedBuildings().size(), 1u);
}

TEST_F(SystemFixture, PlacementBesideTheRoadReportsDistanceAndCollision)
{
    // The point is 51 from the road and the limit is 50.
    auto far = system->TrySpawnBuildingNear(secondHq.building, {3, 51}, 50);
    EXPECT_EQ(far.Error, SpatialError::DistanceThresholdReached);
    // The building made for the attempt is still a child until the frame ends, so the check has to
    // wait for it.
    kit.Frame(0);
    EXPECT_TRUE(roads.Parent->Children().empty()) << "the probe is discarded";

    auto& blocker = kit.world.Object("Blocker");
    blocker.SetLayer(10);
    // This is where the next building's centre would come to stand: asked for at (20, 30), it is
    // moved to 12 from the road, at (20, 12). The blocker must overlap that place and not the
    // requested one.
    blocker.Transform().SetPosition({20, 12, 0});
    blocker.AddComponent<engine::BoxCollider2D>().SetSize({2, 2});
    auto blocked = system->TrySpawnBuildingNear(secondHq.building, {20, 30}, 50);
    EXPECT_EQ(blocked.Error, SpatialError::Collision);

    auto placed = system->TrySpawnBuildingNear(secondHq.building, {-40, -30}, 50);
    ASSERT_TRUE(placed.Succeeded());
    // The centre stands 12 from the road point (half the footprint's side 10 plus 7), facing up to the road.
    EXPECT_NEAR(placed.Value->Transform().Position().x, -40, 1e-4);
    EXPECT_NEAR(placed.Value->Transform().Position().y, -12, 1e-4);
    // The entrance is the road point below the requested position, not the centre.
    EXPECT_EQ(placed.Value->GetComponent<RegionalTargetable>()->EntrancePosition(), (engine::Vec3{-40, 0, 0}));
    EXPECT_EQ(placed.Value->GetComponent<Building>()->CurrentState(), BuildingState::Operating);
}

// Goes through the failures first: no reservation, then one 60 from the road. Neither may leave a
// headquarters behind, as the single building and the single pair of signals at the end show.
TEST_F(SystemFixture, MainHeadquartersNeedsAnHqReservation)
{
    try {
        system->SpawnMainBuilding();
        FAIL() << "no reservation";
    } catch (const QMX::World::WorldgenException& e) {
        EXPECT_EQ(e.RegionId(), 7);
    }
    roads.Hq = engine::Vec2{10, 60};
    EXPECT_THROW(system->SpawnMainBuilding(), QMX::World::WorldgenException) << "road 60 away";
    roads.Hq = engine::Vec2{10, 20};
    system->SpawnMainBuilding();
    ASSERT_NE(system->MainRegionAccessBuilding(), nullptr);
    EXPECT_EQ(system->MainRegionAccessBuilding()->CurrentState(), BuildingState::Operating);
    // A second call finds the headquarters in place and adds nothing, neither a building nor a
    // signal.
    system->SpawnMainBuilding();
    EXPECT_EQ(system->SpawnedBuildings().size(), 1u);
    EXPECT_EQ(signals->Lines, (std::vector<std::string>{"started 1", "finished 1"}));
    EXPECT_TRUE(kit.analytics.Events.empty());
}

TEST_F(SystemFixture, ABuildingSavedTwiceIsBuiltOnce)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100000;
    system->SpawnBuilding(stationDefinition, {30, 30, 0}, 45, std::nullopt);
    P::BuildingSystemSaveModel saved = system->SaveSignal();
    ASSERT_EQ(saved.FuelStationBuildings->size(), 1u);
    // Repeats the record with the same id, as a damaged save might hold it.
    saved.FuelStationBuildings->push_back(saved.FuelStationBuildings->front());
    const std::vector<uint8_t> bytes = Bytes(saved);
    P::LoadRepairs repairs;
    {
        // Repair notes are collected while this scope lives, so the load has to happen inside the
        // braces and the notes are read after them.
        P::LoadRepairs::Scope collecting(repairs);
        system->LoadSignal(P::SaveSerializer::Deserialize<P::BuildingSystemSaveModel>(bytes));
    }
    kit.Frame(0);
    // The load replaces the station spawned before it; otherwise there would be two.
    EXPECT_EQ(system->SpawnedBuildings().size(), 1u);
    ASSERT_EQ(repairs.Notes().size(), 1u);
    EXPECT_NE(repairs.Notes()[0].find("saved twice"), std::string::npos) << repairs.Notes()[0];
}

TEST_F(SystemFixture, SaveLoadSaveKeepsTheBytesAndTheCount)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 100000;
    roads.Hq = engine::Vec2{10, 20};
    system->SpawnMainBuilding();
    system->SpawnBuilding(stationDefinition, {30, 30, 0}, 45, std::nullopt);
    system->BuyBuilding(secondHq.building, {50, 5, 0}, 0, std::nullopt);
    engine::SceneObject& ready = *system->BuyBuilding(stationDefinition, {70, 5, 0}, 0, std::nullopt);
    // Long enough for the first purchase, which takes 30, but not for the station. As the region's
    // second, that one takes 60 * 2.12 = 127.2.
    kit.Frame(30);
    EXPECT_EQ(ready.GetComponent<Purchasable>()->State(), PS::PurchaseInProgress);
    system->BuyBuilding(secondHq.building, {90, 5, 0}, 0, std::nullopt);
    kit.Frame(1);
    // One building waits for its claim and two are under construction. The headquarters and the
    // placed station do not count.
    EXPECT_EQ(system->BuildingsInConstructionCount(), 3);

    P::BuildingSystemSaveModel first = system->SaveSignal();
    EXPECT_EQ(first.FuelStationBuildings->size(), 2u);
    // The main headquarters and the two bought secondary ones.
    EXPECT_EQ(first.RegionAccessBuildings->size(), 3u);
    // An unknown type survives in the record.
    P::RegionAccessBuildingSaveModel stranger;
    stranger.Id = "x";
    stranger.BuildingTypeId = "Castle";
    first.RegionAccessBuildings->push_back(P::Box<P::RegionAccessBuildingSaveModel>(stranger));
    const std::vector<uint8_t> bytes = Bytes(first);

    system->LoadSignal(P::SaveSerializer::Deserialize<P::BuildingSystemSaveModel>(bytes));
    kit.Frame(0);
    EXPECT_EQ(factory.skipped, (std::vector<std::string>{"x"}));
    // Two stations and three headquarters; the record of unknown type has no building.
    EXPECT_EQ(system->SpawnedBuildings().size(), 5u);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 3);
    ASSERT_NE(system->MainRegionAccessBuilding(), nullptr);
    EXPECT_EQ(system->MainRegionAccessBuilding()->BuildingDefinitionData().BuildingTypeId(),
              "MainRegionAccessBuilding");
    // Equal bytes mean that the order, the progress of the purchases and the unknown record all
    // came through the load unchanged.
    EXPECT_EQ(Bytes(system->SaveSignal()), bytes);

    // The claims after a load bring the count to zero, never below.
    kit.Frame(200);
    for (engine::SceneObject* o : system->SpawnedBuildings())
        if (auto* p = o->GetComponent<Purchasable>(); p->State() == PS::PurchaseClaim) p->ClaimPurchase();
    EXPECT_EQ(system->BuildingsInConstructionCount(), 0);
}

TEST_F(SystemFixture, TheLaterOfTwoMainHeadquartersIsMain)
{
    P::BuildingSystemSaveModel save;
    for (const char* id : {"first", "second"}) {
        P::RegionAccessBuildingSaveModel record;
        record.Id = id;
        record.BuildingTypeId = "MainRegionAccessBuilding";
        record.CurrentState = BuildingState::Operating;
        // The factory dereferences both component records, so default ones have to be there.
        record.PurchasableComponent = P::Box<P::PurchasableComponentSaveModel>::Make();
        record.TargetableComponent = P::Box<P::TargetableComponentSaveModel>::Make();
        save.RegionAccessBuildings->push_back(P::Box<P::RegionAccessBuildingSaveModel>(record));
    }
    system->LoadSignal(save);
    ASSERT_NE(system->MainRegionAccessBuilding(), nullptr);
    // Records are loaded in list order and the later one takes the place of the earlier.
    EXPECT_EQ(system->MainRegionAccessBuilding()->Id(), "second");
    EXPECT_TRUE(signals->Lines.empty()) << "a load is silent";
}

} // namespace
