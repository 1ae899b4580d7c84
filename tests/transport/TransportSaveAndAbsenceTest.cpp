// Transport on Bavaria's real roads with the committed vehicles, below the game's composition: the starting cars
// carry goods to the headquarters and then exactly an order's products to a city, with the vehicles' and
// missions' records serialized to bytes and loaded into rebuilt places midway, then two hours away. The places
// are stand-ins with real storages and the order is the real fulfilment tracker; the game's own flow is the
// end-to-end program test.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "transport/TransportTestKit.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::Transport::Testing {
namespace {

using Core::TransporterState;

class TransportSaveAndAbsence : public TransportFixture
{
protected:
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization l10n;
    std::unique_ptr<MapObjects::ProductionDefinitions> committed;
    MapObjects::RegionalTargetable* extractor = nullptr;
    MapObjects::RegionalTargetable* hq = nullptr;
    MapObjects::RegionalTargetable* city = nullptr;

    void SetUp() override
    {
        committed = std::make_unique<MapObjects::ProductionDefinitions>(assets, l10n);
        externalDefinitions = &committed->Vehicles();
        SetUpRegion("LINESTRING (0 0, 1 0)");
        World::FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
        World::Atlas atlas(source);
        atlas.Load(World::StoragePaths::WorldMetaFileAddress);
        World::RoadNetwork& bavaria = MakeNetwork("Bavaria");
        bavaria.Initialize(Core::GeometryView(atlas.GetRegionData(1591).Roads()).Clone());
        routes.ClearSegmentCache();

        // Three road points of the region, tens of kilometres apart.
        const auto box = bavaria.Geometry().GetEnvelope();
        const auto at = [&](double fx, double fy) {
            return bavaria.FindClosestNode(static_cast<float>(box.minX + fx * box.Width()),
                                           static_cast<float>(box.minY + fy * box.Height()));
        };
        hq = &MakePlace("MainRegionAccessBuilding", at(0.5, 0.5));
        extractor = &MakePlace("BeetrootExtractor", at(0.62, 0.45));
        city = &MakePlace("MainCity", at(0.4, 0.6));
        region.Spawns = {hq};
    }

    TransportMission* SendFrom(MapObjects::Targetable& from, MapObjects::Targetable& to, int64_t amount,
                               const std::string& owner)
    {
        std::vector<TransporterVehicle*> team =
            regional->GetAvailableTransporterClosestToPickup(from.EntrancePosition(), "", 3);
        auto mission = missionFactory->CreateNew(7, owner, {{"A", amount}}, from, to);
        TransportMission* raw = mission.get();
        return manager->SendTransportMission(std::move(mission), team) ? raw : nullptr;
    }
};

TEST_F(TransportSaveAndAbsence, ExtractorToHeadquartersToACityOrderAcrossASaveAndTwoHoursAway)
{
    regional->GrantBaseVehicles();
    ASSERT_EQ(regional->GetAvailableTransportersCount("T0Car"), 3);
    EXPECT_GT(engine::Vec3::Distance(extractor->EntrancePosition(), hq->EntrancePosition()), 10);

    // The extractor's collected buffer: 40 units in its storage, driven to the headquarters.
    extractor->AttachedStorage()->Deposit("A", 40);
    TransportMission* toHq = SendFrom(*extractor, *hq, 40, "BeetrootExtractor");
    ASSERT_NE(toHq, nullptr);
    const double estimate = MissionTimeEstimator::EstimateDeliveryTime(*toHq, routes);
    EXPECT_GT(estimate, 60);
    int frames = 0;
    while (manager->GetTransportMission(toHq->MissionId()) && frames++ < 200000)
        Frame(0.25);
    EXPECT_EQ(hq->AttachedStorage()->GetStoredProductAmount("A"), 40);
    EXPECT_NEAR(frames * 0.25, estimate, 60) << "the estimate was about right";

    // The main city's order: 25 of the product, sent with exactly what it lacks.
    auto need = kit.factory.Create("A", 25);
    MapObjects::StorageFulfillmentTracker order({MapObjects::FulfillmentOwner::Kind::ProductOrder, 7},
                                                *city->AttachedStorage(), {need.get()}, nullptr);
    for (int i = 0; i < 20000 && regional->GetAvailableTransportersCount("") < 3; ++i)
        Frame(0.25);
    TransportMission* toCity = SendFrom(*hq, *city, order.GetLackingProductAmount("A"), "MainCity");
    ASSERT_NE(toCity, nullptr);
    for (int i = 0; i < 40; ++i)
        Frame(0.25);
    ASSERT_GT(toCity->VehiclesOnMission().size(), 0u);

    // Saved midway, everything of the region rebuilt from its records, then two hours away.
    auto vehicleSave = regional->SaveSignal();
    auto missionSave = manager->GetSaveSnapshot();
    auto hqSave = hq->AttachedStorage()->GetSaveSnapshot();
    auto citySave = city->AttachedStorage()->GetSaveSnapshot();
    const auto vehicleBytes = Persistence::SaveSerializer::Serialize(vehicleSave);
    const auto missionBytes = Persistence::SaveSerializer::Serialize(missionSave);
    for (Vehicle* v : std::vector<Vehicle*>(regional->SpawnedVehicles()))
        v->Object().DestroyImmediate();
    manager->Load(nullptr);
    hq->AttachedStorage()->Reload(hqSave);
    city->AttachedStorage()->Reload(citySave);
    auto vehicles = Persistence::SaveSerializer::Deserialize<Persistence::VehicleSystemSaveModel>(vehicleBytes);
    auto missions = Persistence::SaveSerializer::Deserialize<Persistence::TransportManagerSaveModel>(missionBytes);
    regional->LoadSignal(&vehicles, &region);
    manager->Load(&missions);
    ASSERT_EQ(regional->SpawnedTransporterVehicles().size(), 3u);
    TransportMission* restored = manager->GetTransportMissionForOwner("MainCity");
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->IsFrozen());

    Frame(2 * 3600);
    for (int i = 0; i < 20 && manager->GetTransportMissionForOwner("MainCity"); ++i)
        Frame(0.25);
    EXPECT_EQ(manager->GetTransportMissionForOwner("MainCity"), nullptr);
    EXPECT_TRUE(order.IsFilled());
    EXPECT_EQ(order.GetLackingProductAmount("A"), 0);
    EXPECT_EQ(hq->AttachedStorage()->GetStoredProductAmount("A"), 15);
    for (const TransporterVehicle* car : regional->SpawnedTransporterVehicles()) {
        EXPECT_EQ(car->CurrentState(), TransporterState::Ready);
        EXPECT_EQ(car->CurrentWorldPresenceState(), Core::WorldPresenceState::OutOfWorld);
    }
}

} // namespace
} // namespace QMX::Transport::Testing
