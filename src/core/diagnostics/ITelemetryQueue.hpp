#pragma once

/// The analytics queue as the foundation pushes to it: named events with text properties.

#include <string>
#include <utility>
#include <vector>

namespace QMX::Core {

/// One property of a telemetry event: internal privacy, no flags.
using TelemetryProperty = std::pair<std::string, std::string>;

class ITelemetryQueue
{
public:
    virtual ~ITelemetryQueue() = default;
    virtual void PushEvent(const std::string& name, std::vector<TelemetryProperty> properties) = 0;
    /// Sends what is queued and stops: later events are not sent.
    virtual void FlushAndStopProcessing() = 0;
};

} // namespace QMX::Core
