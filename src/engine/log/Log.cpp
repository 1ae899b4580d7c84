/*
 * Filters log messages by level and hands them to the registered sinks. Write first asks
 * IsEnabled, which reads two atomics without a lock, then takes a snapshot of the sink list,
 * renders the message once and gives the same event to each sink whose own minimum allows it.
 * Changes to the sinks replace the list under the mutex and then refresh LowestSink, the cached
 * threshold IsEnabled depends on.
 */
#include "engine/log/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

namespace engine {

namespace {

struct SinkEntry
{
    std::shared_ptr<ILogSink> Sink;
    LogLevel Minimum;
};

using SinkList = std::vector<SinkEntry>;

// LowestSink is derived from Sinks and has to be updated with every change of the list, or
// IsEnabled would drop wanted events or let unwanted ones be rendered.
struct LogState
{
    std::mutex Mutex;                                                     // guards replacing the list
    std::shared_ptr<const SinkList> Sinks = std::make_shared<SinkList>(); // read as a snapshot
    std::atomic<int> Minimum{static_cast<int>(LogLevel::Verbose)};
    std::atomic<int> LowestSink{static_cast<int>(LogLevel::Fatal) + 1}; // no sinks: nothing is enabled
};

LogState& State()
{
    // Never destroyed: static objects may still log while the program shuts down.
    static LogState* state = std::make_unique<LogState>().release();
    return *state;
}

// The caller holds the mutex. With an empty list the result stays one above Fatal, which no level
// reaches.
void UpdateLowestLocked(LogState& s)
{
    int lowest = static_cast<int>(LogLevel::Fatal) + 1;
    for (const auto& e : *s.Sinks)
        lowest = std::min(lowest, static_cast<int>(e.Minimum));
    s.LowestSink.store(lowest);
}

// A sink that logs while emitting would otherwise recurse without end; a few levels are plenty.
thread_local int emitDepth = 0;
// Counted per thread: a write and two more nested inside its sinks are delivered, and one nested
// deeper is dropped silently.
constexpr int MaxEmitDepth = 3;

} // namespace

std::string_view LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Verbose:
        return "Verbose";
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Information:
        return "Information";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Fatal:
        return "Fatal";
    }
    return "Unknown";
}

std::string_view LogLevelShortName(LogLevel level)
{
    switch (level) {
    case LogLevel::Verbose:
        return "VRB";
    case LogLevel::Debug:
        return "DBG";
    case LogLevel::Information:
        return "INF";
    case LogLevel::Warning:
        return "WRN";
    case LogLevel::Error:
        return "ERR";
    case LogLevel::Fatal:
        return "FTL";
    }
    return "???";
}

void Log::AddSink(std::shared_ptr<ILogSink> sink, LogLevel minimumLevel)
{
    if (!sink) return;
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    // Works on a copy because a Write on another thread may be walking the current list. A sink
    // added twice gets two entries and receives each event twice.
    auto next = std::make_shared<SinkList>(*s.Sinks);
    next->push_back({std::move(sink), minimumLevel});
    s.Sinks = std::move(next);
    UpdateLowestLocked(s);
}

void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink)
{
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    auto next = std::make_shared<SinkList>(*s.Sinks);
    // Removes every entry of this sink, whatever its minimum level.
    std::erase_if(*next, [&](const SinkEntry& e) { return e.Sink == sink; });
    s.Sinks = std::move(next);
    UpdateLowestLocked(s);
}

void Log::RemoveAllSinks()
{
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    // A new list rather than a cleared one, so a running Write can finish with its own snapshot.
    s.Sinks = std::make_shared<SinkList>();
    UpdateLowestLocked(s);
}

void Log::SetMinimumLevel(LogLevel level)
{
    State().Minimum.store(static_cast<int>(level));
}

LogLevel Log::MinimumLevel()
{
    return static_cast<LogLevel>(State().Minimum.load());
}

bool Log::IsEnabled(LogLevel level)
{
    const auto& s = State();
    const int l = static_cast<int>(level);
    // Both thresholds must pass. Relaxed reads are enough since neither value guards other data; a
    // concurrent change may merely be noticed a little later.
    return l >= s.Minimum.load(std::memory_order_relaxed) && l >= s.LowestSink.load(std::memory_order_relaxed);
}

void Log::Write(LogLevel level, std::string_view category, std::string_view tmpl, std::span<const LogValue> args,
                std::string_view exception)
{
    // Leaving here spares disabled messages the cost of copying and rendering.
    if (!IsEnabled(level) || emitDepth >= MaxEmitDepth) return;
    auto& s = State();
    std::shared_ptr<const SinkList> sinks;
    {
        // The lock is released before any sink runs, so a sink may log or change the sinks without
        // deadlock. The snapshot keeps its sinks alive even if they are removed meanwhile.
        std::lock_guard lock(s.Mutex);
        sinks = s.Sinks;
    }

    LogEvent event;
    event.Level = level;
    event.Category = std::string(category);
    event.Template = std::string(tmpl);
    auto rendered = RenderMessageTemplate(tmpl, args);
    event.Message = std::move(rendered.Message);
    event.Properties = std::move(rendered.Properties);
    event.Exception = std::string(exception);
    event.Timestamp = std::chrono::system_clock::now();

    ++emitDepth;
    for (const auto& entry : *sinks) {
        // IsEnabled only tells that some sink may want the level. With one sink at Error and one
        // at Fatal, an Error event gets this far but must skip the second.
        if (level < entry.Minimum) continue;
        try {
            entry.Sink->Emit(event);
        } catch (...) {
            // A failing sink must not take the caller down or starve the other sinks.
        }
    }
    // Exceptions from sinks are caught above, so the count is restored on every pass through the
    // loop.
    --emitDepth;
}

std::string Log::ExceptionText(const std::exception& ex)
{
    int status = 0;
    // typeid on the reference gives the thrown object's real type, so the text reads like
    // "std::runtime_error: disk full". The malloc'd name is freed once it has been copied.
    char* demangled = abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : typeid(ex).name();
    std::free(demangled);
    return type + ": " + ex.what();
}

} // namespace engine
