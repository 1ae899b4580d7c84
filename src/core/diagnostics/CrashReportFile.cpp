/*
 * Holds tags, the user and open spans in memory and appends records to a file, one flushed JSON
 * line each. One non-recursive mutex guards this state, so a method that holds it must not call
 * another that locks. A span reaches the file only through Finish, which also forgets it. Events
 * are filled in under the lock, pass through the processors without it, and are written under it
 * again.
 */
#include "core/diagnostics/CrashReportFile.hpp"

#include <system_error>

#include "engine/time/Clocks.hpp"

namespace QMX::Core {

CrashReportFile::CrashReportFile(const std::filesystem::path& folder, const engine::IMonotonicClock& clock)
    : path_(folder / FileName), clock_(clock)
{
    std::error_code ec;
    // With the error code, a folder that cannot be created does not throw; the open then fails
    // too, and Write drops every line.
    std::filesystem::create_directories(folder, ec);
    out_.open(path_, std::ios::app);
}

void CrashReportFile::SetEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool CrashReportFile::Enabled() const
{
    std::lock_guard lock(mutex_);
    return enabled_;
}

void CrashReportFile::AddEventProcessor(EventProcessor processor)
{
    std::lock_guard lock(mutex_);
    // Processors run in the order they were added, each receiving what the one before it returned.
    processors_.push_back(std::move(processor));
}

void CrashReportFile::SetTag(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    tags_[key] = value;
}

void CrashReportFile::RemoveTag(const std::string& key)
{
    std::lock_guard lock(mutex_);
    tags_.erase(key);
}

void CrashReportFile::SetUser(const std::string& id)
{
    std::lock_guard lock(mutex_);
    user_ = id;
}

std::map<std::string, std::string> CrashReportFile::Tags() const
{
    std::lock_guard lock(mutex_);
    return tags_;
}

int64_t CrashReportFile::StartTransaction(const std::string& name, const std::string& operation)
{
    std::lock_guard lock(mutex_);
    // Ids start at 1 for each object while the file is appended to, so the same id can appear for
    // spans of different runs.
    const int64_t id = nextSpan_++;
    // No parent is what marks a transaction; its name doubles as the description.
    spans_[id] = Span{std::nullopt, name, operation, name, clock_.NowMs()};
    return id;
}

int64_t CrashReportFile::StartChild(int64_t parent, const std::string& operation, const std::string& description)
{
    std::lock_guard lock(mutex_);
    const int64_t id = nextSpan_++;
    spans_[id] = Span{parent, {}, operation, description, clock_.NowMs()};
    return id;
}

std::string CrashReportFile::OperationOf(int64_t span) const
{
    std::lock_guard lock(mutex_);
    auto it = spans_.find(span);
    // An unknown or already finished span gives an empty operation.
    return it == spans_.end() ? std::string() : it->second.Operation;
}

bool CrashReportFile::IsTransaction(int64_t span) const
{
    std::lock_guard lock(mutex_);
    auto it = spans_.find(span);
    return it != spans_.end() && !it->second.Parent;
}

void CrashReportFile::Finish(int64_t span)
{
    std::lock_guard lock(mutex_);
    auto it = spans_.find(span);
    // Finishing a span twice, or one that was never started, writes nothing.
    if (it == spans_.end()) return;
    nlohmann::json line{{"type", it->second.Parent ? "span" : "transaction"},
                        {"id", span},
                        {"op", it->second.Operation},
                        {"description", it->second.Description},
                        {"start_ms", it->second.StartMs},
                        {"end_ms", clock_.NowMs()}};
    if (it->second.Parent) line["parent"] = *it->second.Parent;
    if (!it->second.Name.empty()) line["name"] = it->second.Name;
    // The line already holds copies of the span's values. The span is forgotten even if Write
    // drops the line because reporting is off, and its open children are left as they are.
    spans_.erase(it);
    Write(line);
}

void CrashReportFile::SetCurrentTransaction(std::optional<int64_t> span)
{
    std::lock_guard lock(mutex_);
    currentTransaction_ = span;
}

void CrashReportFile::AddBreadcrumb(const std::string& level, const std::string& message)
{
    std::lock_guard lock(mutex_);
    Write({{"type", "breadcrumb"}, {"level", level}, {"message", message}, {"time_ms", clock_.NowMs()}});
}

void CrashReportFile::CaptureEvent(const std::string& level, const std::string& message,
                                   const std::string& exceptionType)
{
    std::vector<EventProcessor> processors;
    nlohmann::json event{{"type", exceptionType.empty() ? "error" : "exception"},
                         {"level", level},
                         {"message", message},
                         {"contexts", nlohmann::json::object()}};
    {
        std::lock_guard lock(mutex_);
        if (!enabled_) return;
        // Working on a copy lets the processors run unlocked; one added meanwhile takes part from
        // the next event on.
        processors = processors_;
        event["tags"] = tags_;
        event["user"] = user_;
        // Taken before the processors run, so their work does not shift the event's time.
        event["time_ms"] = clock_.NowMs();
        if (!exceptionType.empty()) event["exception_type"] = exceptionType;
        if (currentTransaction_) event["transaction"] = *currentTransaction_;
    }
    // Outside the lock: a processor may ask the game for its state.
    for (const auto& process : processors) {
        std::optional<nlohmann::json> kept = process(std::move(event));
        // The first processor that returns none ends the event: later ones do not see it and
        // nothing is written.
        if (!kept) return;
        event = std::move(*kept);
    }
    std::lock_guard lock(mutex_);
    // Write checks the enabled flag again, so an event is dropped if reporting was switched off
    // while the processors ran.
    Write(event);
}

void CrashReportFile::Write(const nlohmann::json& line)
{
    // The caller must hold mutex_, which keeps lines from different threads from mixing.
    if (!enabled_ || !out_) return;
    out_ << line.dump() << '\n';
    // Flushed per line so that a process that dies soon afterwards has already handed the record
    // to the system.
    out_.flush();
}

} // namespace QMX::Core
