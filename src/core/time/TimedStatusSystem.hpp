#pragma once

/// The registry of all timed-status trackers by status id.

#include <map>
#include <string>

#include "core/time/StatusTracker.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class Container;
}

namespace QMX::Core {

class ITimedStatusSystem
{
public:
    virtual ~ITimedStatusSystem() = default;
    /// A tracker whose status id is taken is not added, and raises nothing.
    virtual void RegisterTracker(StatusTracker& tracker) = 0;
    virtual const std::map<std::string, StatusTracker*>& Trackers() const = 0;
    virtual engine::Event<StatusTracker&>& OnTrackerAdded() = 0;
};

class TimedStatusSystem final : public ITimedStatusSystem
{
public:
    void RegisterTracker(StatusTracker& tracker) override;
    const std::map<std::string, StatusTracker*>& Trackers() const override { return trackers_; }
    engine::Event<StatusTracker&>& OnTrackerAdded() override { return trackerAdded_; }

private:
    std::map<std::string, StatusTracker*> trackers_;
    engine::Event<StatusTracker&> trackerAdded_;
};

/// Binds the system as a non-lazy single instance under itself and its interface.
struct TimedStatusSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Core
