#pragma once

/// One goal on the task board: counts its steps towards its definition's target, carries the rewards its claim
/// grants, renders its card's instruction, picture and tooltip, and can take the player to where the goal is
/// worked on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/rewards/GameReward.hpp"
#include "guidance/tasks/PlayerTaskDefinitions.hpp"
#include "persistence/records/ProgressRecords.hpp"

namespace QMX::UI {
class ITooltipPayload;
}

namespace QMX::Guidance {

/// What the board announces about a task.
enum class TaskStatus : int32_t
{
    /// The task was put on the board.
    New = 0,
    /// Its steps differ from the count it was put on the board with; a request to refresh its display.
    StepChange = 1,
    /// It was claimed and left the board.
    Completed = 2,
};

std::string_view EnumName(TaskStatus status);

class PlayerTask
{
public:
    PlayerTask() = default;
    virtual ~PlayerTask() = default;
    PlayerTask(const PlayerTask&) = delete;
    PlayerTask& operator=(const PlayerTask&) = delete;

    int32_t StepsDone() const { return stepsDone_; }
    /// Stores the value clamped into 0..StepsToDo.
    void SetStepsDone(int32_t value);
    bool IsCompleted() const;
    /// True while the steps differ from the baseline the task was initialised with; changes nothing.
    bool TryCheckStepChanged() const { return stepsDone_ != previousStepsDone_; }
    /// The baseline: -1 before Initialize, then the restored count (0 for a new task), unclamped.
    int32_t PreviousStepsDone() const { return previousStepsDone_; }
    /// The definition; Initialize has run, or this throws InvalidOperationError.
    const PlayerTaskDefinition& TaskDefinition() const;
    const DefinitionPtr& TaskDefinitionPtr() const { return taskDefinition_; }
    /// In the order the claim applies and the card shows them.
    const std::vector<Economy::RewardPtr>& Rewards() const { return rewards_; }
    Persistence::GuideTaskSaveModel GetSaveSnapshot() const;

    /// The translated one-line instruction of the card, built on every read.
    virtual std::string TaskInstruction() const = 0;
    /// The card's picture: an emoji.
    virtual std::string TaskImage() const = 0;
    virtual void SetTaskImage(std::string image) = 0;
    /// The uniform scale the card gives the picture.
    virtual float TaskImageScale() const { return 1.0f; }
    /// Built anew on every read.
    virtual std::shared_ptr<const UI::ITooltipPayload> Tooltip() const = 0;
    /// Binds the task to its definition, rewards and saved record (none for a new task), then evaluates it. A
    /// kind prepares what its evaluation reads before calling this, and subscribes after it.
    virtual void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                            const Persistence::GuideTaskSaveModel* saveModel);
    /// Takes the player to where the goal is worked on.
    virtual void ShowMe() = 0;
    /// Measures the steps from the game state where the kind can; counting kinds leave it empty.
    virtual void EvalProgress() = 0;
    /// Releases every subscription Initialize made; the board calls it once, after the claim.
    virtual void Dispose() = 0;

private:
    int32_t stepsDone_ = 0;
    DefinitionPtr taskDefinition_;
    std::vector<Economy::RewardPtr> rewards_;
    int32_t previousStepsDone_ = -1;
};

} // namespace QMX::Guidance
