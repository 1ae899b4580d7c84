/*
 * Converts an EventLevel to its name and back, so that the text EventLevelName gives for any of
 * the four levels parses to the same level again.
 */
#include "online/analytics/EventLevel.hpp"

#include <charconv>

namespace QMX::Online {

std::string EventLevelName(EventLevel level)
{
    switch (level) {
    case EventLevel::Log:
        return "Log";
    case EventLevel::Trace:
        return "Trace";
    case EventLevel::Telemetry:
        return "Telemetry";
    case EventLevel::Actionable:
        return "Actionable";
    }
    return std::to_string(static_cast<int32_t>(level));
}

std::optional<EventLevel> ParseEventLevel(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    for (auto level : {EventLevel::Log, EventLevel::Trace, EventLevel::Telemetry, EventLevel::Actionable})
        if (*text == EventLevelName(level)) return level;
    // The whole text must be a number from 0 to 3: "2" gives Telemetry, while "2x" stops short of
    // the end and "-1" or "4" is out of range.
    int32_t number = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error == std::errc() && end == text->data() + text->size() && !text->empty() && number >= 0 && number <= 3)
        return static_cast<EventLevel>(number);
    return std::nullopt;
}

} // namespace QMX::Online
