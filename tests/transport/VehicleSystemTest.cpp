/*
 * Covers how vehicle systems own, count, price, save and reload vehicles, using a regional system
 * for cars and a world-wide one for planes, both set up by the shared test kit. Vehicles are made
 * through Grant, through a system or directly through the factory, and the tests then look at the
 * lists and counts of the system they joined. The save tests take a snapshot, empty or alter it,
 * load it back and compare the serialized bytes of a second snapshot. Most tests change one thing
 * and check that every list agrees with it.
 */
#include <gtest/gtest.h>

#include "core/contracts/TutorialMarks.hpp"
#include "core/shared/Errors.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "transport/TransportTestKit.hpp"

namespace QMX::Transport::Testing {
namespace {

using MapObjects::VehicleSubtype;

class VehicleSystemFixture : public TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }
};

TEST_F(VehicleSystemFixture, CapsPerSubtypeWithTheHeadquartersFlatIncreaseTruncated)
{
    struct Case
    {
        VehicleSubtype Type;
        int Cap;
    } const cases[] = {{VehicleSubtype::Minivan, 4},      {VehicleSubtype::Van, 3},   {VehicleSubtype::Truck, 2},
                       {VehicleSubtype::SemiTruck, 2},    {VehicleSubtype::Plane, 3}, {VehicleSubtype::JetAircraft, 2},
                       {VehicleSubtype::CargoAircraft, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(regional->GetMaxOwnedVehicleOfSubType(c.Type), c.Cap) << static_cast<int>(c.Type);
    // The headquarters add a flat 1.9 to the minivan's base of 4, and the sum of 5.9 is cut to 5,
    // not rounded to 6.
    kit.effects.Entries.emplace_back(Core::ApplicableGameProperty::MaxOwnedMinivanCountIncrease,
                                     Core::EffectValueType::Flat, 1.9f, -1e300, 1e300, std::string("HQ"));
    EXPECT_EQ(regional->GetMaxOwnedVehicleOfSubType(VehicleSubtype::Minivan), 5);
    EXPECT_EQ(global->GetMaxOwnedVehicleOfSubType(VehicleSubtype::Minivan), 4) << "the world has no headquarters";
    // The two lookups treat an unknown subtype differently: the system's own method throws, while
    // the static base cap answers 0.
    EXPECT_THROW(regional->GetMaxOwnedVehicleOfSubType(static_cast<VehicleSubtype>(7)), Core::ArgumentOutOfRangeError);
    EXPECT_EQ(VehicleSystem::BaseCapOwnedVehicleSubtype(static_cast<VehicleSubtype>(9)), 0);
}

TEST_F(VehicleSystemFixture, TheFirstRegionStartsWithThreeCarsAndOthersWithNone)
{
    regional->GrantBaseVehicles();
    ASSERT_EQ(regional->SpawnedTransporterVehicles().size(), 3u);
    for (const TransporterVehicle* car : regional->SpawnedTransporterVehicles()) {
        EXPECT_EQ(car->VehicleDefinitionData().VehicleTypeId(), "T0Car");
        // Being ready and being on the map are separate states: a granted car can take work
        // although it is still out of the world.
        EXPECT_EQ(car->CurrentState(), Core::TransporterState::Ready);
        EXPECT_EQ(car->CurrentWorldPresenceState(), Core::WorldPresenceState::OutOfWorld);
        EXPECT_EQ(car->GetComponent<MapObjects::Purchasable>()->State(), Core::PurchasableState::Purchased);
    }
    // With Activation at 1 the region is no longer the first. The count staying at 3 instead of
    // growing to 6 shows that this call grants nothing.
    region.Activation = 1;
    regional->GrantBaseVehicles();
    EXPECT_EQ(regional->SpawnedTransporterVehicles().size(), 3u);
}

TEST_F(VehicleSystemFixture, FreeTransportersFarthestFirstAndCounts)
{
    TransporterVehicle& near = Grant("T1Van");
    TransporterVehicle& far = Grant("T1Van");
    Grant("T0Car");
    near.Movement().Teleport({5, 0, 0});
    far.Movement().Teleport({12, 0, 0});
    // The van 12 away is chosen over the one 5 away: despite the method's name, the farthest free
    // transporter comes first.
    EXPECT_EQ(regional->GetAvailableTransporterClosestToPickup({0, 0, 0}, "T1Van"), &far);
    // The limit of 5 is an upper bound; with two vans free, the list simply holds two.
    EXPECT_EQ(regional->GetAvailableTransporterClosestToPickup({0, 0, 0}, "T1Van", 5).size(), 2u);
    EXPECT_EQ(regional->GetAvailableTransportersCount(""), 3);
    EXPECT_EQ(regional->GetAvailableTransportersCount("T1Van"), 2);
    EXPECT_EQ(regional->GetAvailableTransporterClosestToPickup({0, 0, 0}, "T9Car"), nullptr);
}

TEST_F(VehicleSystemFixture, ADestroyedTransporterLeavesEveryList)
{
    TransporterVehicle& car = Grant();
    Grant();
    int events = 0;
    // Subscribed after both grants, so only the destruction could raise an event, and it must not.
    auto watch = regional->OnTransporterReadinessChanged.Subscribe([&](auto&, const auto&) { ++events; });
    car.Object().DestroyImmediate();
    // Checked without running a frame in between: the car has to leave the lists during its
    // destruction, or they would hold a dangling pointer.
    EXPECT_EQ(regional->SpawnedTransporterVehicles().size(), 1u);
    EXPECT_EQ(regional->ReadyTransporters().size(), 1u);
    EXPECT_EQ(regional->GetAvailableTransportersCount(""), 1);
    EXPECT_EQ(regional->RegisteredCount(), 1);
    EXPECT_EQ(events, 0);
}

TEST_F(VehicleSystemFixture, CarsRegisterInTheirRegionAndPlanesInTheWorld)
{
    TransporterVehicle& car = Grant("T0Car");
    TransporterVehicle& plane = Grant("T0Plane");
    // Both were granted in the same way; the kind of vehicle decides which system it joins, and
    // with it the map view it can be tapped in and the size of its tap circle.
    EXPECT_EQ(car.CurrentVehicleSystem(), regional);
    EXPECT_EQ(plane.CurrentVehicleSystem(), global);
    EXPECT_EQ(car.TapableAtViewState(), Core::MapViewState::Local);
    EXPECT_EQ(plane.TapableAtViewState(), Core::MapViewState::Global);
    EXPECT_FLOAT_EQ(car.GetComponent<engine::CircleCollider2D>()->Radius(), 10);
    EXPECT_FLOAT_EQ(plane.GetComponent<engine::CircleCollider2D>()->Radius(), 75);
    EXPECT_EQ(car.AnalyticalType(), "vehicle.t0_car");
    EXPECT_EQ(car.Object().Layer(), VehicleFactory::VehiclesLayer);
    EXPECT_THROW(regional->GrantVehicle("Nope"), Core::KeyNotFoundError);
    EXPECT_EQ(regional->GrantVehicle(""), nullptr);
}

TEST_F(VehicleSystemFixture, TheFirstCarAndPlaneAreTutorialTargets)
{
    struct Case
    {
        std::string typeId;
        std::optional<std::pair<Core::PointableObjectId, Core::PointablePointerType>> anchor;
    } const cases[] = {
        {"T0Car", std::pair{Core::PointableObjectId::T0VehicleModel, Core::PointablePointerType::Tap}},
        {"T0Plane", std::pair{Core::PointableObjectId::T0PlaneModel, Core::PointablePointerType::LookAt}},
        {"T1Van", std::nullopt},
        {"CarExtra", std::nullopt}};
    for (const Case& c : cases) {
        // Grant yields transporters, which an ambient car is not, so CarExtra is made directly by
        // the factory.
        Vehicle& made = library->Get(c.typeId).IsPlayerVehicle()
                            ? static_cast<Vehicle&>(Grant(c.typeId))
                            : factory->Create(library->Get(c.typeId), *region.Parent);
        const auto anchors = made.Object().GetComponents<Core::PointableObject>();
        // Has to stop the test on a mismatch, since the first anchor is read below.
        ASSERT_EQ(anchors.size(), c.anchor ? 1u : 0u) << c.typeId;
        if (!c.anchor) continue;
        EXPECT_EQ(anchors[0]->Id(), c.anchor->first) << c.typeId;
        EXPECT_EQ(anchors[0]->PointerType(), c.anchor->second) << c.typeId;
    }
}

TEST_F(VehicleSystemFixture, AVehicleOutlivingItsSystemLetsGoOfIt)
{
    // The scene tears the world's planes down after the planes' system: the plane must not reach back into it.
    TransporterVehicle& plane = Grant("T0Plane");
    engine::SceneObject& elsewhere = scene.CreateObject("WorldVehicleParent");
    // Moves the plane to another parent so that it survives the destruction of the system's
    // object.
    plane.Object().SetParent(&elsewhere);
    global->Object().DestroyImmediate();
    EXPECT_EQ(plane.CurrentVehicleSystem(), nullptr);
    // The plane's own teardown now runs without a system, which is the moment it could reach back
    // into freed memory.
    elsewhere.DestroyImmediate();
    // Cleared so that nothing later in the test's life uses the destroyed system.
    global = nullptr;
}

TEST_F(VehicleSystemFixture, SaveSkipsAmbientTrafficAndLoadRebuildsTheRecordsBytes)
{
    TransporterVehicle& car = Grant();
    car.Movement().Teleport({3, 4, 0});
    Vehicle& extra = factory->Create(library->Get("CarExtra"), *region.Parent);
    // Ambient traffic has neither a tap circle nor storage for goods.
    EXPECT_EQ(extra.GetComponent<engine::CircleCollider2D>(), nullptr);
    EXPECT_EQ(extra.GetComponent<MapObjects::Storage>(), nullptr);
    Persistence::VehicleSystemSaveModel first = regional->SaveSignal();
    // Two vehicles exist at this point, but the snapshot holds just the granted car.
    ASSERT_EQ(first.Vehicles->size(), 1u);
    const auto bytes = Persistence::SaveSerializer::Serialize(first);

    // A region rebuilt from its save: the same vehicles, the same bytes.
    for (Vehicle* v : std::vector<Vehicle*>(regional->SpawnedVehicles()))
        v->Object().DestroyImmediate();
    auto loaded = Persistence::SaveSerializer::Deserialize<Persistence::VehicleSystemSaveModel>(bytes);
    regional->LoadSignal(&loaded, &region);
    ASSERT_EQ(regional->SpawnedTransporterVehicles().size(), 1u);
    EXPECT_EQ(regional->SpawnedTransporterVehicles().front()->Position(), (Vec3{3, 4, 0}));
    Persistence::VehicleSystemSaveModel second = regional->SaveSignal();
    // Equal bytes also cover the fields that the position check above does not look at.
    EXPECT_EQ(Persistence::SaveSerializer::Serialize(second), bytes);
}

TEST_F(VehicleSystemFixture, ASavedVehicleOfNoDefinitionIsKeptNotSpawned)
{
    // The region is empty, yet the snapshot already has a list to add to.
    Persistence::VehicleSystemSaveModel save = regional->SaveSignal();
    auto unknown = Persistence::Box<Persistence::TransporterVehicleSaveModel>::Make();
    unknown->Id = "LostVehicle00001";
    unknown->VehicleTypeId = "T42Car";
    save.Vehicles->push_back(unknown);
    regional->LoadSignal(&save, &region);
    EXPECT_TRUE(regional->SpawnedVehicles().empty());
    auto again = regional->SaveSignal();
    // The unknown record passes through a load and a save unchanged, so a save naming a vehicle
    // without a definition does not lose it.
    EXPECT_EQ(Persistence::SaveSerializer::Serialize(again), Persistence::SaveSerializer::Serialize(save));
    EXPECT_EQ(Count("names no vehicle definition"), 1);
}

TEST_F(VehicleSystemFixture, ACarSavedTwiceIsSpawnedOnce)
{
    Grant();
    Persistence::VehicleSystemSaveModel save = regional->SaveSignal();
    ASSERT_EQ(save.Vehicles->size(), 1u);
    // Both entries carry the same id, which is what makes the second a duplicate.
    save.Vehicles->push_back(save.Vehicles->front());
    // Loops over a copy, because each destroyed vehicle removes itself from the system's list and
    // would invalidate the iteration.
    for (Vehicle* v : std::vector<Vehicle*>(regional->SpawnedVehicles()))
        v->Object().DestroyImmediate();
    Persistence::LoadRepairs repairs;
    {
        // Repairs are collected while the scope is open, so the load has to happen inside this
        // block.
        Persistence::LoadRepairs::Scope collecting(repairs);
        regional->LoadSignal(&save, &region);
    }
    EXPECT_EQ(regional->SpawnedTransporterVehicles().size(), 1u);
    ASSERT_EQ(repairs.Notes().size(), 1u);
    EXPECT_NE(repairs.Notes()[0].find("saved twice"), std::string::npos) << repairs.Notes()[0];
}

TEST_F(VehicleSystemFixture, PlanesMadeBeforeAndAfterTheWorldSystemExistsJoinIt)
{
    // The scene makes the world-wide system after the factory: it is handed over then.
    services.GlobalVehicles = nullptr;
    // The lookup gives the region for parents beneath the region's object and null for the rest,
    // which is how a plane under the world's parent ends up without one.
    VehicleFactory late(services, *library, [this](engine::SceneObject& parent) -> IVehicleRegion* {
        return parent.IsChildOf(*regionObject) ? &region : nullptr;
    });
    global->SetFactory(&late);
    // From here on the factory knows the world-wide system, so the plane granted next can join it.
    late.SetGlobalVehicles(global);
    TransporterVehicle* plane = global->GrantVehicle("T0Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->CurrentVehicleSystem(), global);
    EXPECT_EQ(global->SpawnedTransporterVehicles().size(), 1u);
    EXPECT_TRUE(regional->SpawnedVehicles().empty());
}

// The order of the cases matters: Owned is the number of the same kind granted before it. The
// first plane is priced with 0 owned although three vans already exist.
TEST_F(VehicleSystemFixture, ANewVehicleIsPricedByTheOwnedCountOfItsKindInItsOwnSystem)
{
    struct Case
    {
        const char* Type;
        int Owned;
    } const cases[] = {{"T1Van", 0}, {"T1Van", 1}, {"T1Van", 2}, {"T0Plane", 0}, {"T0Plane", 1}, {"T0Plane", 2}};
    for (const Case& c : cases) {
        TransporterVehicle& vehicle = Grant(c.Type);
        EXPECT_FLOAT_EQ(
            vehicle.GetComponent<VehicleCost>()->Cost().Cost(),
            MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(c.Type, 100, c.Owned))
            << c.Type << " " << c.Owned;
    }
    // Makes sure that owning more really raises the price; with a constant price the loop above
    // would prove nothing.
    EXPECT_GT(MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice("T1Van", 100, 2), 100);
}

} // namespace
} // namespace QMX::Transport::Testing
