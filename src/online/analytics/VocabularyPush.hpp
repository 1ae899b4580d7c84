#pragma once

/// Pushes named events at the level the analytics vocabulary gives them: the foundation's telemetry (crash,
/// benchmark, performance samples) and the save store's events arrive by name only.

#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics/ITelemetryQueue.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace QMX::Online {

class QmxAnalytics;

/// Actionable, trace or telemetry as the event's row says; a name outside the vocabulary goes as telemetry.
void PushByVocabulary(IAnalyticsQueue& queue, const std::string& name, GameEventProperties properties);

/// Text properties, each internal and without flags.
GameEventProperties TextProperties(const std::vector<std::pair<std::string, std::string>>& properties);

/// The analytics queue as the foundation's crash screen, benchmark and performance watcher push to it.
class TelemetryQueue final : public Core::ITelemetryQueue
{
public:
    explicit TelemetryQueue(QmxAnalytics& analytics) : analytics_(analytics) {}
    void PushEvent(const std::string& name, std::vector<Core::TelemetryProperty> properties) override;
    void FlushAndStopProcessing() override;

private:
    QmxAnalytics& analytics_;
};

} // namespace QMX::Online
