#pragma once

/// Everything the task board can offer: the catalogue of 210 definitions and the two pools of spawn conditions,
/// the predefined chain (used up as it is offered) and the repeatable pool (drawn from at random).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "guidance/tasks/PlayerTaskDefinitions.hpp"
#include "guidance/tasks/PlayerTaskRequirement.hpp"

namespace QMX::Economy {
class IPlayerProgression;
class IProgressSystem;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class IBuildingLookupTools;
}
namespace QMX::World {
class IRegionUnlockProgress;
class IWorld;
} // namespace QMX::World

namespace QMX::Guidance {

/// What the database reads of the board: the claimed ids and the ids on the board.
class ITaskBoardState
{
public:
    virtual ~ITaskBoardState() = default;
    virtual const TaskIdSet& CompletedTasks() const = 0;
    virtual const TaskIdSet& CurrentTasksHashSet() const = 0;
};

struct TaskDatabaseServices
{
    World::IWorld& World;
    const Economy::IProgressSystem& ProgressSystem;
    MapObjects::IBuildingLookupTools& BuildingLookup;
    const World::IRegionUnlockProgress& RegionUnlockProgress;
    Economy::IPlayerProgression& PlayerProgression;
    /// A draw in [0, count) for the repeatable pick; defaults to the shared random source.
    std::function<int32_t(int32_t count)> Random;
};

/// One entry of a pool, in pool order.
struct PoolEntry
{
    TaskId Id;
    PlayerTaskRequirement Requirement;
};

class PlayerGuidanceTaskDatabase final : public engine::IInitializable
{
public:
    PlayerGuidanceTaskDatabase(TaskDatabaseServices services, const ITaskBoardState& board);

    /// Builds the catalogue and both pools; the expansion tasks' levels are asked of the region unlock rule now.
    void Initialize() override;

    /// Null when the id has no definition.
    DefinitionPtr GetTaskDefinition(TaskId taskId) const;
    /// The entry's level in the predefined pool, else in the repeatable one; for an id in neither a warning and
    /// the largest 32-bit integer, so a caller treats the task as out of reach.
    int32_t GetRequiredLevelForTask(TaskId taskId) const;
    void DropPredefinedTaskBecauseConsumed(TaskId taskId);
    /// The first predefined entry that qualifies (it leaves the pool), else a random qualifying repeatable one
    /// that is not on the board, else null.
    DefinitionPtr GetNext();

    const std::vector<PoolEntry>& PredefinedTasks() const { return predefinedTasks_; }
    const std::vector<PoolEntry>& RepeatableRandomTaskPool() const { return repeatableRandomTaskPool_; }
    const std::map<TaskId, DefinitionPtr>& TaskDefinitionLibrary() const { return taskDefinitionLibrary_; }

private:
    bool Qualifies(const PlayerTaskRequirement& requirement) const;

    TaskDatabaseServices services_;
    const ITaskBoardState& board_;
    std::map<TaskId, DefinitionPtr> taskDefinitionLibrary_;
    std::vector<PoolEntry> predefinedTasks_;
    std::vector<PoolEntry> repeatableRandomTaskPool_;
};

} // namespace QMX::Guidance
