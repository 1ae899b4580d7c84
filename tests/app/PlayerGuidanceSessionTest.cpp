// The task board in the real composition, headless: once the lessons are done it fills its slots from the
// catalogue while a region is played, a claimed task pays and is replaced, and the board with its progress
// comes back from the save on the next start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"

namespace {

using apptest::RunUntil;
using apptest::TempDir;
using QMX::Guidance::PlayerGuidanceSystem;
using QMX::Guidance::TaskId;

constexpr int32_t kRegion = 1591;

PlayerGuidanceSystem& Board(QMX::App::GameSession& game)
{
    return game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<PlayerGuidanceSystem>();
}

std::vector<std::pair<TaskId, int32_t>> Shown(PlayerGuidanceSystem& board)
{
    std::vector<std::pair<TaskId, int32_t>> out;
    for (const auto& task : board.CurrentTasks())
        out.emplace_back(task->TaskDefinition().TaskId(), task->StepsDone());
    return out;
}

} // namespace

TEST(PlayerGuidanceSession, TheBoardFillsAfterTheLessonsPaysItsClaimsAndComesBackFromTheSave)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    std::vector<std::pair<TaskId, int32_t>> before;
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, kRegion), nullptr);
        auto* context = game.Scenes().GetSceneByName("MainScene")->GetContainer();
        auto& tutorial = context->Get<QMX::Core::ITutorialState>();
        ASSERT_TRUE(RunUntil(game, [&] {
            apptest::SkipLessonsIfAsked(game);
            return !tutorial.CurrentTutorial();
        }));
        PlayerGuidanceSystem& board = Board(game);
        ASSERT_TRUE(RunUntil(game, [&] {
            return static_cast<int32_t>(board.CurrentTasks().size()) == board.MaxSimultaneousTasks();
        })) << "the board fills one slot per second";

        // A new player is offered the first orders and the region's first level.
        EXPECT_EQ(Shown(board), (std::vector<std::pair<TaskId, int32_t>>{{TaskId::CompleteOrdersFiller, 0},
                                                                         {TaskId::ReachLvl1In1Region, 0}}));

        // A claim at player level 0 pays 100 money (and a diamond) and tries the slot again at once; nothing
        // else of the chain is open to a player who has built nothing yet.
        auto& money = context->Get<QMX::Economy::ICurrencyManipulation>();
        const double balance = money.GetAbsoluteValue(QMX::Core::CurrencyType::Money, -1);
        QMX::Guidance::PlayerTask& first = *board.CurrentTasks().front();
        first.SetStepsDone(first.TaskDefinition().StepsToDo());
        board.CompleteTask(first);
        EXPECT_EQ(money.GetAbsoluteValue(QMX::Core::CurrencyType::Money, -1), balance + 100);
        EXPECT_TRUE(board.CompletedTasks().contains(TaskId::CompleteOrdersFiller));
        EXPECT_EQ(Shown(board), (std::vector<std::pair<TaskId, int32_t>>{{TaskId::ReachLvl1In1Region, 0}}));
        before = Shown(board);
        game.Quit();
        ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    }
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        game.Start();
        ASSERT_TRUE(RunUntil(game, [&] {
            auto* scene = game.Scenes().GetSceneByName("MainScene");
            return scene && scene->GetContainer() && !Board(game).CurrentTasks().empty();
        }));
        EXPECT_EQ(Shown(Board(game)), before) << "the same tasks, in their order, with their progress";
        game.Quit();
    }
}
