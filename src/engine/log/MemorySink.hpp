#pragma once

/// A sink that keeps events in memory: every one (for tests) or the most recent ones (for an in-game view).

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.hpp"

namespace engine {

class MemorySink final : public ILogSink
{
public:
    /// Keeps at most `capacity` events, dropping the oldest; 0 keeps all.
    explicit MemorySink(size_t capacity = 0) : capacity_(capacity) {}

    void Emit(const LogEvent& event) override;

    std::vector<LogEvent> Events() const;
    std::vector<std::string> Messages() const;
    size_t Count() const;
    /// Whether some event's rendered message contains the text (optionally at exactly this level).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<LogEvent> events_;
    size_t capacity_;
};

/// Attaches a MemorySink to the Log for the scope's life, e.g. in a test.
class ScopedMemorySink
{
public:
    explicit ScopedMemorySink(LogLevel minimumLevel = LogLevel::Verbose);
    ~ScopedMemorySink();
    ScopedMemorySink(const ScopedMemorySink&) = delete;
    ScopedMemorySink& operator=(const ScopedMemorySink&) = delete;

    MemorySink& Sink() { return *sink_; }
    MemorySink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<MemorySink> sink_;
};

} // namespace engine
