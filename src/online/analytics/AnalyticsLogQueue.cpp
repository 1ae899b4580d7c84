/*
 * Wraps a log line in a shared LogGameEvent and pushes it on.
 */
#include "online/analytics/AnalyticsLogQueue.hpp"

namespace QMX::Online {

void AnalyticsLogQueue::PushLogEvent(const engine::LogEvent& event)
{
    analytics_.PushEvent(std::make_shared<LogGameEvent>(event));
}

} // namespace QMX::Online
