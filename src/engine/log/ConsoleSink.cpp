/*
 * Turns a log event into text and writes it to stderr. FormatLogLine builds the text without
 * touching shared state of the sink, and Emit adds the newline while holding the sink's mutex.
 */
#include "engine/log/ConsoleSink.hpp"

#include <cstdio>
#include <ctime>

namespace engine {

std::string FormatLogLine(const LogEvent& event, bool withDate)
{
    const auto t = std::chrono::system_clock::to_time_t(event.Timestamp);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(event.Timestamp.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // The reentrant form fills a local struct, so threads formatting at the same time do not share
    // a buffer.
    localtime_r(&t, &tm);
    char stamp[40];
    const size_t n = std::strftime(stamp, sizeof stamp, withDate ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S", &tm);
    // The remainder keeps the sign of a time before the epoch; adding 1000 brings it back to three
    // digits, -250 becoming 750.
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));

    std::string line;
    line.reserve(event.Message.size() + event.Category.size() + 32);
    line += stamp;
    line += " [";
    line += LogLevelShortName(event.Level);
    line += "] ";
    if (!event.Category.empty()) {
        line += event.Category;
        line += ": ";
    }
    line += event.Message;
    if (!event.Exception.empty()) {
        line += "\n ";
        line += event.Exception;
    }
    return line;
}

void ConsoleSink::Emit(const LogEvent& event)
{
    const std::string line = FormatLogLine(event, false);
    // One lock spans both writes, so another thread's line cannot land between the text and its
    // newline.
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

} // namespace engine
