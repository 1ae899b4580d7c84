#pragma once

/// How important an analytics event is, and who may see it.

#include <cstdint>
#include <optional>
#include <string>

namespace QMX::Online {

/// A higher value is more important; the server names the lowest level that is sent.
enum class EventLevel : int32_t
{
    Log = 0,
    Trace = 1,
    Telemetry = 2,
    Actionable = 3,
};

std::string EventLevelName(EventLevel level);
/// By exact, case-sensitive name or by integer value; absent for anything else.
std::optional<EventLevel> ParseEventLevel(const std::optional<std::string>& text);

/// A Marketing event goes to the attribution path as well as to the backend.
enum class AnalyticalPrivacy : int32_t
{
    Internal = 0,
    Marketing = 1,
};

enum class GameEventPropertyFlags : int32_t
{
    None = 0,
    Debug = 1, // left out of what the backend receives
};

} // namespace QMX::Online
