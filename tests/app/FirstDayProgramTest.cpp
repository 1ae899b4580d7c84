// A new player's first day on the real game in its window, from a fresh data folder, driven only by the mouse and
// Escape on what the screen shows: the terms, the first session's lessons followed by what they point at (the map,
// the first extractor and its collection, the car to the headquarters, the main city's order, the factory's job,
// the upgrade), the task board's first tasks and a claim, a reward box, diamonds bought in the app store's window
// and a booster bought with them, an advert watched for a boost, a fortune teller's draw, goods a car brought to the
// headquarters unloaded in the regional warehouse, a car left on the road and the quit question; then, an hour later
// by the backend's clock, a second start that brings it all back and catches up the extractor's work and the car's
// trip. It plays in a window drawn with OpenGL every frame, as ./play draws (llvmpipe without a GPU; SDL's
// software renderer where there is no OpenGL). Each milestone is pictured and passes the milestones' checks: no
// text cut short, and the texts of the window that popped in as sharp as the glyphs made for their size.
// The day is played in each language the game speaks, as the system's language on the first start. A whole day
// drawn by llvmpipe takes minutes, so the suite plays it in English and the other languages have a test preset of
// their own ("languages"); every language is also switched through by the languages' program test, whose first
// lesson and settings must read in each.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FirstDaySteps.hpp"
#include "FirstLessons.hpp"
#include "Languages.hpp"
#include "MovableBackend.hpp"
#include "OrderRounds.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/taskviews/PlayerTaskViews.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "support/OffscreenVideo.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::TempDir;

namespace {

constexpr int32_t FirstRegion = 1572;
const std::string Beetroot = "Beetroot";

} // namespace

class FirstDayProgram : public ::testing::TestWithParam<std::string>
{};

TEST_P(FirstDayProgram, ANewPlayersFirstDayInTheWindowAndASecondStartAnHourLaterThatCatchesUp)
{
    const apptest::KeepLessons keep;     // the lessons are what this test plays
    const qmxtest::OffscreenVideo video; // the game's window on SDL's offscreen display, first made, last gone
    const apptest::SystemLocale language(apptest::SystemLocale::Of(GetParam()));
    TempDir data, pictures, backendData;
    // The game's backend, whose clock the player's hour away moves on.
    auto away = std::make_shared<std::atomic<int64_t>>(0);
    backend::BackendOptions options = backend::EmbeddedOptions(backendData.Path());
    std::unique_ptr<backend::BackendService> service = apptest::StartBackendAhead(options, away);
    auto session = std::make_unique<QMX::App::GameSession>(
        QMX::App::GameSessionOptions{.DataDir = data.Path(),
                                     .BackendUrl = service->BaseUrl(),
                                     .LocalStoreSecret = service->Options().LocalStoreSecret,
                                     .Window = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    apptest::WindowPlayer player(game);
    std::cout << "[first day] drawn by the " << player.Renderer() << " renderer\n";

    // The terms, then the strategic map.
    ASSERT_NO_FATAL_FAILURE(apptest::StartNewGame(player));
    ASSERT_EQ(game.Project().Get<engine::Localization>().CurrentLocale(), GetParam()) << "the system's language";
    apptest::Milestone(player, pictures.Path(), "first-day-1-strategic-map");
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);

    // The first lessons: the map, the region, the extractor and its collection, the car, the main city's order.
    apptest::TutorialGuide guide(player, pictures.Path());
    // The windows the lessons open are milestones too, the first time each shows.
    std::set<std::string> looked;
    guide.BeforeConfirming([&](const std::string& window) {
        static const std::map<std::string, std::string> milestones{
            {"ConfirmDialog", "first-day-region-activation"},
            {"UnlockDisplayWindow", "first-day-level-unlocks"},
            {"DropStashOpenWindow", "first-day-lesson-reward-box"}};
        if (const auto it = milestones.find(window); it != milestones.end() && looked.insert(window).second)
            apptest::Milestone(player, pictures.Path(), it->second);
    });
    ASSERT_NO_FATAL_FAILURE(apptest::PlayTheFirstLessons(player, *hud, guide));
    apptest::Milestone(player, pictures.Path(), "first-day-2-first-order");
    QMX::World::StrategicRegion* first = apptest::RegionOf(player, FirstRegion);
    ASSERT_NE(first, nullptr);
    const apptest::FirstBuildings built = apptest::FindFirstBuildings(player);
    ASSERT_TRUE(built.Headquarters && built.Extractor);

    // Orders up to the first level, the factory's job and the headquarters' upgrade.
    QMX::MapObjects::Building* factory = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        apptest::PlayTheFactoryAndUpgradeLessons(player, *hud, guide, *first, built, pictures.Path(), factory));
    EXPECT_FALSE(guide.Current()) << "the first session's lessons are over";
    apptest::Milestone(player, pictures.Path(), "first-day-3-upgrade");
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // The task board.
    ASSERT_NO_FATAL_FAILURE(apptest::ClaimTheFirstFinishedTask(player, *hud, *built.Extractor, Beetroot));
    apptest::Milestone(player, pictures.Path(), "first-day-4-task-board");
    {
        // The wheel turned over the task panel is the panel's: the map behind it stays as it is; beside the panel
        // it zooms.
        const std::vector<QMX::Guidance::PlayerTaskUI*> cards = apptest::TaskCards(player);
        ASSERT_FALSE(cards.empty()) << "the panel shows its cards";
        player.Settle();
        const double zoom = player.Zoom();
        player.MoveTo(apptest::WindowPlayer::Middle(cards.front()->Object()));
        player.Frames(2);
        player.Wheel(2);
        player.Settle();
        EXPECT_EQ(player.Zoom(), zoom) << "the wheel over the task panel zooms the map behind it";
        player.WheelBy(1, "beside the task panel");
        player.WheelBy(-1, "beside the task panel");
    }
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // What else the map offers on the first day: a reward box, diamonds bought and spent, an advert for a boost and
    // a fortune teller's draw.
    ASSERT_NO_FATAL_FAILURE(apptest::OpenARewardBox(player, *hud, pictures.Path()));
    ASSERT_NO_FATAL_FAILURE(apptest::BuyDiamondsAndSpendThem(player, *hud, pictures.Path()));
    ASSERT_NO_FATAL_FAILURE(apptest::WatchAnAdvertForTheSpeedBoost(player, *hud, pictures.Path()));
    ASSERT_NO_FATAL_FAILURE(apptest::DrawAtAFortuneTeller(player, *hud, pictures.Path()));
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // A car brings goods to the headquarters, and the player unloads them in the regional warehouse.
    ASSERT_NO_FATAL_FAILURE(
        apptest::UnloadInTheWarehouse(player, *hud, *built.Headquarters, *built.Extractor, Beetroot, pictures.Path()));
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // Before leaving, the extractor's goods are collected once more and a car takes them to the headquarters.
    int64_t onTheRoad = 0;
    ASSERT_NO_FATAL_FAILURE(apptest::ClearTheMap(player, *hud));
    ASSERT_NO_FATAL_FAILURE(apptest::WaitForTheExtractor(player, *built.Extractor));
    ASSERT_NO_FATAL_FAILURE(apptest::CollectAndSend(player, *hud, *built.Extractor, Beetroot, onTheRoad));
    const auto& extraction = *built.Extractor->GetComponent<QMX::MapObjects::ProductExtractor>();
    const int64_t perCycle = extraction.ProductionData()->ProductionAmount();
    const std::string extractorId = built.Extractor->Id();
    const std::size_t buildings = player.Find<QMX::MapObjects::BuildingSystem>()->SpawnedBuildings().size();
    const std::size_t cars = apptest::RegionCars(player)->SpawnedTransporterVehicles().size();
    const int32_t level = first->LevelInformation().Level();
    const int64_t experience = first->LevelInformation().CurrentExperience();
    std::vector<QMX::Guidance::TaskId> board;
    for (const auto& task : apptest::MainScene(player).Get<QMX::Guidance::IPlayerGuidanceSystem>().CurrentTasks())
        board.push_back(task->TaskDefinition().TaskId());
    ASSERT_NO_FATAL_FAILURE(apptest::ClearTheMap(player, *hud));
    ASSERT_NO_FATAL_FAILURE(apptest::QuitByTheQuestion(player, *hud, pictures.Path()));
    session.reset(); // one game per process
    const apptest::SavedRegion whenLeaving = apptest::ReadSavedRegion(data.Path(), extractorId, Beetroot);
    ASSERT_GE(whenLeaving.ExtractorBuffered, 0) << "the quit save holds the extractor";

    // An hour later the real program starts again on the same folder and backend: the region comes back from its
    // snapshot with its buildings and cars, grants no cars again, and catches up the hour: the extractor worked
    // and the car's load arrived. It quits at once, so its save holds the catch-up, not more play.
    away->store(60 * 60 * 1000);
    const auto run = apptest::StartAgainAndQuit(QUORBLEN_EXE, data.Path(), {"--backend", service->BaseUrl()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string region = "Region " + std::to_string(FirstRegion);
    EXPECT_NE(
        run.output.find(region + " built from its snapshot: 24 cities, " + std::to_string(buildings) + " buildings, "),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(region + " restored " + std::to_string(cars) + " vehicles"), std::string::npos);
    EXPECT_EQ(run.output.find(region + " starts with"), std::string::npos) << "no second grant of cars";
    const apptest::SavedRegion back = apptest::ReadSavedRegion(data.Path(), extractorId, Beetroot);
    EXPECT_GE(back.ExtractorBuffered, whenLeaving.ExtractorBuffered + perCycle) << "the extractor worked meanwhile";
    EXPECT_GE(back.HeldAtTheHeadquarters, whenLeaving.HeldAtTheHeadquarters + onTheRoad)
        << "the car's load arrived meanwhile";
    const QMX::Persistence::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
    const auto* saved = save.Model()->World->StrategicRegions->Find(FirstRegion);
    ASSERT_TRUE(saved && *saved && (*saved)->LevelData);
    EXPECT_EQ((*saved)->LevelData->Level, level) << "the region's level came back";
    EXPECT_EQ((*saved)->LevelData->CurrentExperience, experience);
    std::vector<QMX::Guidance::TaskId> savedBoard;
    ASSERT_TRUE(save.Model()->PlayerGuidanceSystemSaveModel &&
                save.Model()->PlayerGuidanceSystemSaveModel->ActiveTasks);
    for (const auto& task : *save.Model()->PlayerGuidanceSystemSaveModel->ActiveTasks)
        savedBoard.push_back(task->TaskId);
    EXPECT_EQ(savedBoard, board) << "and the task board in its order";
    service.reset();
}

INSTANTIATE_TEST_SUITE_P(, FirstDayProgram, ::testing::ValuesIn(apptest::SpokenLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
