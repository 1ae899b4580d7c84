/*
 * Separates pushing an event from queueing and sending it: callers see an abstract class, and each
 * named push leaves building the event to the implementation.
 */
#pragma once

/// Where the game's features push analytics events. Any thread; a refused event is dropped, never thrown.

#include <memory>
#include <optional>
#include <string>

#include "online/analytics/GameEvent.hpp"

namespace QMX::Online {

class IAnalyticsQueue
{
public:
    virtual ~IAnalyticsQueue() = default;
    /// Currency "USD".
    virtual void PushConversionEvent(const std::string& name, double value, GameEventProperties extraProps = {}) = 0;
    virtual void PushConversionEvent(const std::string& name, double value, std::optional<std::string> currency,
                                     std::optional<std::string> deduplicationId,
                                     GameEventProperties extraProps = {}) = 0;
    virtual void PushActionableEvent(const std::string& name, GameEventProperties extraProps = {}) = 0;
    virtual void PushTelemetryEvent(const std::string& name, GameEventProperties extraProps = {}) = 0;
    virtual void PushTraceEvent(const std::string& name, GameEventProperties extraProps = {}) = 0;
    // Takes a finished event that may be read again at a later flush, so leave the object
    // unchanged after the push.
    virtual void PushEvent(std::shared_ptr<const GameEvent> event) = 0;
};

} // namespace QMX::Online
