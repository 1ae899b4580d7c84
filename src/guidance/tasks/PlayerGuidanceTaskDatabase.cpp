/*
 * Decides which goal the board is offered next and answers lookups by task id. Initialize has to
 * run first, because it fills the definition library and both pools, which start out empty. The
 * pools hold ids with their spawn conditions, and a chosen id is turned into its definition
 * through the library. GetNext reads the claimed and current ids live from the board, so its
 * answer changes as tasks are claimed or put up.
 */
#include "guidance/tasks/PlayerGuidanceTaskDatabase.hpp"

#include <limits>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "guidance/tasks/TaskCatalogue.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace QMX::Guidance {

namespace {

const engine::Logger kLog{"PlayerGuidance"};

// Scans in pool order, so the first entry with the id wins. The pointer leads into the vector and
// must not be kept across a change to that pool.
const PoolEntry* Find(const std::vector<PoolEntry>& pool, TaskId id)
{
    for (const PoolEntry& entry : pool)
        if (entry.Id == id) return &entry;
    return nullptr;
}

} // namespace

PlayerGuidanceTaskDatabase::PlayerGuidanceTaskDatabase(TaskDatabaseServices services, const ITaskBoardState& board)
    : services_(std::move(services)), board_(board)
{
    // A caller's own draw must stay below count: GetNext indexes its candidates with at(), which
    // throws on anything outside them.
    if (!services_.Random)
        services_.Random = [](int32_t count) { return Core::RandomGenerator::Global().NextInt(0, count); };
}

void PlayerGuidanceTaskDatabase::Initialize()
{
    const World::IRegionUnlockProgress& unlocks = services_.RegionUnlockProgress;
    TaskCatalogue catalogue =
        TaskCatalogue::Build([&unlocks](int32_t regionTier) { return unlocks.LevelToUnlockRegion(regionTier); });
    taskDefinitionLibrary_.clear();
    for (DefinitionPtr& definition : catalogue.Definitions) {
        // The id is copied out first because the definition is moved away in the emplace call,
        // while the error text still needs the id.
        const TaskId id = definition->TaskId();
        if (!taskDefinitionLibrary_.emplace(id, std::move(definition)).second)
            throw Core::InvalidOperationError("The task catalogue defines " + std::string(EnumName(id)) + " twice.");
    }
    predefinedTasks_ = std::move(catalogue.Predefined);
    repeatableRandomTaskPool_ = std::move(catalogue.Repeatable);
}

DefinitionPtr PlayerGuidanceTaskDatabase::GetTaskDefinition(TaskId taskId) const
{
    auto it = taskDefinitionLibrary_.find(taskId);
    return it == taskDefinitionLibrary_.end() ? nullptr : it->second;
}

int32_t PlayerGuidanceTaskDatabase::GetRequiredLevelForTask(TaskId taskId) const
{
    if (const PoolEntry* entry = Find(predefinedTasks_, taskId)) return entry->Requirement.RequiredLevel();
    if (const PoolEntry* entry = Find(repeatableRandomTaskPool_, taskId)) return entry->Requirement.RequiredLevel();
    kLog.Warning("Tried to get required level for task that does not exist on any schedule list: {TaskId}. Returning "
                 "max value.",
                 static_cast<int32_t>(taskId));
    return std::numeric_limits<int32_t>::max();
}

void PlayerGuidanceTaskDatabase::DropPredefinedTaskBecauseConsumed(TaskId taskId)
{
    // Removes each entry with this id; an id that is not in the pool changes nothing.
    std::erase_if(predefinedTasks_, [taskId](const PoolEntry& entry) { return entry.Id == taskId; });
}

bool PlayerGuidanceTaskDatabase::Qualifies(const PlayerTaskRequirement& requirement) const
{
    return requirement.AreRequirementsMet(services_.PlayerProgression, services_.World, board_.CompletedTasks(),
                                          services_.ProgressSystem, services_.BuildingLookup);
}

DefinitionPtr PlayerGuidanceTaskDatabase::GetNext()
{
    // Pool order is priority, but an entry that does not qualify does not block those behind it.
    // If the first fails and the second passes, the second is offered and the first stays for a
    // later call.
    for (auto it = predefinedTasks_.begin(); it != predefinedTasks_.end(); ++it) {
        if (!Qualifies(it->Requirement)) continue;
        // Copied before the erase, which destroys the entry that the iterator refers to.
        const TaskId id = it->Id;
        // Offered means consumed, whether or not the board keeps it for long.
        predefinedTasks_.erase(it);
        return GetTaskDefinition(id);
    }
    // Repeatable entries stay in their pool when picked, so only the check against the board's
    // current ids keeps a task from being offered twice at the same time.
    std::vector<TaskId> candidates;
    for (const PoolEntry& entry : repeatableRandomTaskPool_)
        if (Qualifies(entry.Requirement) && !board_.CurrentTasksHashSet().contains(entry.Id))
            candidates.push_back(entry.Id);
    // Returns before the draw, since an empty range has no valid index. With three candidates the
    // draw is 0, 1 or 2.
    if (candidates.empty()) return nullptr;
    const int32_t pick = services_.Random(static_cast<int32_t>(candidates.size()));
    return GetTaskDefinition(candidates.at(static_cast<std::size_t>(pick)));
}

} // namespace QMX::Guidance
