#pragma once

/// The board's notice that a task was added, changed its steps or was claimed; fired on the signal bus and
/// delivered inside the fire call.

#include <cstddef>
#include <string>

#include "guidance/tasks/PlayerTask.hpp"

namespace QMX::Guidance {

struct PlayerTaskStatusChangedSignal
{
    PlayerTaskStatusChangedSignal(PlayerTask& task, TaskStatus newStatus) : Task(&task), NewStatus(newStatus) {}

    /// Never null. After a Completed notice the task is destroyed: a subscriber keeps no pointer to it.
    PlayerTask* Task;
    TaskStatus NewStatus;

    /// The task by identity, the status by value.
    bool operator==(const PlayerTaskStatusChangedSignal& other) const = default;
    std::size_t Hash() const;
    /// "PlayerTaskStatusChangedSignal { Task = <task>, NewStatus = New }".
    std::string ToString() const;
    auto Deconstruct() const { return std::pair<PlayerTask&, TaskStatus>{*Task, NewStatus}; }
};

} // namespace QMX::Guidance
