// A truck in the real program, on a save that holds one: sent by mouse to fill a city's order, it drives off with
// its trailer, which trails the cab's heading in a turn and swings back in line after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "core/behaviours/VehicleProps.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/Product.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"

using apptest::RunUntil;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

using namespace QMX;

// Drives the whole program through two sessions on one temporary data folder. The first session
// enters the region, so that a save exists, and hands over the key it is signed with. Between the
// sessions the save on disk gets its extra vehicle; the second session loads that save, and the
// rest of the test plays in it. Each stage polls the running game until a state is reached or a
// time limit passes, so later steps may rely on the objects found by earlier ones.
constexpr int32_t Bavaria = 1591;
constexpr const char* TruckKind = "T3Car";

/// The save's vans of the region, and a truck beside them made from the first: the same place and state, its
/// own id and kind.
void AddATruck(P::SaveModel& model)
{
    // The way down to the vehicle list passes through several parts that may be absent, so each is
    // checked before it is followed. A failed ASSERT returns from this function alone; the caller
    // has to notice it.
    auto* region = model.World->StrategicRegions->Find(Bavaria);
    ASSERT_TRUE(region && *region && (*region)->FrozenRegionSaveModel &&
                (*region)->FrozenRegionSaveModel->RegionSaveModel);
    auto& systems = (*region)->FrozenRegionSaveModel->RegionSaveModel->RegionalSystemsSaveModel;
    ASSERT_TRUE(systems && systems->VehicleSystem);
    auto& vehicles = *systems->VehicleSystem->Vehicles;
    const P::TransporterVehicleSaveModel* van = nullptr;
    // The loop goes on after a match, so van ends up as the last transporter in the list. Other
    // kinds of vehicle fail the cast and are skipped.
    for (const auto& vehicle : vehicles)
        if (auto* t = dynamic_cast<const P::TransporterVehicleSaveModel*>(vehicle.Get())) van = t;
    ASSERT_NE(van, nullptr) << "the region starts with vans";
    // The copy is made before push_back, so van is no longer read once the vector may have moved
    // its elements.
    auto truck = P::Union<P::IMapObjectSaveModel>::Make<P::TransporterVehicleSaveModel>(*van);
    auto& record = static_cast<P::TransporterVehicleSaveModel&>(*truck.Get());
    record.Id = std::string("TruckWithATrailer");
    record.SceneObjectName = std::string("TruckWithATrailer");
    record.VehicleTypeId = std::string(TruckKind);
    vehicles.push_back(std::move(truck));
}

} // namespace

TEST(TruckTrailerProgram, ATrucksTrailerLagsBehindTheCabInATurnAndFollowsItAfter)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    // Declared outside the block because the key is needed after the first session is gone.
    std::string key;
    {
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
        auto* store = dynamic_cast<P::SqlitePersistenceSystem*>(&game.Project().Get<P::IPersistenceSystem>());
        ASSERT_NE(store, nullptr);
        key = store->SigningKey();
        game.Quit();
    }
    P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
    // Without this wrapper a failed check inside AddATruck would not stop the test, and an
    // unchanged save would be written back.
    ASSERT_NO_FATAL_FAILURE(AddATruck(*save.Model()));
    apptest::WriteCurrentSave(data.Path(), save, key);

    App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    MapObjects::Building* hq = nullptr;
    // hq is looked up again on every poll, and the wait ends only when it exists and neither cover
    // is active any longer.
    ASSERT_TRUE(RunUntil(game, [&] {
        auto* buildings = game.Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
        hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
        return hq && !apptest::FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
               !apptest::FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas");
    })) << "the saved region opens";
    Transport::TransporterVehicle* truck = nullptr;
    for (auto* vehicle : game.Scenes().FindObjectsOfType<Transport::TransporterVehicle>(true))
        if (vehicle->VehicleDefinitionData().VehicleTypeId() == TruckKind) truck = vehicle;
    ASSERT_NE(truck, nullptr) << "the saved truck is there";

    // A city's order, its products waiting at the headquarters.
    Economy::ProductOrder* order = apptest::OpenCityOrder(game);
    ASSERT_NE(order, nullptr);
    MapObjects::City* city = order->GetComponent<MapObjects::City>();
    auto* hqEnd = hq->Object().GetComponentInChildren<MapObjects::Targetable>(true);
    ASSERT_TRUE(hqEnd && hqEnd->AttachedStorage());
    // Exactly the needed amount of each product is deposited, before the first tap is made.
    for (const auto& need : order->NeededProducts())
        hqEnd->AttachedStorage()->Deposit(need->ProductDefinition().ProductId(), need->Amount());

    // The order's deliver button, the truck's card and confirm send it.
    apptest::MousePlayer player(game);
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(player.TapOnTheMap(city->Object())) << "a tap on the city opens its order";
    ASSERT_TRUE(player.Tap("Deliver", "ProductOrderDetailsView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10));
    // The card is found by a name built from the kind, here "CarT3Car".
    ASSERT_TRUE(player.Tap(std::string("Car") + TruckKind, "OrderFulfillmentViewPicker"));
    player.Frames(40);
    ASSERT_TRUE(player.Tap("Confirm", "OrderFulfillmentView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));

    // On its way: in a turn the trailer trails the cab's heading, and once the cab drives straight it is in line.
    Core::LongVehicleTurning* trailer = nullptr;
    // The lambda both stores the component and tests it, so trailer is set once the wait succeeds.
    ASSERT_TRUE(RunUntil(
        game, [&] { return (trailer = truck->Object().GetComponentInChildren<Core::LongVehicleTurning>()) != nullptr; },
        30))
        << "the truck drives out with its trailer";
    ASSERT_TRUE(trailer->Truck && trailer->Cargo);
    // Both lambdas read the transforms anew at each call, so they give the angles of the current
    // frame.
    auto cab = [&] { return Core::MapHeading::Yaw(trailer->Truck->Transform()); };
    auto behind = [&] {
        return Core::MapHeading::DeltaAngle(Core::MapHeading::Yaw(trailer->Cargo->Transform()), cab());
    };
    float mostLag = 0;
    bool inLineAfter = false;
    float previousCab = cab();
    int straightFrames = 0;
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            // The turn is measured against the previous poll, so previousCab may be overwritten
            // only after this line.
            const float turn = std::fabs(Core::MapHeading::DeltaAngle(previousCab, cab()));
            previousCab = cab();
            straightFrames = turn < 0.01f ? straightFrames + 1 : 0;
            // The peak is compared by size but keeps its sign: lags of 3, -8 and 6 leave -8.
            if (std::fabs(behind()) > std::fabs(mostLag)) mostLag = behind();
            // A trailer that starts in line cannot pass at once, because the peak must exceed 5
            // degrees first. With a peak of -8 and a lag of 0.3, nine straight polls are not
            // enough and the tenth is. If the lag is still 2 by then, the count keeps growing and
            // the wait goes on until it drops below 0.5 or the cab turns again, which resets the
            // count.
            inLineAfter = std::fabs(mostLag) > 5 && straightFrames >= 10 && std::fabs(behind()) < 0.5f;
            return inLineAfter;
        },
        180))
        << "the most the trailer trailed: " << mostLag << " degrees";
    EXPECT_GT(std::fabs(mostLag), 5.0f) << "it lags in a turn";
    EXPECT_TRUE(inLineAfter) << "and follows the cab after";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
