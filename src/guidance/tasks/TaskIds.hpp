#pragma once

/// The task ids under the board's name: their enumerator names and every id in number order.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "persistence/records/TaskId.hpp"

namespace QMX::Guidance {

/// Saves hold the number, so the values are fixed for good.
using TaskId = Persistence::TaskId;

inline constexpr int32_t TaskIdCount = 210;
/// Ids below this one have an entry in the predefined chain, the others in the repeatable pool.
inline constexpr int32_t FirstRepeatableTaskId = 170;

/// The enumerator's name ("ProduceBeetroots"); empty for a number that names no task.
std::string_view EnumName(TaskId id);
/// The id of a saved number, none when the number names no task.
std::optional<TaskId> TaskIdFromNumber(int32_t number);
/// Every id, in number order.
const std::array<TaskId, TaskIdCount>& AllTaskIds();

} // namespace QMX::Guidance
