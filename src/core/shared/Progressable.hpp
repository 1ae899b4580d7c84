#pragma once

/// Timed work as its views see it: a construction, an upgrade, a production cycle.

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::Core {

/// A fraction done and a status, with their change events.
class IProgressable
{
public:
    virtual ~IProgressable() = default;
    virtual engine::Event<ProgressionStatus>& OnProgressChanged() = 0;
    virtual engine::Event<ProgressionStatus>& OnStatusChanged() = 0;
    virtual float Progress() const = 0;
    virtual ProgressionStatus ProgressStatus() const = 0;
};

class ITimeProgressable
{
public:
    virtual ~ITimeProgressable() = default;
    /// Seconds of real time until the cycle ends.
    virtual double RemainingProgressTime() const = 0;
};

} // namespace QMX::Core
