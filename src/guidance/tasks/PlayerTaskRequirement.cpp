/*
 * Builds up a task's spawn conditions and tests them against the current game state. The Add
 * methods fill optional fields, and an unset field is skipped by the test. Conditions are joined
 * by "and", so the first one that fails ends the check. Nothing is cached, so a later call sees
 * the state of that moment.
 */
#include "guidance/tasks/PlayerTaskRequirement.hpp"

#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Guidance {

// Returning the same object allows chains such as
// AddPlayableRegionCountRequirement(3).AddPreTaskRequirement(id). The result is a reference, so a
// chain begun on a temporary must be copied before the statement ends.
PlayerTaskRequirement& PlayerTaskRequirement::AddPlayableRegionCountRequirement(int32_t requiredCount)
{
    RequiredPlayableRegionCount = requiredCount;
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddRequiredActiveBuilding(std::string buildingId)
{
    RequiredActiveBuildingId = std::move(buildingId);
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddPreTaskRequirement(Guidance::TaskId taskId)
{
    RequiredPrerequisiteCompletedTaskId = taskId;
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddRequiredGlobalUnlock(Core::ProgressUnlockType unlock)
{
    RequiredGlobalUnlock = unlock;
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddRequiredRegionalUnlock(Core::ProgressUnlockType unlock,
                                                                        int32_t regionActivationIndex)
{
    RequiredRegionalUnlock.emplace(unlock, regionActivationIndex);
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddRequiredActiveBuildingInRegion(std::string buildingId,
                                                                                int32_t regionActivationIndex)
{
    RequiredActiveBuildingInSpecificRegion.emplace(std::move(buildingId), regionActivationIndex);
    return *this;
}

PlayerTaskRequirement& PlayerTaskRequirement::AddLevelRequirementInSpecificRegion(int32_t requiredLevel,
                                                                                  int32_t regionActivationOrderIndex)
{
    // Both arguments are int32_t, so swapping them compiles without complaint. Level 5 in the
    // region at index 2 is emplace(5, 2).
    LevelRequirementInSpecificRegion.emplace(requiredLevel, regionActivationOrderIndex);
    return *this;
}

bool PlayerTaskRequirement::AreRequirementsMet(Economy::IPlayerProgression& playerProgression, World::IWorld& world,
                                               const TaskIdSet& completedTasks,
                                               const Economy::IProgressSystem& progressSystem,
                                               MapObjects::IBuildingLookupTools& buildingLookup) const
{
    // The bound is inclusive: with a required level of 5, level 4 fails and level 5 passes.
    if (playerProgression.PlayerLevel() < requiredLevel_) return false;
    if (RequiredGlobalUnlock && !progressSystem.IsUnlocked(*RequiredGlobalUnlock, 0)) return false;
    if (RequiredPrerequisiteCompletedTaskId && !completedTasks.contains(*RequiredPrerequisiteCompletedTaskId))
        return false;
    if (RequiredRegionalUnlock) {
        // IsUnlocked wants a region id, while the requirement stores an activation index, so the
        // region is resolved first. The null test must stay ahead of the Info() call.
        World::IStrategicRegion* region =
            world.GetRegionWithActivationIndex(RequiredRegionalUnlock->RegionActivationOrderIndex);
        if (!region || !progressSystem.IsUnlocked(RequiredRegionalUnlock->Requirement, region->Info().RegionId()))
            return false;
    }
    if (LevelRequirementInSpecificRegion) {
        World::IStrategicRegion* region =
            world.GetRegionWithActivationIndex(LevelRequirementInSpecificRegion->RegionActivationOrderIndex);
        if (!region || region->LevelInformation().Level() < LevelRequirementInSpecificRegion->Requirement) return false;
    }
    if (RequiredPlayableRegionCount && playerProgression.PlayablePlayerRegionCount() < *RequiredPlayableRegionCount)
        return false;
    MapObjects::IBuildingLookupTools& lookup = buildingLookup;
    // Passing -1 counts the building across regions, and one operating building is enough.
    if (RequiredActiveBuildingId && lookup.GetOperatingBuildingCount(*RequiredActiveBuildingId, -1) == 0) return false;
    // Here the activation index goes to the lookup unresolved. An index of -1 would make this the
    // same call as the check above.
    if (RequiredActiveBuildingInSpecificRegion &&
        lookup.GetOperatingBuildingCount(RequiredActiveBuildingInSpecificRegion->Requirement,
                                         RequiredActiveBuildingInSpecificRegion->RegionActivationOrderIndex) == 0)
        return false;
    // With no optional field set, the player level alone decides.
    return true;
}

} // namespace QMX::Guidance
