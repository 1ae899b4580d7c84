// Bavaria's first chain carried by the real game, headless, in this process: the region entered for the first
// time builds its headquarters and grants three cars; a beetroot extractor is bought where a road reaches a
// beetroot patch, built and claimed; its buffer is collected and the cars carry it to the headquarters, whose
// unloading buffer empties into the region's storage; the main city's order is sent with exactly its products,
// and a fuel station by the headquarters boosts a car driving out for the extractor's next batch.
// With those cars on the road the region is saved away (another region entered) and rebuilt from its snapshot,
// and then the game is away for two hours: the catch-up fills the order as driving every trip would have.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ExtractorPlacement.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/FuelStationBuilding.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/region/Region.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

/// The buffer moved into its storage at once, as a skipped collection moves it.
void CollectAll(QMX::MapObjects::StorageBuffer& buffer)
{
    std::vector<QMX::MapObjects::ProductTransfer> all;
    for (const auto& stack : buffer.CollectedProducts())
        all.push_back({stack->ProductDefinition().ProductId(), stack->Amount()});
    buffer.Transfer(all);
}

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr int32_t Elsewhere = 1572;

/// The regional systems of the current region, found afresh (a rebuilt region has new ones).
struct CurrentRegion
{
    World::Region* Region = nullptr;
    MapObjects::BuildingSystem* Buildings = nullptr;
    Transport::VehicleSystem* Cars = nullptr;

    static CurrentRegion Of(App::GameSession& game, int32_t id)
    {
        CurrentRegion out;
        for (World::Region* r : game.Scenes().FindObjectsOfType<World::Region>(false))
            if (r->RegionId() == id && r->IsBuilt()) out.Region = r;
        if (!out.Region) return out;
        out.Buildings = out.Region->Object().GetComponentInChildren<MapObjects::BuildingSystem>(true);
        for (Transport::VehicleSystem* v : game.Scenes().FindObjectsOfType<Transport::VehicleSystem>(true))
            if (v->ParentRegion() && v->ParentRegion()->RegionId() == id) out.Cars = v;
        return out;
    }
    bool Ready() const { return Region && Buildings && Buildings->MainRegionAccessBuilding() && Cars; }
};

MapObjects::Targetable* EndOf(engine::SceneObject& object)
{
    return object.GetComponentInChildren<MapObjects::Targetable>(true);
}

int64_t Units(const MapObjects::Storage& storage, const std::string& product)
{
    return storage.GetStoredProductAmount(product);
}

int64_t Buffered(const MapObjects::StorageBuffer& buffer)
{
    int64_t n = 0;
    for (const auto& stack : buffer.CollectedProducts())
        n += stack->Amount();
    return n;
}

/// The open order of the region's main city (its first-ranked one), or null.
Economy::ProductOrder* MainCityOrder(App::GameSession& game)
{
    for (auto* o : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true))
        if (!o->IsDiscarded() && o->GetComponent<MapObjects::City>() && o->ParentRegion())
            for (const Economy::OrderCity& c : o->ParentRegion()->RegisteredCities())
                if (c.Rank == 0 && c.MapObjectId == o->RelatedObjectId()) return o;
    return nullptr;
}

/// The region's ready cars, nearest the pickup first, as the planning strip offers them.
std::vector<Transport::TransporterVehicle*> ReadyCars(Transport::VehicleSystem& cars, engine::Vec3 pickup, int n = 3)
{
    return cars.GetAvailableTransporterClosestToPickup(pickup, "", n);
}

} // namespace

TEST(TransportEndToEnd, AnExtractorsGoodsReachTheHeadquartersAndFillTheMainCitysOrderAcrossASaveAndTwoHoursAway)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});

    // The region's first build: the headquarters by its road, and the three starting cars.
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    CurrentRegion region = CurrentRegion::Of(game, Bavaria);
    ASSERT_TRUE(region.Ready());
    ASSERT_EQ(region.Cars->GetAvailableTransportersCount("T0Car"), 3) << "the first region starts with three cars";
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto& missions = scene.Get<Transport::MissionFactory>();
    auto& manager = scene.Get<Transport::TransportManager>();
    auto& money = scene.Get<Economy::ICurrencyInformation>();
    auto& bus = game.Project().Get<engine::SignalBus>();
    const std::string hqId = hq->Id();

    // A beetroot extractor bought through the placement the player uses: its shadow moved over the beetroot
    // patches nearest the headquarters until it may stand, then confirmed.
    const auto* beetroot = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(
        scene.Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("BeetrootExtractor"));
    ASSERT_TRUE(beetroot && beetroot->ProducedProduct());
    const std::string product = beetroot->ProducedProduct()->ProductId();
    const double moneyBefore = money.GetAbsoluteValue(Core::CurrencyType::Money, -1);
    bus.Fire(QMX::Core::StartConstructionPlacementViewSignal{beetroot});
    Hud::ConstructionPlacementMode* placement = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        placement = game.Scenes().FindObjectOfType<Hud::ConstructionPlacementMode>();
        return placement && placement->Pointer() && placement->Pointer()->Shadow();
    }));
    const bool valid = apptest::MoveShadowOntoAPatch(game, *placement, product, hq->Object().Transform().Position());
    ASSERT_TRUE(valid) << "a place where a road reaches a beetroot patch";
    const std::size_t buildingsBefore = region.Buildings->SpawnedBuildings().size();
    placement->ConfirmConstruction();
    ASSERT_EQ(region.Buildings->BuildingsInConstructionCount(), 1);
    EXPECT_LT(money.GetAbsoluteValue(Core::CurrencyType::Money, -1), moneyBefore) << "the price was spent";
    ASSERT_EQ(region.Buildings->SpawnedBuildings().size(), buildingsBefore + 1);
    MapObjects::Building* extractor = region.Buildings->SpawnedBuildings().back()->GetComponent<MapObjects::Building>();
    ASSERT_NE(extractor, nullptr);
    const std::string extractorId = extractor->Id();

    // Built, then claimed: it operates and fills its buffer; collected, the goods wait in its storage.
    MapObjects::Purchasable* purchase = extractor->PurchasableComponent();
    ASSERT_NE(purchase, nullptr);
    ASSERT_TRUE(RunUntil(game, [&] { return purchase->State() == Core::PurchasableState::PurchaseClaim; }));
    purchase->ClaimPurchase();
    ASSERT_TRUE(RunUntil(game, [&] { return extractor->CurrentState() == MapObjects::BuildingState::Operating; }));
    auto* buffer = extractor->GetComponent<MapObjects::StorageBuffer>();
    auto* own = extractor->GetComponent<MapObjects::Storage>();
    ASSERT_TRUE(buffer && own);
    ASSERT_TRUE(RunUntil(game, [&] { return !buffer->IsEmpty(); })) << "the extractor produces into its buffer";
    const int64_t collected = Buffered(*buffer);
    CollectAll(*buffer);
    EXPECT_TRUE(buffer->IsEmpty());
    ASSERT_EQ(Units(*own, product), collected);

    // The cars carry it to the headquarters, trip by trip, in about the time the estimate gave; what they unload
    // there goes on into the region's storage. The game runs at four times its speed meanwhile (the developer
    // time control's), so that this takes seconds.
    MapObjects::Targetable* pick = EndOf(extractor->Object());
    MapObjects::Targetable* hqEnd = EndOf(hq->Object());
    ASSERT_TRUE(pick && hqEnd);
    auto& time = game.Project().Get<Core::ITimeSystem>();
    auto& routes = scene.Get<Transport::IRouteFinder>();
    time.SetTimeSpeed(4);
    auto toHq = missions.CreateNew(Bavaria, pick->RelatedObjectId(), {{product, collected}}, *pick, *hqEnd);
    ASSERT_NE(toHq, nullptr);
    const std::string toHqId = toHq->MissionId();
    ASSERT_TRUE(manager.SendTransportMission(std::move(toHq), ReadyCars(*region.Cars, pick->EntrancePosition())));
    EXPECT_EQ(Units(*own, product), 0) << "the mission booked the goods";
    const double sentAt = time.RealTime();
    const double firstEstimate =
        Transport::MissionTimeEstimator::EstimateDeliveryTime(*manager.GetTransportMission(toHqId), routes);
    Economy::ProductOrder* order = MainCityOrder(game);
    ASSERT_NE(order, nullptr) << "the main city posts an order";
    MapObjects::Storage* stock = order->ParentRegion()->RegionStorage();
    ASSERT_NE(stock, nullptr);
    const int64_t stockBefore = Units(*stock, product);
    double deliveredAfter = -1;
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            const Transport::TransportMission* m = manager.GetTransportMission(toHqId);
            if (m && m->ProductsToDeliverUntilFinished() > 0) return false;
            deliveredAfter = time.RealTime() - sentAt;
            return true;
        },
        120))
        << "the cars deliver";
    EXPECT_NEAR(deliveredAfter, firstEstimate, 0.1 * firstEstimate + 5) << "the estimate held";
    MapObjects::StorageBuffer* unloading = region.Region->LocalRegionStorageBuffer();
    ASSERT_NE(unloading, nullptr);
    ASSERT_TRUE(RunUntil(
        game, [&] { return unloading->IsEmpty() && Units(*stock, product) == stockBefore + collected; }, 60))
        << "the unloading buffer empties into the region's storage: " << Units(*stock, product);
    ASSERT_TRUE(RunUntil(
        game, [&] { return !manager.GetTransportMission(toHqId); }, 120))
        << "the cars come back";
    time.SetTimeSpeed(1);

    // A fuel station stands by the headquarters' road, sure to send its boost at a car in its reach.
    const auto* stationKind = scene.Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("FuelStation");
    ASSERT_NE(stationKind, nullptr);
    const engine::Vec3 gate = hqEnd->EntrancePosition();
    engine::SceneObject* station = nullptr;
    for (float d : {2.0f, 4.0f, 6.0f})
        for (engine::Vec2 dir : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{-1, 0}, engine::Vec2{0, -1}})
            if (!station)
                station =
                    region.Buildings->TrySpawnBuildingNear(*stationKind, {gate.x + dir.x * d, gate.y + dir.y * d}, 1)
                        .Value;
    ASSERT_NE(station, nullptr) << "no room for a fuel station by the headquarters";
    ASSERT_NE(station->GetComponent<MapObjects::FuelStationBuilding>(), nullptr);
    scene.Get<Economy::IEffectSystem>().RegisterEffect(scene.Get<Economy::IEffectFactory>().CreateEffect(
        "TransportEndToEndTest",
        Economy::EffectAddress(Core::ApplicableGameProperty::FuelStationRandomTapBoostChance,
                               Core::EffectValueType::Percentage, Core::EffectTargetType::SpecificObjectId,
                               station->GetComponent<MapObjects::Building>()->Id()),
        1));

    // The extractor's next batch, sent by the other two cars; one of them, driving out past the station, gets
    // its boost.
    ASSERT_TRUE(RunUntil(game, [&] { return !buffer->IsEmpty(); })) << "the extractor works on";
    const int64_t second = Buffered(*buffer);
    CollectAll(*buffer);
    auto again = missions.CreateNew(Bavaria, pick->RelatedObjectId(), {{product, second}}, *pick, *hqEnd);
    ASSERT_NE(again, nullptr);
    const auto two = ReadyCars(*region.Cars, pick->EntrancePosition(), 2);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_TRUE(manager.SendTransportMission(std::move(again), two));
    ASSERT_TRUE(RunUntil(game, [&] {
        for (Transport::TransporterVehicle* car : two)
            if (car->IsShortBoosted()) return true;
        return false;
    })) << "the station's boost lands on a car driving out";

    // The main city's order, sent from the headquarters by one car with exactly what it lacks (the region's
    // storage holds what the beetroot does not cover).
    std::map<std::string, int64_t> needs;
    for (const auto& need : order->NeededProducts())
        needs[need->ProductDefinition().ProductId()] =
            order->StorageFulfillment()->GetLackingProductAmount(need->ProductDefinition().ProductId());
    ASSERT_FALSE(needs.empty());
    for (const auto& [id, amount] : needs)
        if (Units(*stock, id) < amount) stock->Deposit(id, amount - Units(*stock, id));
    std::map<std::string, int64_t> expected;
    std::vector<MapObjects::ProductTransfer> sending;
    for (const auto& [id, amount] : needs) {
        expected[id] = Units(*stock, id) - amount;
        sending.push_back({id, amount});
    }
    MapObjects::Targetable* cityEnd = EndOf(order->Object());
    ASSERT_NE(cityEnd, nullptr);
    const std::string cityOwner = cityEnd->RelatedObjectId();
    auto toCity = missions.CreateNew(Bavaria, cityOwner, sending, *hqEnd, *cityEnd);
    ASSERT_NE(toCity, nullptr);
    EXPECT_EQ(toCity->ProductsToTransport(),
              (std::vector<std::pair<std::string, int64_t>>(needs.begin(), needs.end())));
    ASSERT_TRUE(
        manager.SendTransportMission(std::move(toCity), {ReadyCars(*region.Cars, hqEnd->EntrancePosition())[0]}));
    for (const auto& [id, amount] : needs)
        EXPECT_EQ(Units(*stock, id), expected[id]) << "the order's " << id << " is booked";
    expected[product] += second;
    for (const std::string& owner : {cityOwner, pick->RelatedObjectId()})
        EXPECT_LT(
            Transport::MissionTimeEstimator::EstimateDeliveryTime(*manager.GetTransportMissionForOwner(owner), routes),
            7200)
            << "driven trip by trip, two hours see " << owner << "'s mission through";

    const auto loaded = [&](Transport::VehicleSystem& cars) {
        for (Transport::TransporterVehicle* car : cars.SpawnedTransporterVehicles())
            if (!car->Hold().GetStoredProducts().empty()) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(game, [&] { return loaded(*region.Cars); })) << "a car loads the order's products";

    // Saved away with the cars on the road: another region entered, then Bavaria rebuilt from its snapshot.
    const std::string pickId = pick->RelatedObjectId();
    game.Project().Get<engine::ConsoleRegistry>().Execute("region " + std::to_string(Elsewhere));
    ASSERT_TRUE(RunUntil(game, [&] { return CurrentRegion::Of(game, Elsewhere).Ready(); }));
    ASSERT_FALSE(CurrentRegion::Of(game, Bavaria).Region) << "Bavaria was taken down";
    for (const std::string& owner : {cityOwner, pickId}) {
        ASSERT_NE(manager.GetTransportMissionForOwner(owner), nullptr);
        EXPECT_TRUE(manager.GetTransportMissionForOwner(owner)->IsFrozen()) << "the missions wait frozen";
    }
    game.Project().Get<engine::ConsoleRegistry>().Execute("region " + std::to_string(Bavaria));
    ASSERT_TRUE(RunUntil(game, [&] { return CurrentRegion::Of(game, Bavaria).Ready(); }));
    region = CurrentRegion::Of(game, Bavaria);
    EXPECT_EQ(region.Buildings->MainRegionAccessBuilding()->Id(), hqId);
    engine::SceneObject* rebuilt = region.Buildings->GetBuildingWithId(extractorId);
    ASSERT_NE(rebuilt, nullptr) << "the extractor came back";
    EXPECT_EQ(region.Cars->SpawnedTransporterVehicles().size(), 3u) << "no second grant of cars";
    EXPECT_TRUE(loaded(*region.Cars)) << "the loaded car came back with its load";
    for (const std::string& owner : {cityOwner, pickId}) {
        Transport::TransportMission* restored = manager.GetTransportMissionForOwner(owner);
        ASSERT_NE(restored, nullptr);
        ASSERT_TRUE(RunUntil(
            game, [&] { return !restored->IsFrozen(); }, 10))
            << "the missions unfreeze";
    }
    order = MainCityOrder(game);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->RelatedObjectId(), cityOwner) << "the same city's order came back";
    stock = order->ParentRegion()->RegionStorage();

    // Two hours away (the game paused in the background that long): the catch-up batches the remaining trips
    // and ends where driving them would have: the order filled with exactly its products, the extractor's batch
    // in the storage, every car back and empty.
    time.QueueJumpForward(7200);
    ASSERT_TRUE(RunUntil(
        game, [&] { return manager.Missions().empty(); }, 20))
        << "the missions end in the catch-up";
    ASSERT_TRUE(RunUntil(
        game, [&] { return order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim; }, 20))
        << "the car filled the order";
    // The unloading buffer trickles by frame time, not by the time away: the headquarters hold both.
    unloading = region.Region->LocalRegionStorageBuffer();
    for (const auto& [id, amount] : expected) {
        int64_t held = Units(*stock, id);
        for (const auto& stack : unloading->CollectedProducts())
            if (stack->ProductDefinition().ProductId() == id) held += stack->Amount();
        EXPECT_EQ(held, amount) << id << " at the headquarters";
    }
    for (Transport::TransporterVehicle* car : region.Cars->SpawnedTransporterVehicles()) {
        EXPECT_EQ(car->CurrentState(), Core::TransporterState::Ready);
        EXPECT_TRUE(car->Hold().GetStoredProducts().empty()) << "no load left in a car";
    }
    EXPECT_TRUE(rebuilt->GetComponent<MapObjects::StorageBuffer>()->IsAnyFull())
        << "the extractor filled its buffer meanwhile";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
