#pragma once

/// Writes log lines to stderr: "08:10:05.123 [INF] Category: message".

#include <mutex>
#include <string>

#include "engine/log/Log.hpp"

namespace engine {

/// One line of text for an event, as the console and file sinks write it (without the newline).
std::string FormatLogLine(const LogEvent& event, bool withDate);

class ConsoleSink final : public ILogSink
{
public:
    void Emit(const LogEvent& event) override;

private:
    std::mutex mutex_;
};

} // namespace engine
