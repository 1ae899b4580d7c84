/*
 * Keeps a task's step count within its target and ties it to its definition, rewards and saved
 * progress. Initialize comes first, because completion and the save snapshot read the definition,
 * which throws until it is set. The count is private, so subclasses can move it only through
 * SetStepsDone.
 */
#include "guidance/tasks/PlayerTask.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"

namespace QMX::Guidance {

std::string_view EnumName(TaskStatus status)
{
    switch (status) {
    case TaskStatus::New:
        return "New";
    case TaskStatus::StepChange:
        return "StepChange";
    case TaskStatus::Completed:
        return "Completed";
    }
    return {};
}

void PlayerTask::SetStepsDone(int32_t value)
{
    // Without a definition the target is 0, and a negative target is raised to 0 because
    // std::clamp needs ordered bounds. With a target of 5, 7 is stored as 5 and -2 as 0.
    const int32_t target = taskDefinition_ ? taskDefinition_->StepsToDo() : 0;
    stepsDone_ = std::clamp(value, 0, std::max(target, 0));
}

bool PlayerTask::IsCompleted() const
{
    return stepsDone_ >= TaskDefinition().StepsToDo();
}

const PlayerTaskDefinition& PlayerTask::TaskDefinition() const
{
    if (!taskDefinition_) throw Core::InvalidOperationError("The task was asked for its definition before Initialize.");
    return *taskDefinition_;
}

Persistence::GuideTaskSaveModel PlayerTask::GetSaveSnapshot() const
{
    Persistence::GuideTaskSaveModel save;
    save.TaskId = TaskDefinition().TaskId();
    save.StepsComplete = stepsDone_;
    return save;
}

void PlayerTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                            const Persistence::GuideTaskSaveModel* saveModel)
{
    if (!taskDefinition) throw Core::InvalidOperationError("A task was initialised without a definition.");
    taskDefinition_ = std::move(taskDefinition);
    const int32_t restored = saveModel ? saveModel->StepsComplete : 0;
    // The baseline keeps the raw saved count: 8 saved against a target of 5 gives baseline 8 and 5
    // steps, which already counts as a change.
    previousStepsDone_ = restored;
    SetStepsDone(restored);
    rewards_ = std::move(rewards);
    // Runs last, so that the subclass finds definition, steps and rewards in place.
    EvalProgress();
}

} // namespace QMX::Guidance
