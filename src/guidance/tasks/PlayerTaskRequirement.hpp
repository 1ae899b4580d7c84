#pragma once

/// The spawn conditions of one task: the player level it needs and what else must hold, refined by chained calls.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "guidance/tasks/TaskIds.hpp"

namespace QMX::Economy {
class IPlayerProgression;
class IProgressSystem;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class IBuildingLookupTools;
}
namespace QMX::World {
class IWorld;
}

namespace QMX::Guidance {

using TaskIdSet = std::set<TaskId>;

/// A requirement that holds in the region at one activation order index.
template <class T> struct RequirementInSpecificRegion
{
    RequirementInSpecificRegion(T requirement, int32_t regionActivationOrderIndex)
        : Requirement(std::move(requirement)), RegionActivationOrderIndex(regionActivationOrderIndex)
    {}
    T Requirement;
    int32_t RegionActivationOrderIndex;
};

class PlayerTaskRequirement
{
public:
    PlayerTaskRequirement(int32_t requiredLevel, Guidance::TaskId taskId)
        : requiredLevel_(requiredLevel), taskId_(taskId)
    {}

    int32_t RequiredLevel() const { return requiredLevel_; }
    Guidance::TaskId TaskId() const { return taskId_; }
    std::optional<int32_t> RequiredPlayableRegionCount;
    std::optional<std::string> RequiredActiveBuildingId;
    std::optional<Guidance::TaskId> RequiredPrerequisiteCompletedTaskId;
    std::optional<Core::ProgressUnlockType> RequiredGlobalUnlock;
    std::optional<RequirementInSpecificRegion<Core::ProgressUnlockType>> RequiredRegionalUnlock;
    std::optional<RequirementInSpecificRegion<std::string>> RequiredActiveBuildingInSpecificRegion;
    std::optional<RequirementInSpecificRegion<int32_t>> LevelRequirementInSpecificRegion;

    // Each sets one condition (a later call of the same kind overwrites) and returns the same requirement.
    PlayerTaskRequirement& AddPlayableRegionCountRequirement(int32_t requiredCount);
    PlayerTaskRequirement& AddRequiredActiveBuilding(std::string buildingId);
    PlayerTaskRequirement& AddPreTaskRequirement(Guidance::TaskId taskId);
    PlayerTaskRequirement& AddRequiredGlobalUnlock(Core::ProgressUnlockType unlock);
    PlayerTaskRequirement& AddRequiredRegionalUnlock(Core::ProgressUnlockType unlock, int32_t regionActivationIndex);
    PlayerTaskRequirement& AddRequiredActiveBuildingInRegion(std::string buildingId, int32_t regionActivationIndex);
    PlayerTaskRequirement& AddLevelRequirementInSpecificRegion(int32_t requiredLevel,
                                                               int32_t regionActivationOrderIndex);

    /// Tests level, global unlock, prerequisite, regional unlock, region level, region count, building anywhere
    /// and building in a region, in this order; a region index that names no region yet fails its condition.
    bool AreRequirementsMet(Economy::IPlayerProgression& playerProgression, World::IWorld& world,
                            const TaskIdSet& completedTasks, const Economy::IProgressSystem& progressSystem,
                            MapObjects::IBuildingLookupTools& buildingLookup) const;

private:
    int32_t requiredLevel_;
    Guidance::TaskId taskId_;
};

} // namespace QMX::Guidance
