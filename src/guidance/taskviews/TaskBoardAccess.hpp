#pragma once

/// What the views read of the board, in one place.

#include <vector>

#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/PlayerTask.hpp"
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"

namespace QMX::Guidance {

/// The board's current tasks in board order.
inline std::vector<PlayerTask*> BoardTasks(const IPlayerGuidanceSystem& board)
{
    std::vector<PlayerTask*> tasks;
    for (const auto& task : board.CurrentTasks())
        tasks.push_back(task.get());
    return tasks;
}

inline int BoardTaskCount(const IPlayerGuidanceSystem& board)
{
    return static_cast<int>(board.CurrentTasks().size());
}

inline bool AnyTaskCompleted(const IPlayerGuidanceSystem& board)
{
    for (const auto& task : board.CurrentTasks())
        if (task->IsCompleted()) return true;
    return false;
}

} // namespace QMX::Guidance
