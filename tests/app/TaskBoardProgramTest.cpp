// The task board in the real program, headless, with the mouse: once Bavaria has grown, three tasks come up on
// the map's panel. The speed boost's show-me opens the boosts' window, where one boost shows as a step on its card;
// the finished level task's claim raises the money counter by its coins and a new task takes its slot. A second
// start keeps the board, the step and the folded panel, and the second boost finishes the task, whose claim makes
// room for the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/TaskIds.hpp"
#include "guidance/taskviews/PlayerGuidancePanel.hpp"
#include "guidance/taskviews/PlayerTaskViews.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

// The id the first run enters. The second start does not use it: it goes on from the save alone.
constexpr int32_t Bavaria = 1591;

// The main scene's own container holds the board, the currencies and the world slot, while the
// loading screen and the signal bus come from game.Project(). The scene is dereferenced without a
// check, so it has to be loaded before this is called.
engine::Container& Scene(App::GameSession& game)
{
    return *game.Scenes().GetSceneByName("MainScene")->GetContainer();
}

/// The cards the panel shows, in list order.
std::vector<Guidance::PlayerTaskUI*> Cards(App::GameSession& game)
{
    std::vector<Guidance::PlayerTaskUI*> cards;
    auto* list = game.Scenes().FindObjectOfType<Guidance::PlayerTaskListUI>();
    // With no list in the scenes the result is empty, so a wait on the number of cards simply goes
    // on.
    if (!list) return cards;
    // Inactive cards and cards already being destroyed are passed over, so a claimed card on its
    // way out is not counted beside the one that replaces it.
    for (const auto& card : list->SpawnedTaskUIs())
        if (card && card->Object().ActiveInHierarchy() && !card->Object().IsDestroying()) cards.push_back(card.Get());
    return cards;
}

/// What a card shows: "instruction | steps".
std::string Shown(Guidance::PlayerTaskUI& card)
{
    auto text = [&](const char* path) {
        engine::SceneObject* o = card.Object().FindChild(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("<none>");
    };
    return text("Instruction") + " | " + text("Progress/Steps");
}

// Cuts at the first separator and skips its three characters: "Use a boost | 1 / 2" gives "1 / 2".
// An instruction must therefore not contain " | " itself.
std::string Steps(Guidance::PlayerTaskUI& card)
{
    const std::string shown = Shown(card);
    return shown.substr(shown.find(" | ") + 3);
}

// Taken from the guidance system and not from the cards, in the system's order. Ids are plain
// values, so they can be compared after the session that gave them is gone.
std::vector<Guidance::TaskId> BoardIds(App::GameSession& game)
{
    std::vector<Guidance::TaskId> ids;
    for (const auto& task : Scene(game).Get<Guidance::IPlayerGuidanceSystem>().CurrentTasks())
        ids.push_back(task->TaskDefinition().TaskId());
    return ids;
}

// Used for the second start, which enters no region by id. It returns true once the game is ready
// and nothing covers it, so that taps reach the map.
bool StartOnTheSave(App::GameSession& game)
{
    game.Start();
    auto& loading = game.Project().Get<Core::LoadingScreenSystem>();
    bool ready = false;
    // The handler writes to `ready` by reference, so the subscription is declared after it and
    // destroyed before it. Only a signal sent after this point is heard, during the frames
    // RunUntil runs.
    const engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<Core::GameReadySignal>(
        [&](const Core::GameReadySignal&) { ready = true; });
    // The ready signal alone is not enough: the loading canvas can still be active and the device
    // check can still hold its cover over the screen. A null check means there is no such object,
    // which counts as uncovered.
    return RunUntil(game, [&] {
        auto* check = game.Scenes().FindObjectOfType<Core::DeviceBenchmark>();
        return ready && !loading.ShouldShowLoadingScreen() &&
               !FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") && (!check || !check->IsCoverShown());
    });
}

/// The money the counter shows ("Counters/MoneyCounter/Value"), as a number.
double MoneyShown(App::GameSession& game)
{
    engine::SceneObject* counter = FindActiveUnder(game, "MoneyCounter", "Counters");
    auto* money = counter ? counter->GetComponentInChildren<Hud::MoneyCounterViewModel>() : nullptr;
    // -1 means no counter was found. A balance of zero or more never equals it, so the waits below
    // keep running instead of passing by accident.
    return money ? money->NumericDisplayedValue() : -1;
}

/// The card of the task with that id, or null.
Guidance::PlayerTaskUI* CardOf(App::GameSession& game, Guidance::TaskId id)
{
    // Searches the visible cards only and skips a card without a task. The pointer is good for the
    // moment: look the card up again after frames in which the list may have changed.
    for (Guidance::PlayerTaskUI* card : Cards(game))
        if (card->Task() && card->Task()->TaskDefinition().TaskId() == id) return card;
    return nullptr;
}

// The task itself, whatever the panel shows. The board keeps the ownership, so the pointer must
// not be used once the task has been claimed.
Guidance::PlayerTask* TaskOf(App::GameSession& game, Guidance::TaskId id)
{
    for (const auto& task : Scene(game).Get<Guidance::IPlayerGuidanceSystem>().CurrentTasks())
        if (task->TaskDefinition().TaskId() == id) return task.get();
    return nullptr;
}

std::string TaskCounter(App::GameSession& game)
{
    engine::SceneObject* value = FindActiveUnder(game, "Value", "ExpandButtonContainer");
    return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
}

/// The mouse, which also taps an element the test holds.
class Player : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    // The cards have children of the same names, such as "Buttons/ShowMe", so a name would not say
    // whose button is meant. An object taken from the right card does.
    bool TapObject(engine::SceneObject& target) { return apptest::TapUi(game_, pointer_, target); }
};

} // namespace

TEST(TaskBoardProgram, ThreeTasksComeUpOneIsDoneAndAnotherClaimedAndASecondStartKeepsTheBoardAndThePanel)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    // Filled at the end of the first session and compared in the second. They hold ids and text,
    // not pointers, because the cards and tasks die with the session.
    std::vector<Guidance::TaskId> leftOnTheBoard;
    std::vector<std::string> leftShown;
    {
        // The block destroys the first session before its save is read and before another session
        // opens the same folder.
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
        Player player(game);
        engine::Container& scene = Scene(game);
        auto& board = scene.Get<Guidance::IPlayerGuidanceSystem>();

        // Bavaria grows to level 2, which opens the board's third slot.
        World::IStrategicRegion* region = scene.Get<World::WorldSlot>().Value->CurrentRegion();
        ASSERT_NE(region, nullptr);
        World::RegionLevelingData& levels = region->LevelInformation();
        // The loop ends on the player's level, while experience is given to the region, so it may
        // take more than one region level to get there.
        while (scene.Get<Economy::IPlayerProgression>().PlayerLevel() < 2) {
            const int32_t before = levels.Level();
            // Adds just what is missing to the next level's accumulated total: with 100 required
            // and 30 already there, 70 are added.
            levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(before + 1) -
                                 levels.CurrentExperience());
            player.Frames(5);
            // The unlock window is confirmed only when it has come up; left open, it would stand
            // between the mouse and the panel.
            if (FindActiveUnder(game, "UnlockDisplayWindow", "PopupElements")) {
                ASSERT_TRUE(player.Tap("Confirm", "UnlockDisplayWindow"));
            }
        }
        // Two ad tickets from earlier rewards: each boost spends one instead of an advert (the adverts' own
        // program test plays those).
        scene.Get<Economy::ICurrencyManipulation>().Deposit(Core::CurrencyType::AdTickets, 2,
                                                            Core::CurrencyDepositReason::GameEvent, -1);
        ASSERT_TRUE(RunUntil(
            game, [&] { return Cards(game).size() == 3; }, 30))
            << "three tasks come up; the board holds " << board.CurrentTasks().size();
        EXPECT_EQ(TaskCounter(game), "3");
        auto* panel = game.Scenes().FindObjectOfType<Guidance::PlayerGuidanceExpandButtonUI>();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsExpanded()) << "the panel comes up open on the first start";
        for (Guidance::PlayerTaskUI* card : Cards(game))
            EXPECT_FALSE(card->Task()->TaskInstruction().empty());

        // The speed boost's show-me opens the boosts' window and folds the panel; one boost there counts one step.
        Guidance::PlayerTaskUI* boost = CardOf(game, Guidance::TaskId::UseAdStacking);
        ASSERT_NE(boost, nullptr) << "the boost task is among the three";
        EXPECT_EQ(Steps(*boost), "0 / 2");
        ASSERT_TRUE(player.TapObject(*boost->Object().FindChild("Buttons/ShowMe")));
        ASSERT_TRUE(player.Tap("AddStack", "AdStackingWindow")) << "show-me opens the boosts' window";
        EXPECT_FALSE(panel->IsExpanded()) << "and folds the list away";
        // The step is awaited on the task first. The card's text is checked further down, once the
        // window is closed and the list is open again.
        ASSERT_TRUE(RunUntil(
            game, [&] { return TaskOf(game, Guidance::TaskId::UseAdStacking)->StepsDone() == 1; }, 10));
        ASSERT_TRUE(player.Tap("Close", "AdStackingWindow"));
        ASSERT_TRUE(player.Tap("ExpandButton", "ExpandButtonContainer"));
        ASSERT_TRUE(RunUntil(
            game,
            [&] {
                // Looked up afresh each frame, and null is accepted, because the list may be
                // rebuilding its cards while the wait runs.
                Guidance::PlayerTaskUI* card = CardOf(game, Guidance::TaskId::UseAdStacking);
                return card && Steps(*card) == "1 / 2";
            },
            10))
            << "the card shows the step";
        EXPECT_TRUE(panel->IsExpanded());

        // The region's level task is done already: its claim pays its coins, and the next task takes its slot.
        Guidance::PlayerTaskUI* level = CardOf(game, Guidance::TaskId::ReachLvl1In1Region);
        ASSERT_NE(level, nullptr);
        engine::SceneObject* claim = level->Object().FindChild("Buttons/Claim");
        ASSERT_TRUE(claim && claim->ActiveInHierarchy()) << "a finished task offers its claim";
        // The claim was checked through the whole hierarchy, but here the button's own switch must
        // be off: a hidden parent would not be enough.
        EXPECT_FALSE(level->Object().FindChild("Buttons/ShowMe")->ActiveSelf());
        double reward = 0;
        // Adds up the money rewards only; the cast gives null for other kinds. Money rewards of 50
        // and 20 beside some other reward make 70.
        for (const Economy::RewardPtr& r : level->Task()->Rewards())
            if (auto* coins = dynamic_cast<Economy::CurrencyReward*>(r.get());
                coins && coins->CurrencyType() == Core::CurrencyType::Money)
                reward += coins->Amount();
        ASSERT_GT(reward, 0) << "the level task pays coins";
        auto& currencies = scene.Get<Economy::ICurrencyInformation>();
        const double before = currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1);
        // The counter must first stand at the balance, or its rise would not start from `before`.
        // With 500 shown and a reward of 70, the wait after the claim ends at exactly 570, not at
        // a value on the way.
        ASSERT_TRUE(RunUntil(
            game, [&] { return MoneyShown(game) == before; }, 10));
        // Kept so that the newcomer can be told from the tasks that were there before.
        const std::vector<Guidance::TaskId> beforeClaim = BoardIds(game);
        engine::SceneObject* moneyText = FindActiveUnder(game, "Value", "MoneyCounter");
        ASSERT_NE(moneyText, nullptr);
        const std::string moneyBefore = moneyText->GetComponent<engine::Text>()->GetText();
        ASSERT_TRUE(player.TapObject(*claim));
        ASSERT_TRUE(RunUntil(
            game, [&] { return MoneyShown(game) == before + reward; }, 20))
            << "the money counter rises by the reward; it shows " << MoneyShown(game);
        EXPECT_DOUBLE_EQ(currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), before + reward);
        EXPECT_NE(moneyText->GetComponent<engine::Text>()->GetText(), moneyBefore);
        ASSERT_TRUE(RunUntil(
            game, [&] { return Cards(game).size() == 3; }, 10))
            << "a new task takes its place";
        const std::vector<Guidance::TaskId> after = BoardIds(game);
        EXPECT_EQ(std::count(after.begin(), after.end(), Guidance::TaskId::ReachLvl1In1Region), 0);
        // New tasks join at the end: a board of A, B, C whose B is claimed becomes A, C, D, and D
        // must not be among the earlier ids.
        EXPECT_EQ(std::count(beforeClaim.begin(), beforeClaim.end(), after.back()), 0)
            << "the new task is the last card";
        EXPECT_EQ(Cards(game).back()->Task(), board.CurrentTasks().back().get());
        EXPECT_EQ(TaskCounter(game), "3");

        // The player folds the panel and leaves.
        ASSERT_TRUE(player.Tap("HideButton", "PlayerGuidance"));
        player.Frames(30);
        EXPECT_FALSE(panel->IsExpanded());
        leftOnTheBoard = BoardIds(game);
        // The panel is folded here and its cards are still collected, so folding must leave them
        // active in the hierarchy. The second start relies on the same when it counts three cards
        // before opening the panel.
        for (Guidance::PlayerTaskUI* card : Cards(game))
            leftShown.push_back(Shown(*card));
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        game.Quit();
    }

    {
        // The save holds the board in its order, with the boost's step.
        const Persistence::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        ASSERT_TRUE(save.Model() && save.Model()->PlayerGuidanceSystemSaveModel);
        std::vector<std::pair<Guidance::TaskId, int32_t>> saved;
        ASSERT_TRUE(save.Model()->PlayerGuidanceSystemSaveModel->ActiveTasks);
        for (const auto& task : *save.Model()->PlayerGuidanceSystemSaveModel->ActiveTasks)
            saved.emplace_back(task->TaskId, task->StepsComplete);
        // Fatal on purpose: the loop below uses one index for both lists.
        ASSERT_EQ(saved.size(), leftOnTheBoard.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(saved[i].first, leftOnTheBoard[i]);
            // The boost is the one task whose count the test knows. The others' progress is
            // compared as card text in the second session.
            if (saved[i].first == Guidance::TaskId::UseAdStacking) {
                EXPECT_EQ(saved[i].second, 1);
            }
        }
    }

    App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(StartOnTheSave(game));
    Player player(game);
    ASSERT_TRUE(RunUntil(
        game, [&] { return Cards(game).size() == 3; }, 30));
    EXPECT_EQ(BoardIds(game), leftOnTheBoard) << "the board comes back in its order";
    std::vector<std::string> shown;
    for (Guidance::PlayerTaskUI* card : Cards(game))
        shown.push_back(Shown(*card));
    EXPECT_EQ(shown, leftShown) << "with the progress each card showed";
    auto* panel = game.Scenes().FindObjectOfType<Guidance::PlayerGuidanceExpandButtonUI>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsExpanded()) << "folded, as the player left it";

    // The second boost finishes the task: its claim pays what it carries and a new task comes.
    ASSERT_TRUE(player.Tap("ExpandButton", "ExpandButtonContainer"));
    Guidance::PlayerTaskUI* boost = CardOf(game, Guidance::TaskId::UseAdStacking);
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(player.TapObject(*boost->Object().FindChild("Buttons/ShowMe")));
    ASSERT_TRUE(player.Tap("AddStack", "AdStackingWindow"));
    // A completed task stays on the board until it is claimed, so it can still be found here and
    // its card can show "2 / 2" below.
    ASSERT_TRUE(RunUntil(
        game, [&] { return TaskOf(game, Guidance::TaskId::UseAdStacking)->IsCompleted(); }, 10));
    ASSERT_TRUE(player.Tap("Close", "AdStackingWindow"));
    ASSERT_TRUE(player.Tap("ExpandButton", "ExpandButtonContainer"));
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            Guidance::PlayerTaskUI* card = CardOf(game, Guidance::TaskId::UseAdStacking);
            return card && Steps(*card) == "2 / 2";
        },
        10));
    boost = CardOf(game, Guidance::TaskId::UseAdStacking);
    ASSERT_TRUE(player.TapObject(*boost->Object().FindChild("Buttons/Claim")));
    // Three cards are there before the claim as well, so the count alone would pass at once; the
    // claimed id must also be gone.
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            const std::vector<Guidance::TaskId> ids = BoardIds(game);
            return Cards(game).size() == 3 && std::count(ids.begin(), ids.end(), Guidance::TaskId::UseAdStacking) == 0;
        },
        10))
        << "the claimed task leaves and a new one comes";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
