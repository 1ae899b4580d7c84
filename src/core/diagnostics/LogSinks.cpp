/*
 * Passes structured log events on to the engine's log and to analytics. The analytics side follows
 * one process-wide switch with three states: while it is unset events wait in the sink's queue,
 * once true the queue drains in order, and once false it is emptied. Setting the switch moves
 * nothing by itself; held events leave or are dropped when the next event gets past the first two
 * filters in Emit. Credentials are masked before an event is queued, so the held copies carry the
 * mask too.
 */
#include "core/diagnostics/LogSinks.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <string>

#include "engine/log/EngineLog.hpp"
#include "engine/log/MessageTemplate.hpp"

namespace QMX::Core {

namespace {

// -1 unset, 0 false, 1 true.
std::atomic<int> gAnalyticsEnabled{-1};

std::string Lower(std::string_view text)
{
    std::string out(text);
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

void EngineConsoleLogSink::Emit(const engine::LogEvent& event)
{
    std::string text = event.Message;
    if (!event.Exception.empty()) text += "\n " + event.Exception;
    switch (event.Level) {
    case engine::LogLevel::Warning:
        engine::EngineLog::Warning(text);
        break;
    case engine::LogLevel::Error:
    case engine::LogLevel::Fatal:
        engine::EngineLog::Error(text);
        break;
    default:
        engine::EngineLog::Log(text);
        break;
    }
}

std::optional<bool> AnalyticsLogSink::IsEnabled()
{
    const int v = gAnalyticsEnabled.load();
    if (v < 0) return std::nullopt;
    return v == 1;
}

void AnalyticsLogSink::SetIsEnabled(std::optional<bool> value)
{
    gAnalyticsEnabled.store(value ? (*value ? 1 : 0) : -1);
}

void AnalyticsLogSink::Emit(const engine::LogEvent& event)
{
    if (event.Level == engine::LogLevel::Verbose) return;
    // Tested before the lock is taken: a line with this prefix logged from inside PushLogEvent
    // returns here and does not lock a mutex its own thread already holds.
    if (event.Template.starts_with(LogTemplatePrefix)) return;
    const std::optional<bool> enabled = IsEnabled();
    std::lock_guard lock(mutex_);
    // An unset value equals neither false nor true, so the event is then just held.
    if (enabled == false) {
        queue_.clear();
        return;
    }
    // The size is checked before the push, so the queue levels off at 1001 events, losing the
    // oldest first.
    if (queue_.size() > MaxHeld) queue_.pop_front();
    queue_.push_back(WithoutCredentials(event));
    if (enabled == true) {
        // Under the lock, so lines from one thread leave in the order they came.
        while (!queue_.empty()) {
            engine::LogEvent next = std::move(queue_.front());
            queue_.pop_front();
            target_->PushLogEvent(next);
        }
    }
}

size_t AnalyticsLogSink::HeldCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool IsCredentialProperty(std::string_view name)
{
    // Lower-case fragments, matched anywhere in the lowered name: "SessionTicket" is caught by
    // "ticket".
    static constexpr std::array<std::string_view, 8> kFragments{"deviceid", "device_id", "customid", "custom_id",
                                                                "ticket",   "password",  "authcode", "secret"};
    const std::string lower = Lower(name);
    return std::any_of(kFragments.begin(), kFragments.end(),
                       [&](std::string_view f) { return lower.find(f) != std::string::npos; });
}

engine::LogEvent WithoutCredentials(const engine::LogEvent& event)
{
    bool masked = false;
    engine::LogEvent out = event;
    for (auto& [name, value] : out.Properties) {
        if (IsCredentialProperty(name)) {
            value = engine::LogValue(engine::LogValue::Storage(std::string("***")));
            masked = true;
        }
    }
    // The copied message was rendered with the real values, so masking the properties alone would
    // leave them readable in the text.
    if (masked) out.Message = engine::RenderMessageTemplate(out.Template, out.Properties);
    return out;
}

} // namespace QMX::Core
