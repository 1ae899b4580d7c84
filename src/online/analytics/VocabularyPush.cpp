/*
 * Routes an event to one of three push calls of a queue, according to the kind its vocabulary row
 * holds. Telemetry from the foundation enters as plain text pairs, is converted to game event
 * values and then takes the same route. The adapter holds its analytics object by reference, so
 * that object must outlive it.
 */
#include "online/analytics/VocabularyPush.hpp"

#include "online/analytics/EventVocabulary.hpp"
#include "online/analytics/QmxAnalytics.hpp"

namespace QMX::Online {

void PushByVocabulary(IAnalyticsQueue& queue, const std::string& name, GameEventProperties properties)
{
    const EventDefinition* definition = FindEvent(name);
    // A null row is replaced by the telemetry kind here, before anything reads it.
    switch (definition ? definition->Kind : EventKind::Telemetry) {
    case EventKind::Actionable:
        queue.PushActionableEvent(name, std::move(properties));
        break;
    case EventKind::Trace:
        queue.PushTraceEvent(name, std::move(properties));
        break;
    default:
        // The rows that depend on the step choose their level where they are pushed; by name alone they are
        // telemetry.
        queue.PushTelemetryEvent(name, std::move(properties));
        break;
    }
}

GameEventProperties TextProperties(const std::vector<std::pair<std::string, std::string>>& properties)
{
    GameEventProperties converted;
    converted.reserve(properties.size());
    for (const auto& [key, value] : properties)
        converted.emplace_back(key, GameEventValue(value));
    return converted;
}

void TelemetryQueue::PushEvent(const std::string& name, std::vector<Core::TelemetryProperty> properties)
{
    PushByVocabulary(analytics_, name, TextProperties(properties));
}

void TelemetryQueue::FlushAndStopProcessing()
{
    analytics_.FlushAndStopProcessing();
}

} // namespace QMX::Online
