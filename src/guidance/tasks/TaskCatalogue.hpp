#pragma once

/// The fixed tables of the task board: every task's definition and the spawn conditions of both pools, in
/// pool order. Built in code; nothing of it comes from data files.

#include <cstdint>
#include <functional>
#include <vector>

#include "guidance/tasks/PlayerGuidanceTaskDatabase.hpp"

namespace QMX::Guidance {

struct TaskCatalogue
{
    /// One per id, in the order the pools list them.
    std::vector<DefinitionPtr> Definitions;
    std::vector<PoolEntry> Predefined;
    std::vector<PoolEntry> Repeatable;

    /// `levelToUnlockRegion` answers the player level that owning one more region needs, by region tier.
    static TaskCatalogue Build(const std::function<int32_t(int32_t regionTier)>& levelToUnlockRegion);
};

} // namespace QMX::Guidance
