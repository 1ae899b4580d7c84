#pragma once

/// Where the log bridge hands its lines: each becomes a log game event on the analytics queue.

#include "core/diagnostics/LogSinks.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace QMX::Online {

class AnalyticsLogQueue final : public Core::IAnalyticsLogQueue
{
public:
    explicit AnalyticsLogQueue(IAnalyticsQueue& analytics) : analytics_(analytics) {}
    void PushLogEvent(const engine::LogEvent& event) override;

private:
    IAnalyticsQueue& analytics_;
};

} // namespace QMX::Online
