/*
 * Drives the guidance system on a test board through simulated frames and checks its whole cycle:
 * spawning tasks into slots, announcing progress, paying claims, and saving and loading. Tasks
 * come first from a predefined chain, which an offered entry leaves, and from a repeatable pool
 * when the chain offers nothing. Tests set the level, region, tutorial and farms on the board, let
 * time pass, and read back the board's ids, the notices and the telemetry. Save and load go
 * straight to the system's signal handlers, with models that are either saved by another board or
 * built by hand.
 */
#include "guidance/tasks/PlayerGuidanceSystem.hpp"

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "guidance/tasks/TaskBoardTestKit.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace {

using namespace tasktest;
using enum QMX::Guidance::TaskId;
using QMX::Core::ProgressUnlockType;
namespace P = QMX::Persistence;

/// Runs frames until the clock passed `seconds`.
void RunFor(Board& b, double seconds)
{
    // Half-second frames divide the one-second spawn cooldown evenly: RunFor(b, 1) is two frames
    // and exactly one spawn run, RunFor(b, 5) is ten frames.
    for (double t = 0; t < seconds; t += 0.5)
        b.Frame(0.5);
}

// Calls the save handler directly with an empty model, so what the result holds was written by the
// guidance system alone.
P::SaveModel Saved(Board& b)
{
    P::SaveModel model;
    b.system->OnSaveSignal(P::SaveSignal{&model});
    return model;
}

// Goes straight to the load handler and takes the model by non-const reference, because the signal
// carries a mutable pointer to it.
void Load(Board& b, P::SaveModel& model)
{
    b.system->OnLoadSignal(P::LoadSignal{&model});
}

// Builds a save branch by hand from pairs of task id and finished steps. The ids are plain
// integers so that a test can also write ones the enum does not name, such as 999; entry order is
// kept, since the restored board follows it.
P::SaveModel BranchOf(std::vector<std::pair<int32_t, int32_t>> active, std::vector<int32_t> completed)
{
    P::SaveModel model;
    auto& branch = model.PlayerGuidanceSystemSaveModel.Emplace();
    std::vector<P::Box<P::GuideTaskSaveModel>> tasks;
    for (auto [id, steps] : active) {
        P::GuideTaskSaveModel t;
        t.TaskId = static_cast<TaskId>(id);
        t.StepsComplete = steps;
        tasks.emplace_back(t);
    }
    branch.ActiveTasks = std::move(tasks);
    std::vector<TaskId> done;
    for (int32_t id : completed)
        done.push_back(static_cast<TaskId>(id));
    branch.CompletedTasks = std::move(done);
    return model;
}

// --- spawning

TEST(PlayerGuidanceSystem, SlotsFillOnePerSecondUpToTheLevelsLimit)
{
    // Two slots up to level 1 and three from level 2 on; level 7 shows that the limit does not
    // grow further there.
    struct Case
    {
        int32_t Level;
        std::size_t Slots;
    } const cases[] = {{0, 2}, {1, 2}, {2, 3}, {7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        Board b;
        b.progression.Level = c.Level;
        // The working farm makes ProduceBeetroots qualify. Without it, level 2 offers only two
        // tasks and the third slot would stay empty, so the test would measure the supply of tasks
        // and not the limit.
        b.lookup.Operate("BeetrootExtractor", 0);
        b.Frame(0.5);
        EXPECT_TRUE(b.BoardIds().empty()) << "nothing before the first cooldown";
        b.Frame(0.5);
        EXPECT_EQ(b.BoardIds().size(), 1u) << "one task per run";
        // Twenty more frames are far more than three slots need at one task a second, so the count
        // that remains is the limit itself.
        RunFor(b, 10);
        EXPECT_EQ(b.BoardIds().size(), c.Slots);
        EXPECT_EQ(b.system->MaxSimultaneousTasks(), static_cast<int32_t>(c.Slots));
    }
}

TEST(PlayerGuidanceSystem, NothingSpawnsWithoutARegionOrWhileATutorialRuns)
{
    struct Case
    {
        const char* Name;
        bool NoRegion;
        bool Tutorial;
    } const cases[] = {{"no current region", true, false}, {"a tutorial runs", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Board b;
        if (c.NoRegion) b.world.Current = nullptr;
        if (c.Tutorial) b.tutorial.Running = "CameraBasicsTutorial";
        RunFor(b, 5);
        EXPECT_TRUE(b.BoardIds().empty());
        // Both blocks are lifted whichever one the case had set; restoring the other changes
        // nothing.
        b.world.Current = b.first;
        b.tutorial.Running.reset();
        // Three frames cover a full one-second cooldown, wherever it stood while spawning was
        // blocked.
        RunFor(b, 1.5);
        EXPECT_FALSE(b.BoardIds().empty()) << "the board fills once both hold";
    }
}

TEST(PlayerGuidanceSystem, TheChainOffersItsFirstQualifyingEntryAndConsumesIt)
{
    struct Case
    {
        const char* Name;
        bool BeetrootFarm;
        std::vector<TaskId> Board;
    } const cases[] = {
        {"a beetroot farm in the first region", true, {ProduceBeetroots, CompleteOrdersFiller}},
        {"no farm yet", false, {CompleteOrdersFiller, ReachLvl1In1Region}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Board b;
        if (c.BeetrootFarm) b.lookup.Operate("BeetrootExtractor", 0);
        // Created before the first spawn, so the first line it records belongs to the first task
        // offered.
        Notices notices(b.bus);
        RunFor(b, 5);
        EXPECT_EQ(b.BoardIds(), c.Board) << "level 0 passes over the entries that need a level";
        EXPECT_EQ(notices.Lines.front(), "New " + std::string(QMX::Guidance::EnumName(c.Board.front())));
        // The largest int32_t is the answer for a task that is no longer in a pool, which makes it
        // a test for having been consumed.
        for (TaskId id : c.Board)
            EXPECT_EQ(b.database->GetRequiredLevelForTask(id), std::numeric_limits<int32_t>::max())
                << "an offered entry left its pool";
        // The type is the enum name in lower snake case followed by the numeric id: the second row
        // gives "task_spawned type=complete_orders_filler id=3".
        EXPECT_EQ(b.analytics.Telemetry.front(),
                  "task_spawned type=" + QMX::Economy::LowerSnakeCase(QMX::Guidance::EnumName(c.Board.front())) +
                      " id=" + std::to_string(static_cast<int>(c.Board.front())));
    }
}

TEST(PlayerGuidanceSystem, APrerequisiteOnTheBoardButUnclaimedDoesNotQualify)
{
    Board b;
    b.progression.Level = 2;
    RunFor(b, 5);
    // CompleteOrdersStandard needs level 2 and CompleteOrdersFiller claimed; the filler is only on the board.
    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{CompleteOrdersFiller, ReachLvl1In1Region}));
    // Level 2 allows three slots but only two are filled. The third stays free and does not take
    // an entry whose prerequisite is unclaimed, and that entry is kept for a later run.
    EXPECT_EQ(b.database->GetRequiredLevelForTask(CompleteOrdersStandard), 2) << "still in the chain";
}

TEST(PlayerGuidanceSystem, RepeatablesAreDrawnOnlyWhenTheChainHasNothingAndNeverTwiceAtOnce)
{
    Board b;
    // Level 5 does two things here: it opens the third slot and meets the level the repeatables
    // need.
    b.progression.Level = 5;
    // Use the chain up: every entry offered once leaves it.
    while (!b.database->PredefinedTasks().empty())
        b.database->DropPredefinedTaskBecauseConsumed(b.database->PredefinedTasks().front().Id);
    RunFor(b, 5);
    // With a draw of 0 the first qualifying entries are taken one after the other.
    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{RepeatableCompleteOrdersAny, RepeatableCompleteOrdersFiller,
                                                 RepeatableCompleteOrdersStandard}));
}

TEST(PlayerGuidanceSystem, AnEmptyCatalogueLeavesTheSlotsFree)
{
    Board b;
    while (!b.database->PredefinedTasks().empty())
        b.database->DropPredefinedTaskBecauseConsumed(b.database->PredefinedTasks().front().Id);
    RunFor(b, 5);
    EXPECT_TRUE(b.BoardIds().empty()) << "the repeatables need level 5";
}

// --- progress notices and claims

TEST(PlayerGuidanceSystem, ATaskThatMovedIsAnnouncedOnEveryTickUntilClaimed)
{
    Board b;
    RunFor(b, 1);
    ASSERT_EQ(b.BoardIds(), (std::vector<TaskId>{CompleteOrdersFiller}));
    // Listens only from here on, so the "New" line of the task already on the board is not among
    // the recorded ones.
    Notices notices(b.bus);
    // The short frames add up to 0.3 s, less than the spawn cooldown, so no second task joins the
    // board and mixes its own notice into the lines.
    b.Frame(0.1);
    EXPECT_TRUE(notices.Lines.empty()) << "no progress, no notice";
    Order order;
    // One claimed order moves the filler from 0 to 1 of its 2 steps. Both ticks that follow
    // announce it, though nothing moved between them.
    b.bus.Fire(QMX::Economy::ProductOrderClaimedSignal{&order});
    b.Frame(0.1);
    b.Frame(0.1);
    EXPECT_EQ(notices.Lines,
              (std::vector<std::string>{"StepChange CompleteOrdersFiller", "StepChange CompleteOrdersFiller"}));
}

TEST(PlayerGuidanceSystem, ClaimingPaysTheRewardsRecordsTheTaskAndRefillsTheSlotAtOnce)
{
    Board b;
    RunFor(b, 1);
    QMX::Guidance::PlayerTask& task = b.Task(CompleteOrdersFiller);
    b.tutorial.Running = "ProductOrdersTutorial"; // a claim refills even while a lesson runs
    // The farm starts only after the first spawn, so ProduceBeetroots now qualifies and, being
    // ahead in the chain, is the task that takes the freed slot.
    b.lookup.Operate("BeetrootExtractor", 0);
    Notices notices(b.bus);

    // The inner catch checks the message and rethrows, so that the macro can still check the type.
    // Swallowing the exception there would make EXPECT_THROW fail.
    EXPECT_THROW(
        {
            try {
                b.system->CompleteTask(task);
            } catch (const QMX::Core::InvalidOperationError& e) {
                EXPECT_STREQ(e.what(), "Tried to complete task that is unfinished.");
                throw;
            }
        },
        QMX::Core::InvalidOperationError);
    // The refused claim must have no effect: no reward paid and the task still on the board.
    EXPECT_EQ(b.rewards.Applied, 0);
    EXPECT_EQ(b.BoardIds().size(), 1u);

    task.SetStepsDone(99);
    EXPECT_EQ(task.StepsDone(), 2) << "clamped to the target";
    b.system->CompleteTask(task);
    EXPECT_EQ(b.rewards.Applied, 2);
    EXPECT_TRUE(b.system->CompletedTasks().contains(CompleteOrdersFiller));
    // The claim is announced before its replacement, and both happen inside CompleteTask, with no
    // frame run in between.
    EXPECT_EQ(notices.Lines, (std::vector<std::string>{"Completed CompleteOrdersFiller", "New ProduceBeetroots"}));
    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{ProduceBeetroots}));
    // Entry 0 is the spawn of the filler task, so the completion is entry 1.
    EXPECT_EQ(b.analytics.Telemetry.at(1), "task_completed type=complete_orders_filler id=3");
}

TEST(PlayerGuidanceSystem, AFailedRewardLeavesTheTaskAndASecondClaimPaysOnlyTheRest)
{
    Board b;
    // Set before the task is spawned, so that it already holds when the task's rewards are made.
    b.rewards.FailSecond = true;
    RunFor(b, 1);
    QMX::Guidance::PlayerTask& task = b.Task(CompleteOrdersFiller);
    task.SetStepsDone(2);
    EXPECT_THROW(b.system->CompleteTask(task), std::runtime_error);
    EXPECT_EQ(b.rewards.Applied, 1) << "the first reward was paid";
    EXPECT_EQ(b.BoardIds().size(), 1u) << "the task stays";
    // The last reward made is the one that threw. Once it works, the second claim raises the count
    // from 1 to 2; paying the first again would give 3.
    b.rewards.Made.back()->Throws = false;
    b.system->CompleteTask(task);
    EXPECT_EQ(b.rewards.Applied, 2) << "the first is not paid twice";
}

TEST(PlayerGuidanceSystem, AClaimedRepeatableIsRecordedOnceAndCanComeBack)
{
    Board b;
    b.progression.Level = 5;
    while (!b.database->PredefinedTasks().empty())
        b.database->DropPredefinedTaskBecauseConsumed(b.database->PredefinedTasks().front().Id);
    // The second round needs the same id on the board again, which shows that a claimed repeatable
    // is not used up the way a chain entry is.
    for (int round = 0; round < 2; ++round) {
        RunFor(b, 5);
        QMX::Guidance::PlayerTask& task = b.Task(RepeatableCompleteOrdersAny);
        task.SetStepsDone(10);
        b.system->CompleteTask(task);
    }
    EXPECT_EQ(b.system->CompletedTasks().count(RepeatableCompleteOrdersAny), 1u);
    P::SaveModel model = Saved(b);
    // The saved completions are a plain list that could repeat an id, so they are counted
    // separately from the set in memory.
    EXPECT_EQ(std::count(model.PlayerGuidanceSystemSaveModel->CompletedTasks->begin(),
                         model.PlayerGuidanceSystemSaveModel->CompletedTasks->end(), RepeatableCompleteOrdersAny),
              1);
}

// --- the save branch

TEST(PlayerGuidanceSystem, TheBoardRoundTripsThroughItsSaveBranch)
{
    Board b;
    b.lookup.Operate("BeetrootExtractor", 0);
    RunFor(b, 3);
    // Six collected beetroots are six steps of ProduceBeetroots, giving the saved board a task
    // that is partly done. The filler claimed next supplies the completed entry.
    b.bus.Fire(QMX::Hud::ProductCollectedSignal{{"Beetroot", 6}});
    QMX::Guidance::PlayerTask& filler = b.Task(CompleteOrdersFiller);
    filler.SetStepsDone(2);
    b.system->CompleteTask(filler);
    P::SaveModel model = Saved(b);

    Board again;
    again.lookup.Operate("BeetrootExtractor", 0);
    // Subscribes before the load; otherwise a notice sent during loading would go unseen and the
    // check for silence would prove nothing.
    Notices notices(again.bus);
    Load(again, model);
    EXPECT_EQ(again.BoardIds(), b.BoardIds()) << "in saved order";
    EXPECT_EQ(again.Task(ProduceBeetroots).StepsDone(), 6);
    EXPECT_EQ(again.system->CompletedTasks(), b.system->CompletedTasks());
    EXPECT_TRUE(notices.Lines.empty()) << "a load announces nothing";
    EXPECT_TRUE(again.analytics.Telemetry.empty()) << "and reports nothing";
    for (TaskId id : {ProduceBeetroots, CompleteOrdersFiller})
        EXPECT_EQ(again.database->GetRequiredLevelForTask(id), std::numeric_limits<int32_t>::max())
            << "what the save used left the chain";
    // Level 2 opens the third slot, and the filler restored as completed meets the prerequisite of
    // CompleteOrdersStandard. The spawn therefore depends on both the restored completions and the
    // restored chain.
    again.progression.Level = 2;
    RunFor(again, 2);
    EXPECT_EQ(again.BoardIds().back(), CompleteOrdersStandard) << "the third slot fills from where the chain stood";
}

TEST(PlayerGuidanceSystem, LoadingRestoresWhatItCanAndKeepsWhatItCannotRead)
{
    // Installed before the board so that it is already collecting when the load writes its
    // warnings.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    Board b;
    // At level 1 CompleteOrdersGreater, which needs level 5, is out of reach, while two slots are
    // there for the two tasks that can be restored.
    b.progression.Level = 1;
    // An id of a newer game, a task above the player's level, an overfull count, a duplicate, a plain entry, an
    // unknown completion and an empty entry.
    P::SaveModel model = BranchOf({{999, 4},
                                   {static_cast<int32_t>(CompleteOrdersGreater), 0},
                                   {static_cast<int32_t>(CompleteOrdersFiller), 9},
                                   {static_cast<int32_t>(CompleteOrdersFiller), 1},
                                   {static_cast<int32_t>(ProduceSalt), 3}},
                                  {static_cast<int32_t>(ProduceBeetroots), 1234});
    // BranchOf cannot express a null box, so the empty entry is appended to the finished branch.
    model.PlayerGuidanceSystemSaveModel->ActiveTasks->emplace_back(nullptr);
    Load(b, model);

    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{CompleteOrdersFiller, ProduceSalt}));
    // The first of the two filler entries wins: its 9 steps are cut to the target of 2. Had the
    // duplicate replaced it, this would read 1.
    EXPECT_EQ(b.Task(CompleteOrdersFiller).StepsDone(), 2) << "clamped to the target";
    EXPECT_TRUE(b.Task(CompleteOrdersFiller).TryCheckStepChanged()) << "and shown as changed";
    EXPECT_EQ(b.database->GetRequiredLevelForTask(CompleteOrdersGreater), 5) << "out of reach: back in the chain";
    EXPECT_TRUE(b.system->CompletedTasks().contains(ProduceBeetroots));

    // Joins all messages into one text, so the checks depend neither on the order of the warnings
    // nor on how many lines they take.
    const std::string warnings = [&] {
        std::string all;
        for (const std::string& line : log->Messages())
            all += line + "\n";
        return all;
    }();
    EXPECT_NE(warnings.find("999"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("1234"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("twice"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("empty entry"), std::string::npos) << warnings;

    // Nothing the save held is lost: what this game cannot read goes back as it was.
    P::SaveModel written = Saved(b);
    const auto& active = *written.PlayerGuidanceSystemSaveModel->ActiveTasks;
    // Of the six entries loaded, three are written: the two restored tasks and id 999 with its
    // steps. The task out of reach went back to the chain, and the duplicate and the empty entry
    // are dropped.
    ASSERT_EQ(active.size(), 3u);
    // Entries that could not be read follow the live board, hence index 2.
    EXPECT_EQ(static_cast<int32_t>(active[2]->TaskId), 999);
    EXPECT_EQ(active[2]->StepsComplete, 4);
    const auto& completed = *written.PlayerGuidanceSystemSaveModel->CompletedTasks;
    EXPECT_NE(std::find(completed.begin(), completed.end(), static_cast<TaskId>(1234)), completed.end());
}

TEST(PlayerGuidanceSystem, ATaskThatCannotBeBuiltIsLoggedAndKeptNotFatal)
{
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    Board b;
    // The first region is the only one: a level goal in the second region has no region to watch.
    P::SaveModel model =
        BranchOf({{static_cast<int32_t>(ReachLvl5In2Region), 2}, {static_cast<int32_t>(CompleteOrdersFiller), 1}}, {});
    Load(b, model);
    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{CompleteOrdersFiller}));
    // An ASSERT, because front() on an empty list is undefined behavior.
    ASSERT_FALSE(log->Messages().empty());
    EXPECT_NE(log->Messages().front().find("ReachLvl5In2Region"), std::string::npos) << log->Messages().front();
    P::SaveModel written = Saved(b);
    // The restored filler and the task that could not be built. The second is not on the board,
    // yet it is still written.
    EXPECT_EQ(written.PlayerGuidanceSystemSaveModel->ActiveTasks->size(), 2u) << "kept for a later run";
}

TEST(PlayerGuidanceSystem, ASaveWithoutTheBranchLeavesTheBoardAndASecondLoadReplacesIt)
{
    Board b;
    RunFor(b, 3);
    const std::vector<TaskId> before = b.BoardIds();
    P::SaveModel none;
    Load(b, none);
    EXPECT_EQ(b.BoardIds(), before);

    P::SaveModel model = BranchOf({{static_cast<int32_t>(CompleteOrdersAny), 1}}, {});
    // Raised before the load, because a saved task above the player's level is not restored.
    b.progression.Level = 3;
    Load(b, model);
    EXPECT_EQ(b.BoardIds(), (std::vector<TaskId>{CompleteOrdersAny}));
    EXPECT_FALSE(b.system->CurrentTasksHashSet().contains(CompleteOrdersFiller)) << "the old board is gone";
    // 0 is the entry's own required level, where an entry that left the chain would answer with
    // the largest int32_t. The load thus rebuilt the chain from the new save and not from what the
    // old board had consumed.
    EXPECT_EQ(b.database->GetRequiredLevelForTask(CompleteOrdersFiller), 0) << "and its chain entries are back";
}

} // namespace
