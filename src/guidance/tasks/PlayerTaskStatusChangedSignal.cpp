/*
 * Gives the signal a hash that agrees with its equality, built from the task's address and the
 * status value, and a readable text form.
 */
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"

#include <functional>

#include <fmt/format.h>

namespace QMX::Guidance {

std::size_t PlayerTaskStatusChangedSignal::Hash() const
{
    std::size_t seed = std::hash<const PlayerTask*>{}(Task);
    seed ^= std::hash<int32_t>{}(static_cast<int32_t>(NewStatus)) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::string PlayerTaskStatusChangedSignal::ToString() const
{
    // A task whose definition pointer is null is printed as the bare word PlayerTask.
    const std::string task = Task->TaskDefinitionPtr() ? Task->TaskDefinition().ToString() : std::string("PlayerTask");
    return fmt::format("PlayerTaskStatusChangedSignal {{ Task = {}, NewStatus = {} }}", task, EnumName(NewStatus));
}

} // namespace QMX::Guidance
