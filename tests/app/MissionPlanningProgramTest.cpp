// Planning transports in the real program and region, headless, with the mouse: an extractor's send button opens
// the regional mode with the headquarters as the other end; a car bought from its card costs the price of the
// next one owned; two cars picked, the amount lowered and confirm pressed send a mission of the extractor with
// that amount and the cars in start order, and the cars' plates show their cargo once loaded; a city's order is
// filled from its deliver button through the order-fulfilment mode. Pictures of both modes show the centred card,
// the slots and the slider, with the parabola and the road line drawn between the ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/Product.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/vehicles/TransporterVehicleViews.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::RegionUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

using Player = apptest::MousePlayer;

/// The frame as the player sees it, written to a file and read back.
class Shot
{
public:
    Shot(App::GameSession& game, const std::filesystem::path& file)
    {
        game.SaveScreenshot(file);
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS"))
            std::filesystem::copy_file(file, std::filesystem::path(dump) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        frame_ = engine::Texture::Load(file);
    }
    /// How many colours the element's rectangle shows (emoji draw in many).
    std::size_t Colours(App::GameSession& game, const std::string& name, const std::string& under) const
    {
        engine::SceneObject* o = apptest::FindActiveUnder(game, name, under);
        if (!o || !frame_) return 0;
        const engine::Rect r = UI::SeenRect(*o->GetComponent<engine::RectTransform>());
        std::set<uint32_t> seen;
        for (float y = r.Y + 1; y < r.Y + r.Height - 1; y += 2)
            for (float x = r.X + 1; x < r.X + r.Width - 1; x += 2) {
                const auto* p = Pixel(static_cast<int>(x), static_cast<int>(y));
                if (p) seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        return seen.size();
    }

private:
    /// Screen points count from the bottom; the picture's rows from the top.
    const std::uint8_t* Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= frame_->Width() || y >= frame_->Height()) return nullptr;
        return &frame_->Pixels()[(static_cast<std::size_t>(frame_->Height() - 1 - y) * frame_->Width() + x) * 4];
    }
    std::shared_ptr<engine::Texture> frame_;
};

/// The mission the owner's id owns, or null.
Transport::TransportMission* MissionOwnedBy(const Transport::TransportManager& manager, const std::string& ownerId)
{
    for (const auto& m : manager.Missions())
        if (m->OwnerId() == ownerId) return m.get();
    return nullptr;
}

int Owned(Transport::ITransporterVehicleSystem& cars, const std::string& kind)
{
    const auto& all = cars.SpawnedTransporterVehicles();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Transport::TransporterVehicle* v) {
        return v->VehicleDefinitionData().VehicleTypeId() == kind;
    }));
}

} // namespace

TEST(MissionPlanningProgram, AnExtractorSendsByTwoCarsACarIsBoughtFromItsCardAndACityOrderIsFilled)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    // A drawing surface for the pictures of the two modes.
    App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    game.Start();
    auto& loading = game.Project().Get<Core::LoadingScreenSystem>();
    ASSERT_TRUE(RunUntil(
        game, [&] { return !loading.ShouldShowLoadingScreen() && game.Scenes().GetSceneByName("MainScene"); }));
    game.Project().Get<engine::ConsoleRegistry>().Execute("region 1591");
    MapObjects::BuildingSystem* buildings = nullptr;
    MapObjects::Building* hq = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        buildings = game.Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
        hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
        return hq && !loading.ShouldShowLoadingScreen();
    }));
    ASSERT_TRUE(RunUntil(game, [&] {
        return !apptest::FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
               !apptest::FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas");
    }));
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    // The mode views are inactive until their mode opens.
    const auto first = [&game]<class T>(T*) {
        const auto all = game.Scenes().FindObjectsOfType<T>(true);
        return all.empty() ? nullptr : all.front();
    };
    auto* regional = first(static_cast<Hud::TargetSelectionMode*>(nullptr));
    auto* orders = first(static_cast<Hud::OrderFulfillmentMode*>(nullptr));
    auto& manager = scene.Get<Transport::TransportManager>();
    auto& money = scene.Get<Economy::ICurrencyManipulation>();
    ASSERT_TRUE(hud && regional && orders);
    auto* hqEnd = hq->Object().GetComponentInChildren<MapObjects::Targetable>(true);
    ASSERT_NE(hqEnd, nullptr);

    // An extractor beside a road near the headquarters, holding 40 of its product.
    const auto& library = scene.Get<MapObjects::BuildingLibrary>();
    ASSERT_FALSE(library.ExtractorBuildings().empty());
    const MapObjects::ProductExtractorBuildingDefinition& kind = *library.ExtractorBuildings().front();
    const engine::Vec3 at = hq->Object().Transform().Position();
    engine::SceneObject* placed = nullptr;
    for (float d : {1.5f, 3.0f, 5.0f, 8.0f})
        for (engine::Vec2 dir : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{-1, 0}, engine::Vec2{0, -1}})
            if (!placed) placed = buildings->TrySpawnBuildingNear(kind, {at.x + dir.x * d, at.y + dir.y * d}, 2).Value;
    ASSERT_NE(placed, nullptr) << "no room for an extractor beside the headquarters";
    auto* extractor = placed->GetComponentInChildren<MapObjects::Targetable>(true);
    ASSERT_TRUE(extractor && extractor->AttachedStorage());
    const std::string product = kind.ProducedProduct()->ProductId();
    extractor->AttachedStorage()->Deposit(product, 40);
    game.RunFrame();

    // Two cars a mission: building upgrades give three slots, and one more than the first is open at the
    // headquarters.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    scene.Get<Economy::IEffectSystem>().RegisterEffect(scene.Get<Economy::IEffectFactory>().CreateEffect(
        "MissionPlanningProgramTest",
        Economy::EffectAddress(Core::ApplicableGameProperty::MaxCarsOnMissionIncrease, Core::EffectValueType::Flat,
                               Core::EffectTargetType::SpecificObjectId, hq->Id()),
        1));

    // Its send button opens the regional mode with the headquarters chosen as the other end.
    Player player(game);
    ASSERT_TRUE(player.TapOnTheMap(*placed)) << "a tap on the extractor opens its details";
    ASSERT_TRUE(player.Tap("Send", "SetDestination"));
    ASSERT_TRUE(RunUntil(game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::TargetSelectionView; }));
    EXPECT_EQ(regional->Sender(), extractor);
    EXPECT_EQ(regional->Receiver(), hqEnd) << "the headquarters is preselected";
    EXPECT_EQ(regional->MaxAmount(), 40);

    // One more car from the centred card's buy button, at the price of the next one owned.
    Transport::ITransporterVehicleSystem& cars = *regional->Cars().Region()->Cars();
    const int ownedBefore = Owned(cars, "T0Car");
    ASSERT_GE(ownedBefore, 1) << "the region starts with cars";
    const auto& t0 = dynamic_cast<const MapObjects::TransporterDefinition&>(
        cars.SpawnedTransporterVehicles().front()->VehicleDefinitionData());
    const float price = MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(
        "T0Car", t0.PurchasableData()->Cost(), ownedBefore);
    money.Deposit(Core::CurrencyType::Money, price + 1000, Core::CurrencyDepositReason::Undefined, -1);
    const double balance = money.GetAbsoluteValue(Core::CurrencyType::Money, -1);
    player.Frames(60); // the buy button slides in under the centred card
    ASSERT_TRUE(player.Tap("BuyButton", "CarT0Car"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return Owned(cars, "T0Car") == ownedBefore + 1; }, 20))
        << "the car is bought";
    EXPECT_DOUBLE_EQ(money.GetAbsoluteValue(Core::CurrencyType::Money, -1), balance - price);

    // Two cars from the card, the amount three lower, confirm.
    // A pick throws a copy of the card off the strip; it is gone before the next tap.
    for (int pick = 0; pick < 2; ++pick) {
        ASSERT_TRUE(player.Tap("CarT0Car", "TargetSelectionViewPicker"));
        player.Frames(40);
    }
    ASSERT_EQ(regional->ChosenVehicles(), (std::vector<std::string>{"T0Car", "T0Car"}));
    EXPECT_EQ(regional->Cars().NormalSlots().FreeSlotCount(), 0) << "the third slot is locked";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(player.Tap("MinusOne", "TargetSelectionView"));
    ASSERT_EQ(regional->Amount(), 37);
    const std::vector<Transport::TransporterVehicle*> expected = regional->ChosenTransporters();
    player.Frames(20); // the estimate's refresh
    {
        const Shot shot(game, data.Path() / "regional.png");
        EXPECT_EQ(apptest::CutTexts(game), std::vector<std::string>{}) << "texts cut short in the regional mode";
        // The ends lie close together under the panel here: the marks are there, drawn on the map.
        ASSERT_NE(regional->Decor().Parabola(), nullptr) << "the parabola between the ends";
        ASSERT_NE(regional->Decor().RoadLine(), nullptr) << "the line along the roads";
        EXPECT_TRUE(regional->Decor().Parabola()->ActiveInHierarchy());
        EXPECT_TRUE(regional->Decor().RoadLine()->ActiveInHierarchy());
        EXPECT_GE(shot.Colours(game, "CarT0Car", "TargetSelectionViewPicker"), 8U) << "the centred card";
        EXPECT_GE(shot.Colours(game, "Slot1", "TargetSelectionView"), 8U) << "the second car in its slot";
        EXPECT_GE(shot.Colours(game, "LockOverlay", "TargetSelectionView"), 3U) << "the locked third slot";
        EXPECT_GE(shot.Colours(game, "AmountRow", "TargetSelectionView"), 4U) << "the slider";
    }
    ASSERT_TRUE(player.Tap("Confirm", "TargetSelectionView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));

    Transport::TransportMission* mission = MissionOwnedBy(manager, extractor->RelatedObjectId());
    ASSERT_NE(mission, nullptr) << "the extractor owns the mission";
    EXPECT_EQ(mission->ProductsToTransport(), (std::vector<std::pair<std::string, int64_t>>{{product, 37}}));
    ASSERT_EQ(mission->VehiclesOnMission().size(), 2U);
    EXPECT_EQ(mission->VehiclesOnMission(), Hud::InStartOrder(mission->VehiclesOnMission()))
        << "speed x capacity, the larger first";
    EXPECT_EQ(mission->VehiclesOnMission(), expected);

    // Loaded, a car's plate shows its cargo: the product and the amount it carries.
    Transport::TransporterVehicle* loaded = nullptr;
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            for (Transport::TransporterVehicle* car : mission->VehiclesOnMission())
                if (!car->Hold().GetStoredProducts().empty()) loaded = car;
            if (!loaded) return false;
            for (auto* view : game.Scenes().FindObjectsOfType<Hud::TransporterVehicleView>(false))
                if (view->CurrentState() == Hud::TransporterVehicleView::State::Cargo && !view->IsAnimating())
                    return true;
            return false;
        },
        120))
        << "a car loads and its plate turns to its cargo";

    // A city's order, filled from its deliver button through the order-fulfilment mode.
    Economy::ProductOrder* order = apptest::OpenCityOrder(game);
    ASSERT_NE(order, nullptr);
    MapObjects::City* city = order->GetComponent<MapObjects::City>();
    if (MapObjects::Storage* stock = hqEnd->AttachedStorage())
        for (const auto& need : order->NeededProducts())
            stock->Deposit(need->ProductDefinition().ProductId(), need->Amount());
    ASSERT_TRUE(player.TapOnTheMap(city->Object())) << "a tap on the city opens its order";
    ASSERT_TRUE(player.Tap("Deliver", "ProductOrderDetailsView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10));
    EXPECT_EQ(orders->Receiver(), city->Object().GetComponentInChildren<MapObjects::Targetable>(true));
    ASSERT_TRUE(player.Tap("CarT0Car", "OrderFulfillmentViewPicker"));
    ASSERT_EQ(orders->Cars().Chosen().size(), 1U);
    {
        player.Frames(20);
        const Shot shot(game, data.Path() / "order.png");
        EXPECT_EQ(apptest::CutTexts(game), std::vector<std::string>{}) << "texts cut short in the order mode";
        EXPECT_NE(orders->Decor().Parabola(), nullptr);
        EXPECT_GE(shot.Colours(game, "CarT0Car", "OrderFulfillmentViewPicker"), 8U) << "the centred card";
        EXPECT_GE(shot.Colours(game, "Slot0", "OrderFulfillmentView"), 8U) << "the car in its slot";
        EXPECT_GE(shot.Colours(game, "Products", "OrderFulfillmentView"), 4U) << "what the order sends";
    }
    ASSERT_TRUE(player.Tap("Confirm", "OrderFulfillmentView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));
    ASSERT_TRUE(RunUntil(
        game, [&] { return order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim; }, 240))
        << "the car fills the order";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

TEST(MissionPlanningProgram, APlaneTransferReachesARegionBeingOpened)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    ASSERT_NE(apptest::EnterRegion(game, 1591), nullptr);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    World::IWorld& world = *scene.Get<World::WorldSlot>().Value;
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    const auto all = game.Scenes().FindObjectsOfType<Hud::StrategicTargetSelectionMode>(true);
    ASSERT_TRUE(hud && !all.empty());
    Hud::StrategicTargetSelectionMode& planes = *all.front();
    auto& manager = scene.Get<Transport::TransportManager>();
    auto& money = scene.Get<Economy::ICurrencyManipulation>();

    // The first region's level lets a second one open; the sender holds what the second needs.
    auto* sender = dynamic_cast<World::StrategicRegion*>(world.CurrentRegion());
    ASSERT_NE(sender, nullptr);
    World::RegionLevelingData& levels = sender->LevelInformation();
    levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(
                             World::RegionUnlockProgressSystem::LevelToUnlockFirstAdditionalRegion) -
                         levels.CurrentExperience());
    world.TransitionToView(Core::MapViewState::Global);
    ASSERT_TRUE(RunUntil(
        game, [&] { return world.CurrentMapViewState() == Core::MapViewState::Global && sender->CanBeOpened(); }, 30));
    Player player(game);
    player.Frames(30);
    // The levels' unlocks are announced one window at a time.
    for (int i = 0; i < 20 && apptest::FindActiveUnder(game, "UnlockDisplayWindow", "PopupElements"); ++i)
        ASSERT_TRUE(player.Tap("Confirm", "UnlockDisplayWindow"));

    // The closed region nearest to the sender whose biggest city shows on screen opens: it waits for its needs.
    engine::Camera* camera = apptest::MainCamera(game);
    ASSERT_NE(camera, nullptr);
    World::StrategicRegion* receiver = nullptr;
    engine::Vec2 receiverOnScreen{};
    float nearest = 0;
    const engine::Vec3 from = sender->Targetable().EntrancePosition();
    for (World::IStrategicRegion* r : world.StrategicMap().StrategicRegions()) {
        auto* candidate = dynamic_cast<World::StrategicRegion*>(r);
        if (!candidate || candidate->State() != Core::RegionState::Inactive) continue;
        const engine::Vec3 to = candidate->Targetable().EntrancePosition();
        const float d = (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
        const engine::Vec3 p = camera->WorldToScreenPoint(to);
        // Clear of the panel at the top and of the bottom corners' buttons.
        const bool inView = p.x > 200 && p.x < 1080 && p.y > 150 && p.y < 520;
        if (inView && (!receiver || d < nearest) && RegionUnder(*camera, {p.x, p.y}) == candidate) {
            receiver = candidate;
            receiverOnScreen = {p.x, p.y};
            nearest = d;
        }
    }
    ASSERT_NE(receiver, nullptr) << "no closed region in view";
    receiver->UnlockRegion(false);
    ASSERT_EQ(receiver->State(), Core::RegionState::InOpeningProcess);
    ASSERT_NE(receiver->OpeningTracker(), nullptr);
    ASSERT_FALSE(receiver->OpeningTracker()->Needs().empty());
    const World::StoredProduct need = receiver->OpeningTracker()->Needs().front();
    ASSERT_GT(need.Amount, 0);
    MapObjects::Storage& stock = *sender->Components().Storage();
    stock.Deposit(need.ProductId, need.Amount + 30);
    player.Frames(5);

    // A tap on the opened region shows its details; their send button starts the transfer from it.
    const engine::Vec3 senderDrawn = camera->WorldToScreenPoint(sender->Centroid());
    ASSERT_EQ(RegionUnder(*camera, {senderDrawn.x, senderDrawn.y}), sender) << "the sender is drawn on the screen";
    player.TapAt({senderDrawn.x, senderDrawn.y});
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10))
        << "a tap on the opened region shows its details";
    ASSERT_TRUE(player.Tap("SendByPlane", "OpenedRegionDetails"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::StrategicRegionTargetSelectionView; }, 10));
    ASSERT_EQ(planes.Sender(), &sender->Targetable());
    EXPECT_EQ(planes.State(), Hud::StrategicTargetSelectionMode::ViewState::TargetSelect);
    EXPECT_TRUE(receiver->Targetable().CanBeSelected()) << "a region being opened takes what it still needs";
    // Over the region being opened, a label of what it still needs.
    const std::string needsLabel =
        std::to_string(receiver->Info().RegionId()) + "_" + receiver->Info().BiggestCity() + "_ActivatedMapView";
    ASSERT_NE(apptest::FindActiveUnder(game, needsLabel, "TargetingViewBillboards"), nullptr);

    player.Frames(20);
    {
        const Shot shot(game, data.Path() / "strategic-labels.png");
        EXPECT_EQ(apptest::CutTexts(game), std::vector<std::string>{}) << "texts cut short over the regions";
        EXPECT_EQ(apptest::FindActiveUnder(game, "Plate", "RegionalMapViews"), nullptr)
            << "the plates of the region's cities and buildings hide on the strategic map";
        EXPECT_GE(shot.Colours(game, need.ProductId, needsLabel), 8U) << "the needed product's tile";
    }

    // A tap on the region being opened makes it the receiver and shows the plane cards. The sender's details took
    // the camera to the sender: once it stands still the player aims where the region is drawn now.
    apptest::SettleCamera(game);
    const engine::Vec3 drawn = camera->WorldToScreenPoint(receiver->Targetable().EntrancePosition());
    receiverOnScreen = {drawn.x, drawn.y};
    ASSERT_TRUE(receiverOnScreen.x > 200 && receiverOnScreen.x < 1080 && receiverOnScreen.y > 150 &&
                receiverOnScreen.y < 520)
        << "the region being opened is still in view";
    ASSERT_EQ(RegionUnder(*camera, receiverOnScreen), receiver);
    player.TapAt(receiverOnScreen);
    ASSERT_TRUE(RunUntil(
        game, [&] { return planes.Receiver() == &receiver->Targetable(); }, 10))
        << "the tapped region receives";
    EXPECT_EQ(planes.State(), Hud::StrategicTargetSelectionMode::ViewState::VehicleSelect);
    ASSERT_NE(planes.Decor().Parabola(), nullptr) << "the parabola between the regions";

    // A plane bought from its card at its price, then picked.
    Transport::ITransporterVehicleSystem& fleet = *planes.Planes().Region()->Planes();
    const int ownedBefore = Owned(fleet, "T0Plane");
    const auto* t0 =
        dynamic_cast<const MapObjects::TransporterDefinition*>(scene.Get<Transport::VehicleLibrary>().Find("T0Plane"));
    ASSERT_NE(t0, nullptr);
    const float price = MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(
        "T0Plane", t0->PurchasableData()->Cost(), ownedBefore);
    money.Deposit(Core::CurrencyType::Money, price + 1000, Core::CurrencyDepositReason::Undefined, -1);
    const double balance = money.GetAbsoluteValue(Core::CurrencyType::Money, -1);
    player.Frames(60);
    ASSERT_TRUE(player.Tap("BuyButton", "PlaneT0Plane"));
    ASSERT_TRUE(RunUntil(
        game,
        [&] { return Owned(fleet, "T0Plane") == ownedBefore + 1 && planes.Planes().UnchosenReady("T0Plane") > 0; }, 30))
        << "the plane is bought and ready";
    EXPECT_DOUBLE_EQ(money.GetAbsoluteValue(Core::CurrencyType::Money, -1), balance - price);
    player.Frames(30);
    ASSERT_TRUE(player.Tap("PlaneT0Plane", "StrategicRegionTargetSelectionViewPicker"));
    ASSERT_EQ(planes.Planes().Chosen(), (std::vector<std::string>{"T0Plane"}));
    EXPECT_EQ(planes.State(), Hud::StrategicTargetSelectionMode::ViewState::ProductSelect);

    // The product the region needs, its amount limited to what it still needs, confirm.
    player.Frames(10);
    ASSERT_EQ(planes.ProductList().size(), 1U) << "only what the region still needs";
    ASSERT_TRUE(player.Tap("ProductIcon", "ProductsRow"));
    const bool picked = planes.SelectedProduct().has_value();
    ASSERT_TRUE(picked) << "a tap on the product's icon picks it";
    ASSERT_EQ(*planes.SelectedProduct(), need.ProductId);
    EXPECT_EQ(planes.State(), Hud::StrategicTargetSelectionMode::ViewState::AmountSelect);
    EXPECT_EQ(planes.MaxAmount(), need.Amount) << "no more than the region still needs";
    {
        player.Frames(20);
        const Shot shot(game, data.Path() / "strategic.png");
        EXPECT_EQ(apptest::CutTexts(game), std::vector<std::string>{}) << "texts cut short in the strategic mode";
        EXPECT_GE(shot.Colours(game, "PlaneT0Plane", "StrategicRegionTargetSelectionViewPicker"), 8U)
            << "the plane card";
        EXPECT_GE(shot.Colours(game, "Slot0", "StrategicRegionTargetSelectionView"), 8U) << "the plane in its slot";
        EXPECT_GE(shot.Colours(game, "AmountRow", "StrategicRegionTargetSelectionView"), 4U) << "the slider";
    }
    ASSERT_TRUE(player.Tap("Confirm", "StrategicRegionTargetSelectionView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));
    EXPECT_EQ(apptest::FindActiveUnder(game, needsLabel, "TargetingViewBillboards"), nullptr) << "the labels go";

    Transport::TransportMission* mission = MissionOwnedBy(manager, sender->Id());
    ASSERT_NE(mission, nullptr) << "the sending region owns the mission";
    EXPECT_EQ(mission->RegionId(), 0) << "planes fly for no region";
    ASSERT_EQ(mission->VehiclesOnMission().size(), 1U);
    EXPECT_EQ(stock.GetStoredProduct(need.ProductId).Amount(), 30) << "the sender gave what the mission carries";
    // The sending region's visual marks its flight while it runs.
    auto* visual = sender->Object().GetComponentInChildren<World::StrategicRegionVisualizer>(true);
    ASSERT_TRUE(visual && visual->MissionIndicator());
    player.Frames(2);
    EXPECT_TRUE(visual->MissionIndicator()->ActiveInHierarchy()) << "the mission's marker on the sending region";

    ASSERT_TRUE(RunUntil(
        game, [&] { return receiver->State() != Core::RegionState::InOpeningProcess; }, 200))
        << "the plane delivers what the region needed and it opens";
    ASSERT_TRUE(RunUntil(
        game, [&] { return MissionOwnedBy(manager, sender->Id()) == nullptr; }, 30))
        << "the mission ends once the plane is back";
    player.Frames(2);
    EXPECT_FALSE(visual->MissionIndicator()->ActiveSelf()) << "the marker goes with the mission";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
