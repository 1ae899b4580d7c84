/*
 * Runs the player's task board. Tick reports step changes and, on a cooldown, tries to add a task;
 * CompleteTask pays a task out, removes it and tries to refill its place; the save and load
 * handlers write the board to its save branch and rebuild it from there. currentTasks_ owns the
 * tasks and currentTasksHashSet_ mirrors their ids, so the two must change together. Saved entries
 * that cannot be read are set aside at load and written back at the next save.
 */
#include "guidance/tasks/PlayerGuidanceSystem.hpp"

#include <algorithm>
#include <exception>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "guidance/tasks/PlayerGuidanceTaskRewardDatabase.hpp"
#include "guidance/tasks/PlayerTaskFactory.hpp"
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/records/RootRecords.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Guidance {

namespace {

const engine::Logger kLog{"PlayerGuidance"};

} // namespace

PlayerGuidanceSystem::PlayerGuidanceSystem(PlayerGuidanceServices services, Core::CooldownedAction::UnitRandom random)
    : services_(services), cooldownedAction_(services.Clock, SpawnCooldownSeconds, false, std::move(random))
{}

PlayerGuidanceSystem::~PlayerGuidanceSystem()
{
    ClearBoard();
}

void PlayerGuidanceSystem::SetCollaborators(PlayerGuidanceTaskDatabase& taskDatabase,
                                            IPlayerGuidanceTaskRewardDatabase& taskRewardDatabase,
                                            IPlayerTaskFactory& taskFactory)
{
    taskDatabase_ = &taskDatabase;
    taskRewardDatabase_ = &taskRewardDatabase;
    taskFactory_ = &taskFactory;
}

void PlayerGuidanceSystem::EnsureCollaborators()
{
    // One pointer stands for all three, since SetCollaborators sets them together.
    if (taskDatabase_) return;
    if (!services_.ResolveCollaborators)
        throw Core::InvalidOperationError("The task board was used before its catalogue was given.");
    PlayerGuidanceCollaborators c = services_.ResolveCollaborators();
    SetCollaborators(c.TaskDatabase, c.TaskRewardDatabase, c.TaskFactory);
}

int32_t PlayerGuidanceSystem::GetMaxSimultaneousTasks() const
{
    // At level 1 a board of two tasks is full; from level 2 on, the next attempt may add a third.
    return services_.PlayerProgression.PlayerLevel() > 1 ? 3 : 2;
}

// Steps are checked before the cooldown, so a task added in this tick is first checked in the next
// one.
void PlayerGuidanceSystem::Tick()
{
    // By index: a subscriber that breaks the rule and claims a task must not leave this loop on a freed element.
    for (std::size_t i = 0; i < currentTasks_.size(); ++i)
        if (currentTasks_[i]->TryCheckStepChanged())
            services_.Bus.Fire(PlayerTaskStatusChangedSignal(*currentTasks_[i], TaskStatus::StepChange));
    cooldownedAction_.Update([this] {
        // Checked when the cooldown calls back: with no current region or with a tutorial running,
        // that call adds nothing.
        if (services_.World.CurrentRegion() && !services_.Tutorial.CurrentTutorial()) TrySpawnNextTask();
    });
}

void PlayerGuidanceSystem::TrySpawnNextTask()
{
    EnsureCollaborators();
    if (static_cast<int32_t>(currentTasks_.size()) >= GetMaxSimultaneousTasks()) return;
    DefinitionPtr definition = taskDatabase_->GetNext();
    if (!definition) return;
    // Read before the definition is moved into the factory, after which the pointer can no longer
    // be used.
    const TaskId id = definition->TaskId();
    std::vector<Economy::RewardPtr> rewards = taskRewardDatabase_->GetRewardsForTask(id);
    // The null stands where Restore passes a saved entry, so this task starts without saved
    // progress.
    std::unique_ptr<PlayerTask> task = taskFactory_->Create(std::move(definition), std::move(rewards), nullptr);
    PlayerTask& added = *currentTasks_.emplace_back(std::move(task));
    currentTasksHashSet_.insert(id);
    // Fired after the task and its id are both stored, so subscribers find it on the board.
    services_.Bus.Fire(PlayerTaskStatusChangedSignal(added, TaskStatus::New));
    PushTelemetry("task_spawned", id);
}

void PlayerGuidanceSystem::CompleteTask(PlayerTask& task)
{
    auto it = std::find_if(currentTasks_.begin(), currentTasks_.end(),
                           [&task](const std::unique_ptr<PlayerTask>& t) { return t.get() == &task; });
    if (it == currentTasks_.end())
        throw Core::InvalidOperationError("Tried to complete task that is not on the board.");
    if (task.StepsDone() < task.TaskDefinition().StepsToDo())
        throw Core::InvalidOperationError("Tried to complete task that is unfinished.");

    // A reward that fails leaves the task on the board; the ones paid before it are not paid again.
    std::size_t& paid = paidRewards_[&task];
    // The count is a reference into paidRewards_ and rises only after ApplyReward returns. If the
    // second of three rewards throws, the count stays at 1, and the next claim starts again at
    // index 1.
    for (; paid < task.Rewards().size(); ++paid)
        task.Rewards()[paid]->ApplyReward();
    // The entry is keyed by the task's address and must go before the task is freed, or a later
    // task at the same address would start with rewards counted as paid.
    paidRewards_.erase(&task);

    const TaskId id = task.TaskDefinition().TaskId();
    PushTelemetry("task_completed", id);
    task.Dispose();
    // Kept alive until the notice is delivered: the views look at the task they drop.
    std::unique_ptr<PlayerTask> claimed = std::move(*it);
    // Uses the iterator found at the top, so nothing run since then, the rewards included, may add
    // or remove tasks.
    currentTasks_.erase(it);
    currentTasksHashSet_.erase(id);
    completedTasks_.insert(id);
    // By now the id has moved from the board's set to the completed ones, so subscribers see the
    // new state.
    services_.Bus.Fire(PlayerTaskStatusChangedSignal(*claimed, TaskStatus::Completed));
    claimed.reset();
    // Fills the free place at once instead of waiting for the cooldown; the place stays empty if
    // the catalogue has nothing to give.
    TrySpawnNextTask();
}

void PlayerGuidanceSystem::PushTelemetry(const char* eventName, TaskId taskId)
{
    services_.Analytics.PushTelemetryEvent(
        eventName, {Online::GameEventProperty("type", Economy::LowerSnakeCase(EnumName(taskId))),
                    Online::GameEventProperty("id", static_cast<int32_t>(taskId))});
}

void PlayerGuidanceSystem::ClearBoard()
{
    // Leaves the completed tasks and the unread entries alone; a load clears those itself.
    for (std::unique_ptr<PlayerTask>& task : currentTasks_)
        task->Dispose();
    currentTasks_.clear();
    currentTasksHashSet_.clear();
    paidRewards_.clear();
}

void PlayerGuidanceSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    Persistence::PlayerGuidanceSystemSaveModel& branch = model->PlayerGuidanceSystemSaveModel.Emplace();
    std::vector<Persistence::Box<Persistence::GuideTaskSaveModel>> active;
    for (const std::unique_ptr<PlayerTask>& task : currentTasks_)
        active.emplace_back(task->GetSaveSnapshot());
    // Unread entries follow the live tasks: two on the board and one unread give three saved
    // entries. The next load tries them all again, so an unread one returns once it can be
    // restored.
    for (const Persistence::GuideTaskSaveModel& unread : unreadActiveTasks_)
        active.emplace_back(unread);
    branch.ActiveTasks = std::move(active);
    std::vector<TaskId> completed(completedTasks_.begin(), completedTasks_.end());
    completed.insert(completed.end(), unreadCompletedTasks_.begin(), unreadCompletedTasks_.end());
    branch.CompletedTasks = std::move(completed);
}

// Returns null for any entry that does not reach the board, and the caller need not know why. Only
// an unknown task and one whose creation throws are kept for the next save. The collaborators must
// be set before the call.
std::unique_ptr<PlayerTask> PlayerGuidanceSystem::Restore(const Persistence::GuideTaskSaveModel& saved,
                                                          int32_t playerLevel)
{
    const TaskId id = saved.TaskId;
    DefinitionPtr definition = taskDatabase_->GetTaskDefinition(id);
    if (!definition) {
        kLog.Warning("The saved task board names a task this game does not know: {TaskNumber}; it is kept in the save",
                     static_cast<int32_t>(id));
        unreadActiveTasks_.push_back(saved);
        return nullptr;
    }
    // Catches duplicates only because the load loop stores each id before it restores the next
    // entry.
    if (currentTasksHashSet_.contains(id)) {
        kLog.Warning("The saved task board lists {TaskId} twice; the second entry is dropped", EnumName(id));
        return nullptr;
    }
    // Out of reach for now: it stays in its pool and comes back when its conditions hold.
    if (playerLevel < taskDatabase_->GetRequiredLevelForTask(id)) return nullptr;
    // One entry that fails, in its reward lookup or in the factory, must not stop the rest of the
    // board from loading.
    try {
        return taskFactory_->Create(std::move(definition), taskRewardDatabase_->GetRewardsForTask(id), &saved);
    } catch (const std::exception& e) {
        kLog.Error(e, "The saved task {TaskId} could not be put on the board; it is kept in the save", EnumName(id));
        unreadActiveTasks_.push_back(saved);
        return nullptr;
    }
}

void PlayerGuidanceSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    // A save without this branch leaves the present board and pools untouched.
    if (!model || !model->PlayerGuidanceSystemSaveModel) return;
    EnsureCollaborators();
    const Persistence::PlayerGuidanceSystemSaveModel& branch = *model->PlayerGuidanceSystemSaveModel;

    // A load during a run (a developer's dump) replaces the board and the pools as a fresh start would.
    ClearBoard();
    completedTasks_.clear();
    unreadActiveTasks_.clear();
    unreadCompletedTasks_.clear();
    // Has to come before the loops below, which take the restored and completed tasks out of the
    // pools again.
    taskDatabase_->Initialize();

    const int32_t playerLevel = services_.PlayerProgression.PlayerLevel();
    if (branch.ActiveTasks)
        for (const Persistence::Box<Persistence::GuideTaskSaveModel>& saved : *branch.ActiveTasks) {
            if (!saved) {
                kLog.Warning("The saved task board holds an empty entry; it is dropped");
                continue;
            }
            std::unique_ptr<PlayerTask> task = Restore(*saved, playerLevel);
            if (!task) continue;
            currentTasksHashSet_.insert(saved->TaskId);
            // The limit on simultaneous tasks is not applied here: three saved tasks at level 1
            // can all return, and no new one is added until fewer than two remain. No signal is
            // fired for them either.
            currentTasks_.push_back(std::move(task));
            taskDatabase_->DropPredefinedTaskBecauseConsumed(saved->TaskId);
        }
    if (branch.CompletedTasks)
        for (const TaskId id : *branch.CompletedTasks) {
            if (!taskDatabase_->GetTaskDefinition(id)) {
                kLog.Warning("The saved completed tasks name a task this game does not know: {TaskNumber}; it is kept "
                             "in the save",
                             static_cast<int32_t>(id));
                unreadCompletedTasks_.push_back(id);
                continue;
            }
            // Marks the task as done without paying its rewards again.
            completedTasks_.insert(id);
            taskDatabase_->DropPredefinedTaskBecauseConsumed(id);
        }
    kLog.Debug("Loaded the player guidance branch (task count: {TaskCount}, completed count: {CompletedCount})",
               static_cast<int32_t>(currentTasks_.size()), static_cast<int32_t>(completedTasks_.size()));
}

} // namespace QMX::Guidance
