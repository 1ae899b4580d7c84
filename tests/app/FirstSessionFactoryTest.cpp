// The rest of a first session on the real game in its window, driven by the mouse: after the first lessons the
// player fills the cities' orders from the headquarters until the region reaches its first level; the level's
// unlocks lead on, and the lessons are followed by what they point at or cut out: a sugar factory built at the
// edge of the main city and a job run in it, then the headquarters upgraded and the upgrade claimed. Each input
// is checked for its effect.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FirstDaySteps.hpp"
#include "FirstLessons.hpp"
#include "OrderRounds.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::TempDir;

namespace {

using Player = apptest::WindowPlayer;

constexpr int32_t FirstRegion = 1572;

} // namespace

TEST(FirstSession, OrdersLeadToTheFactoryAndTheUpgradeLessonsWhichAreFollowedByWhatTheyPointAt)
{
    const apptest::KeepLessons keep; // the lessons are what this test plays
    TempDir data;
    TempDir pictures;
    auto session = std::make_unique<QMX::App::GameSession>(
        QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true, .Window = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    Player player(game);
    ASSERT_NO_FATAL_FAILURE(apptest::StartNewGame(player));
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    apptest::TutorialGuide guide(player, pictures.Path());
    ASSERT_NO_FATAL_FAILURE(apptest::PlayTheFirstLessons(player, *hud, guide));

    QMX::World::StrategicRegion* first = apptest::RegionOf(player, FirstRegion);
    ASSERT_NE(first, nullptr);
    const apptest::FirstBuildings built = apptest::FindFirstBuildings(player);
    QMX::MapObjects::Building* factory = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        apptest::PlayTheFactoryAndUpgradeLessons(player, *hud, guide, *first, built, pictures.Path(), factory));

    EXPECT_FALSE(guide.Current()) << "the first session's lessons end with the claimed upgrade; the plane's "
                                     "lesson waits for the level that opens a second region";

    // With no lesson running the task board fills its slots, and its panel on the map shows a card for each.
    auto& board =
        game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Guidance::IPlayerGuidanceSystem>();
    const auto cards = [&] { return apptest::TaskCards(player).size(); };
    ASSERT_TRUE(apptest::ToTheMap(player, *hud));
    EXPECT_TRUE(player.RunUntil([&] { return cards() == static_cast<std::size_t>(board.MaxSimultaneousTasks()); }, 10))
        << "the map's panel shows " << cards() << " of " << board.MaxSimultaneousTasks()
        << " tasks after the lessons; the board holds " << board.CurrentTasks().size();
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
