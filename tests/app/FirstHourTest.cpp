// The first hour of play on the real game in its window, with its embedded backend and a fresh data folder, driven
// only by the mouse and Escape on what the screen shows, sent as SDL events into the window's queue: the privacy
// prompt, then the first session's lessons followed by what they point at (the map moved and zoomed, a region
// activated, an extractor placed on the patch the camera went to, built, claimed, collected, its goods carried by
// car to the headquarters, a city's order filled and claimed), then the map's buttons, a car left on the road and
// the quit question, and, after a while away, a second start that brings the region back and catches up what
// happened meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>

#include "FirstDaySteps.hpp"
#include "FirstLessons.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/game/StartupScreens.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipSystem.hpp"
#include "world/pip/PipView.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/World.hpp"

using apptest::TempDir;

namespace {

using Player = apptest::WindowPlayer;

constexpr int32_t FirstRegion = 1572;

/// The map moves with the mouse: dragged both ways, zoomed in and out by the wheel and by ➕ and ➖.
void ExerciseTheMap(Player& player, const std::string& where)
{
    player.PanBy({300, 0}, where + ", dragged right");
    player.PanBy({-120, -200}, where + ", dragged down and left");
    player.WheelBy(2, where);
    player.WheelBy(-2, where);
    player.ZoomButton("ZoomIn", where);
    player.ZoomButton("ZoomOut", where);
}

/// The car just sent from `extractor`: the picture-in-picture inset films it as it leaves; the extractor's
/// details show the running mission in place of a second send; tapped where it drives, the car speeds up.
void WatchTheCarLeave(Player& player, QMX::MapObjects::Building& extractor, QMX::Hud::HUDViewController& hud)
{
    engine::Container& scene = *player.Game().Scenes().GetSceneByName("MainScene")->GetContainer();
    auto* end = extractor.Object().GetComponentInChildren<QMX::MapObjects::Targetable>(true);
    ASSERT_NE(end, nullptr);
    const QMX::Transport::TransportMission* mission =
        scene.Get<QMX::Transport::TransportManager>().GetTransportMissionForOwner(end->RelatedObjectId());
    ASSERT_NE(mission, nullptr) << "the extractor owns the mission";
    ASSERT_TRUE(player.RunUntil([&] { return !mission->VehiclesOnMission().empty(); }, 10));
    QMX::Transport::TransporterVehicle& car = *mission->VehiclesOnMission().front();

    auto* pip = player.Find<QMX::World::PipSystem>();
    ASSERT_NE(pip, nullptr);
    ASSERT_TRUE(player.RunUntil(
        [&] {
            QMX::World::PipView* view = pip->view.Get();
            return pip->CurrentHandler() && view && view->Object().ActiveInHierarchy() &&
                   pip->CurrentHandler()->Priority() == QMX::World::PipPriority::VehicleLeaving;
        },
        10))
        << "the departing car pops up the inset";

    ASSERT_TRUE(player.TapWorld(extractor.Object().Transform().Position()));
    ASSERT_TRUE(
        player.RunUntil([&] { return player.ShownUnder("MissionState", "ExtractorActionDecider") != nullptr; }, 10))
        << "a second send shows the running mission";
    EXPECT_EQ(player.ShownUnder("Send", "ExtractorActionDecider"), nullptr) << "and offers no second send";
    player.Back();
    ASSERT_TRUE(player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));

    // The mouse follows the car until it rests on it in the open, then clicks.
    const auto& events = player.Game().Project().Get<engine::EventSystem>();
    const auto inTheOpen = [&] {
        const engine::Vec2 at = player.ScreenOf(car.Position());
        if (at.x < 100 || at.y < 100 || at.x > engine::Screen::Width() - 100 || at.y > engine::Screen::Height() - 100)
            return false;
        player.MoveTo(at);
        player.Frames(1);
        return !events.IsPointerOverGameObject();
    };
    ASSERT_TRUE(player.RunUntil(inTheOpen, 30)) << "the car drives where the player can tap it";
    ASSERT_FALSE(car.IsShortBoosted());
    player.Click(player.ScreenOf(car.Position()));
    EXPECT_TRUE(car.IsShortBoosted()) << "a tap on the car speeds it up";
    EXPECT_EQ(hud.CurrentHUDViewState(), QMX::Hud::HUDViewState::MapView) << "the tap opened nothing else";
}

} // namespace

TEST(FirstHour, ANewPlayerBuildsAnExtractorCarriesItsGoodsFillsAnOrderAndFindsItAllAgain)
{
    const apptest::KeepLessons keep; // the lessons are what this test plays
    TempDir data;
    TempDir pictures;
    // The game's window (SDL's dummy video driver in the tests), drawn when a step is pictured.
    auto session = std::make_unique<QMX::App::GameSession>(
        QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true, .Window = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    Player player(game);
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();

    // 1. The privacy prompt on a first start, then the strategic map with the region plates.
    ASSERT_NO_FATAL_FAILURE(apptest::StartNewGame(player));
    const auto pictured = apptest::Pictured;
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-1-strategic-map")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-1-strategic-map";
    // 2. From here the tutorial leads: every part read, and what it points at or cuts out used, until the first
    // lessons are done (the map, the region, the extractor, the car, the order; FirstSessionFactoryTest plays on).
    // Each input is checked for its effect: the part moves on, a drag moves the map, the wheel zooms.
    apptest::TutorialGuide guide(player, pictures.Path());
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(guide.Current()) << "a new game starts with the first lesson";
    EXPECT_EQ(guide.Current()->Tutorial, "CameraBasicsTutorial");
    guide.ChooseRegion(FirstRegion);
    bool picturedPlacement = false;
    guide.OnSpecial(apptest::FirstLessonsHands(player, *hud, [&] {
        if (picturedPlacement) return;
        picturedPlacement = true;
        EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-3-placement")));
    }));
    guide.ExpectPointing(apptest::FirstLessonsPointers());
    ASSERT_TRUE(guide.PlayThrough("CameraBasicsTutorial"));
    EXPECT_TRUE(pictured(pictures.Path() / "tutorial-CameraBasicsTutorial.png"));
    ASSERT_TRUE(guide.PlayThrough("RegionSelectionTutorial"));
    QMX::World::StrategicRegion* first = nullptr;
    for (QMX::World::StrategicRegion* region : game.Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(true))
        if (region->Id() == std::to_string(FirstRegion)) first = region;
    ASSERT_NE(first, nullptr);
    QMX::MapObjects::Building* hq = nullptr;
    ASSERT_TRUE(player.RunUntil([&] {
        auto* system = player.Find<QMX::MapObjects::BuildingSystem>();
        hq = system ? system->MainRegionAccessBuilding() : nullptr;
        return hq && !loading.ShouldShowLoadingScreen();
    })) << "the lesson's region is the first one offered, and it is built";
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-2-region")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-2-region";

    ASSERT_TRUE(guide.PlayThrough("BuildingConstructionTutorial"));
    auto* buildings = player.Find<QMX::MapObjects::BuildingSystem>();
    QMX::MapObjects::Building* extractor = nullptr;
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>(); b && b != hq) extractor = b;
    ASSERT_NE(extractor, nullptr) << "the lesson built an extractor";
    EXPECT_EQ(extractor->CurrentState(), QMX::MapObjects::BuildingState::Operating) << "and claimed it";
    auto* buffer = extractor->GetComponent<QMX::MapObjects::StorageBuffer>();
    auto* own = extractor->GetComponent<QMX::MapObjects::Storage>();
    ASSERT_TRUE(buffer && own);
    ASSERT_TRUE(guide.PlayThrough("ExtractorProductionTutorial"));
    const std::string product = "Beetroot";
    const int64_t collected = own->GetStoredProductAmount(product);
    EXPECT_GT(collected, 0) << "the collected beetroots are in the extractor's storage";

    // The delivery lesson sends them to the headquarters; the trip's length is what a car needs on that road.
    const auto& clock = game.Project().Get<engine::IFrameClock>(); // game time runs ahead of the wall clock here
    ASSERT_TRUE(guide.PlayUntil({"ExtractorDeliveryTutorial", 3}));
    const double sentAt = clock.Time();
    EXPECT_EQ(own->GetStoredProductAmount(product), 0) << "the car took the beetroots";
    ASSERT_TRUE(guide.PlayUntil({"ExtractorDeliveryTutorial", 4})) << "the car unloads at the headquarters";
    const double tripTime = clock.Time() - sentAt;
    // The lesson leads on to the headquarters' warehouse, whose crates go into the region's storage, where the
    // order takes its goods from.
    ASSERT_TRUE(guide.PlayThrough("ExtractorDeliveryTutorial"));
    EXPECT_GE(first->Components().Storage()->GetStoredProductAmount(product), collected)
        << "the warehouse brought the beetroots into the region's storage";

    // The order lesson: the city's order filled from the headquarters and claimed; the coins and the experience
    // land on their counters.
    const std::string moneyBeforeOrders = player.TextOf("Counters/MoneyCounter/Value");
    ASSERT_TRUE(guide.PlayUntil({"ProductOrdersTutorial", 5}));
    player.Frames(30);
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-5-order")));
    ASSERT_TRUE(guide.PlayThrough("ProductOrdersTutorial"));
    ASSERT_TRUE(player.RunUntil([&] { return player.TextOf("Counters/MoneyCounter/Value") != moneyBeforeOrders; }, 20))
        << "the coins land on the money counter";

    EXPECT_FALSE(guide.Current()) << "the first lessons end with the claimed order";
    EXPECT_EQ(guide.MilestonesNotPointedAt(), std::vector<std::string>{}) << "steps that pointed at nothing";
    {
        auto& progress =
            game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Economy::IProgressSystem>();
        using U = QMX::Core::ProgressUnlockType;
        for (const U flag : {U::CameraDrag, U::CameraZoom})
            EXPECT_TRUE(progress.IsUnlocked(flag, 0)) << "the lessons opened " << static_cast<int>(flag);
    }
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // Once the lessons are done the map moves freely, and the buttons move the camera: 🏢 and 🎯 on the region's
    // map, 🎯 on the strategic one.
    auto* world = player.Find<QMX::World::World>();
    const auto toTheMap = [&] { return apptest::ToTheMap(player, *hud); };
    ASSERT_TRUE(toTheMap());
    if (world->CurrentMapViewState() == QMX::Core::MapViewState::Global) {
        ASSERT_NO_FATAL_FAILURE(ExerciseTheMap(player, "the strategic map"));
        ASSERT_NO_FATAL_FAILURE(
            player.CentringButton("CurrentRegionDisplay/Content/Centre", first->Centroid(), "the strategic map"));
        ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
        ASSERT_TRUE(
            player.RunUntil([&] { return world->CurrentMapViewState() == QMX::Core::MapViewState::Local; }, 10));
        player.Frames(60);
        player.Settle();
    }
    ASSERT_NO_FATAL_FAILURE(ExerciseTheMap(player, "the region's map"));
    ASSERT_NO_FATAL_FAILURE(
        player.CentringButton("HeadquartersButton", hq->Object().Transform().Position(), "the region's map"));

    // 6. Before leaving, the buffer is collected once more and a car is on its way to the headquarters with it.
    // Escape on the map asks whether to quit; confirming saves and ends the run.
    int64_t onTheRoad = 0;
    ASSERT_NO_FATAL_FAILURE(apptest::CollectAndSend(player, *hud, *extractor, product, onTheRoad));
    ASSERT_NO_FATAL_FAILURE(WatchTheCarLeave(player, *extractor, *hud));
    const auto& extraction = *extractor->GetComponent<QMX::MapObjects::ProductExtractor>();
    const double cycle = extraction.Work()->FullProgressTime(); // at the running boosts' speed
    const int64_t perCycle = extraction.ProductionData()->ProductionAmount();
    const std::string extractorId = extractor->Id();
    ASSERT_NO_FATAL_FAILURE(apptest::QuitByTheQuestion(player, *hud));
    const auto leftAt = std::chrono::steady_clock::now();
    session.reset(); // one game per process
    const apptest::SavedRegion whenLeaving = apptest::ReadSavedRegion(data.Path(), extractorId, product);
    ASSERT_GE(whenLeaving.ExtractorBuffered, 0) << "the quit save holds the extractor";

    // Away for longer than the trip and a production cycle: the player is not there, so there is nothing to wait
    // for but the time itself (the catch-up goes by the wall clock).
    const double awaySeconds = std::max(tripTime, cycle) + 5;
    ASSERT_LT(awaySeconds, 240) << "the first chain's extractor and trip are quick: trip " << tripTime << " s, cycle "
                                << cycle << " s";
    std::this_thread::sleep_until(leftAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(awaySeconds)));

    // The second start is the real program. It reopens the region by itself from its snapshot, with the
    // extractor beside the headquarters and the three cars, grants no cars again, and catches up the time away:
    // the extractor's buffer filled and the car's load arrived. It quits at once, so what its save holds comes
    // from the catch-up, not from playing on.
    const auto run = apptest::StartAgainAndQuit(QUORBLEN_EXE, data.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string region = "Region " + std::to_string(FirstRegion);
    EXPECT_NE(run.output.find(region + " built from its snapshot: 24 cities, 2 buildings, "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(region + " restored 3 vehicles"), std::string::npos);
    EXPECT_EQ(run.output.find(region + " starts with"), std::string::npos) << "no second grant of cars";
    const apptest::SavedRegion back = apptest::ReadSavedRegion(data.Path(), extractorId, product);
    EXPECT_GE(back.ExtractorBuffered, whenLeaving.ExtractorBuffered + perCycle)
        << "the extractor worked on while the player was away (cycle " << cycle << " s)";
    // The first load of `collected` took `tripTime` on the same road with the same kind of car.
    EXPECT_GE(back.HeldAtTheHeadquarters, whenLeaving.HeldAtTheHeadquarters + std::min(onTheRoad, collected))
        << "the car's load arrived meanwhile (trip " << tripTime << " s)";
}
