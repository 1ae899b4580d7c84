#pragma once

/// The task board: keeps up to three small goals in front of the player, fills a free slot once a second while
/// no tutorial runs, pays a task's rewards when the player claims it, and keeps the board in the save.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/util/CooldownedAction.hpp"
#include "engine/di/Lifecycle.hpp"
#include "guidance/tasks/PlayerGuidanceTaskDatabase.hpp"
#include "guidance/tasks/PlayerTask.hpp"
#include "persistence/store/PersistenceOrdering.hpp"

namespace engine {
class IFrameClock;
class SignalBus;
} // namespace engine
namespace QMX::Core {
class ITutorialState;
}
namespace QMX::Economy {
class IPlayerProgression;
}
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::World {
class IWorld;
}

namespace QMX::Guidance {

class IPlayerGuidanceTaskRewardDatabase;
class IPlayerTaskFactory;

/// What the task board's views read and call.
class IPlayerGuidanceSystem
{
public:
    virtual ~IPlayerGuidanceSystem() = default;
    /// The board in spawn order (after a load, in saved order).
    virtual const std::vector<std::unique_ptr<PlayerTask>>& CurrentTasks() const = 0;
    /// 3 once the player level is above 1, otherwise 2.
    virtual int32_t MaxSimultaneousTasks() const = 0;
    /// Claims a finished task: applies its rewards, drops it from the board (announced Completed, then
    /// destroyed) and fills the slot again at once. An unfinished task throws InvalidOperationError
    /// "Tried to complete task that is unfinished." and changes nothing.
    virtual void CompleteTask(PlayerTask& task) = 0;
};

/// The catalogue, the reward rules and the task factory: they and the board refer to each other.
struct PlayerGuidanceCollaborators
{
    PlayerGuidanceTaskDatabase& TaskDatabase;
    IPlayerGuidanceTaskRewardDatabase& TaskRewardDatabase;
    IPlayerTaskFactory& TaskFactory;
};

struct PlayerGuidanceServices
{
    engine::SignalBus& Bus;
    const engine::IFrameClock& Clock;
    const Core::ITutorialState& Tutorial;
    World::IWorld& World;
    Economy::IPlayerProgression& PlayerProgression;
    Online::IAnalyticsQueue& Analytics;
    /// Called once, when the board first needs its collaborators (a container resolves them here, since they
    /// need the board first); none when SetCollaborators gives them.
    std::function<PlayerGuidanceCollaborators()> ResolveCollaborators = {};
};

class PlayerGuidanceSystem final : public IPlayerGuidanceSystem,
                                   public ITaskBoardState,
                                   public Persistence::IOrderedPersistence,
                                   public engine::ITickable
{
public:
    static constexpr float SpawnCooldownSeconds = 1.0f;

    /// `random` draws the spreading offset of the first spawn run (the shared source by default).
    explicit PlayerGuidanceSystem(PlayerGuidanceServices services, Core::CooldownedAction::UnitRandom random = {});
    ~PlayerGuidanceSystem() override;
    PlayerGuidanceSystem(const PlayerGuidanceSystem&) = delete;
    PlayerGuidanceSystem& operator=(const PlayerGuidanceSystem&) = delete;

    /// The board and its database refer to each other, so these come after construction.
    void SetCollaborators(PlayerGuidanceTaskDatabase& taskDatabase,
                          IPlayerGuidanceTaskRewardDatabase& taskRewardDatabase, IPlayerTaskFactory& taskFactory);

    const std::vector<std::unique_ptr<PlayerTask>>& CurrentTasks() const override { return currentTasks_; }
    const TaskIdSet& CurrentTasksHashSet() const override { return currentTasksHashSet_; }
    const TaskIdSet& CompletedTasks() const override { return completedTasks_; }
    int32_t MaxSimultaneousTasks() const override { return GetMaxSimultaneousTasks(); }
    int32_t GetMaxSimultaneousTasks() const;

    /// Announces tasks whose steps moved, then runs the throttled spawn step (held back while no region is
    /// current or a tutorial runs).
    void Tick() override;
    /// Fills one free slot, if any and if the database has a task to offer.
    void TrySpawnNextTask();
    void CompleteTask(PlayerTask& task) override;

    /// The board's save branch "PG"; called by PersistenceOrdering, last of its systems.
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;
    void OnSaveSignal(const Persistence::SaveSignal& signal) override;

private:
    /// Throws InvalidOperationError when the collaborators were neither given nor can be resolved.
    void EnsureCollaborators();
    void PushTelemetry(const char* eventName, TaskId taskId);
    void ClearBoard();
    /// Null when the entry cannot be put on the board now; says why in the log where the save is at fault.
    std::unique_ptr<PlayerTask> Restore(const Persistence::GuideTaskSaveModel& saved, int32_t playerLevel);

    PlayerGuidanceServices services_;
    PlayerGuidanceTaskDatabase* taskDatabase_ = nullptr;
    IPlayerGuidanceTaskRewardDatabase* taskRewardDatabase_ = nullptr;
    IPlayerTaskFactory* taskFactory_ = nullptr;

    std::vector<std::unique_ptr<PlayerTask>> currentTasks_;
    TaskIdSet currentTasksHashSet_;
    TaskIdSet completedTasks_;
    /// How many of a task's rewards a claim that failed part-way has paid, so a second claim pays the rest only.
    std::map<const PlayerTask*, std::size_t> paidRewards_;
    /// Saved entries this game cannot read (ids of a newer game, tasks that fail to build): written back as
    /// they were, so a save is never worn down by a run that does not understand it.
    std::vector<Persistence::GuideTaskSaveModel> unreadActiveTasks_;
    std::vector<TaskId> unreadCompletedTasks_;
    Core::CooldownedAction cooldownedAction_;
};

} // namespace QMX::Guidance
