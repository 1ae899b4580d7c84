#pragma once

/// What a progress widget binds to before the map objects' own progress types reach the UI: a fraction done
/// and a status, with their change events.

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::UI {

class IProgressable
{
public:
    virtual ~IProgressable() = default;
    virtual engine::Event<Core::ProgressionStatus>& OnProgressChanged() = 0;
    virtual engine::Event<Core::ProgressionStatus>& OnStatusChanged() = 0;
    virtual float Progress() const = 0;
    virtual Core::ProgressionStatus ProgressStatus() const = 0;
};

class ITimeProgressable
{
public:
    virtual ~ITimeProgressable() = default;
    virtual double RemainingProgressTime() const = 0;
};

} // namespace QMX::UI
