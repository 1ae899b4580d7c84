#pragma once

/// The game's two sinks of the structured log: one into the engine's log, one into analytics.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/log/Log.hpp"

namespace QMX::Core {

/// Writes every event to the engine's log as a plain, warning or error line (never an exception line, which
/// would crash the game).
class EngineConsoleLogSink final : public engine::ILogSink
{
public:
    void Emit(const engine::LogEvent& event) override;
};

/// Where the analytics sink hands log lines: the analytics queue, as its log game events.
class IAnalyticsLogQueue
{
public:
    virtual ~IAnalyticsLogQueue() = default;
    virtual void PushLogEvent(const engine::LogEvent& event) = 0;
};

/// Forwards log lines to analytics once the analytics minimum level asks for them, holding up to about 1000
/// lines until that is known. Lines of the analytics system itself ("[GE]") never come back in.
class AnalyticsLogSink final : public engine::ILogSink
{
public:
    static constexpr const char* LogTemplatePrefix = "[GE]";
    static constexpr size_t MaxHeld = 1000;

    explicit AnalyticsLogSink(IAnalyticsLogQueue& queue) : target_(&queue) {}

    /// Unset until the analytics system initialises; true when its minimum level is the lowest.
    static std::optional<bool> IsEnabled();
    static void SetIsEnabled(std::optional<bool> value);

    void Emit(const engine::LogEvent& event) override;
    size_t HeldCount() const;

private:
    IAnalyticsLogQueue* target_;
    mutable std::mutex mutex_;
    std::deque<engine::LogEvent> queue_;
};

/// The event with the values of properties that can log a player in (device ids, custom ids, session tickets,
/// passwords, auth codes) masked, in its properties and in its rendered message.
engine::LogEvent WithoutCredentials(const engine::LogEvent& event);
/// Whether a property of that name holds something that can log a player in.
bool IsCredentialProperty(std::string_view name);

} // namespace QMX::Core
