#pragma once

/// The two rewards of a task, chosen from its id, its kind and the player level when the task is created.

#include <vector>

#include "economy/rewards/GameReward.hpp"
#include "guidance/tasks/TaskIds.hpp"

namespace QMX::Economy {
class AdStackBuffSystem;
class IPlayerProgression;
class IProductLibrary;
class RewardFactory;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class BuildingLibrary;
}

namespace QMX::Guidance {

class PlayerGuidanceTaskDatabase;

class IPlayerGuidanceTaskRewardDatabase
{
public:
    virtual ~IPlayerGuidanceTaskRewardDatabase() = default;
    /// New reward objects, in the order the claim applies and the card shows them.
    virtual std::vector<Economy::RewardPtr> GetRewardsForTask(TaskId taskId) = 0;
};

struct TaskRewardServices
{
    Economy::RewardFactory& RewardFactory;
    const PlayerGuidanceTaskDatabase& TaskDatabase;
    const Economy::IProductLibrary& ProductLibrary;
    Economy::AdStackBuffSystem& AdStackBuffSystem;
    const MapObjects::BuildingLibrary& BuildingLibrary;
    Economy::IPlayerProgression& PlayerProgression;
};

class PlayerGuidanceTaskRewardDatabase final : public IPlayerGuidanceTaskRewardDatabase
{
public:
    explicit PlayerGuidanceTaskRewardDatabase(TaskRewardServices services) : services_(services) {}

    /// The first rule that holds: the ad-stacking, beetroot and daily-box tasks' own pairs, then a small pair up
    /// to player level 1, then by the definition's kind.
    std::vector<Economy::RewardPtr> GetRewardsForTask(TaskId taskId) override;

private:
    TaskRewardServices services_;
};

} // namespace QMX::Guidance
