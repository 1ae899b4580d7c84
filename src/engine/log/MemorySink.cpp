/*
 * Stores copies of log events in a deque guarded by one mutex, which the sink's methods here hold
 * while they touch it, so a query can run while other threads log. The scoped wrapper adds a fresh
 * sink to the Log when built and removes that same sink when destroyed.
 */
#include "engine/log/MemorySink.hpp"

#include <algorithm>

namespace engine {

void MemorySink::Emit(const LogEvent& event)
{
    std::lock_guard lock(mutex_);
    // With capacity 2 and A, B held, adding C drops A and leaves B, C.
    if (capacity_ > 0 && events_.size() >= capacity_) events_.pop_front();
    events_.push_back(event);
}

std::vector<LogEvent> MemorySink::Events() const
{
    std::lock_guard lock(mutex_);
    // The copy is finished before the lock is released, so later events do not alter the caller's
    // list.
    return {events_.begin(), events_.end()};
}

std::vector<std::string> MemorySink::Messages() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const auto& e : events_)
        out.push_back(e.Message);
    return out;
}

size_t MemorySink::Count() const
{
    std::lock_guard lock(mutex_);
    return events_.size();
}

bool MemorySink::Contains(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    // A case-sensitive substring search; empty text matches as soon as one event is held.
    return std::any_of(events_.begin(), events_.end(),
                       [&](const LogEvent& e) { return e.Message.find(text) != std::string::npos; });
}

bool MemorySink::Contains(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(events_.begin(), events_.end(), [&](const LogEvent& e) {
        return e.Level == level && e.Message.find(text) != std::string::npos;
    });
}

void MemorySink::Clear()
{
    std::lock_guard lock(mutex_);
    events_.clear();
}

ScopedMemorySink::ScopedMemorySink(LogLevel minimumLevel) : sink_(std::make_shared<MemorySink>())
{
    Log::AddSink(sink_, minimumLevel);
}

ScopedMemorySink::~ScopedMemorySink()
{
    Log::RemoveSink(sink_);
}

} // namespace engine
