#pragma once

/// The moments within a window of game real time at which effects on some properties start or end, handed
/// out step by step so catch-up runs each stretch at its own speed.

#include <optional>
#include <span>
#include <vector>

namespace QMX::Economy {

/// Where to read values for one stretch, and how long it is (seconds of game real time).
struct TimelineStep
{
    double TimelinePosition = 0;
    double TimeStep = 0;
    bool operator==(const TimelineStep&) const = default;
};

class EffectChangeTimeline
{
public:
    /// A step begins this long after its change moment, so values read there include the change.
    static constexpr float StepOffset = 0.01f;

    /// Copies the timestamps (window start, change moments, window end); the position is the window's start.
    EffectChangeTimeline(double timelinePosition, std::span<const double> timestamps);

    std::span<const double> Timestamps() const { return timestamps_; }
    double CurrentTimelinePosition() const { return currentTimelinePosition_; }
    void SetCurrentTimelinePosition(double position) { currentTimelinePosition_ = position; }

    /// The next step, or none once the timeline is used up. A step may have zero or negative length
    /// (moments closer than the offset); consumers skip those.
    std::optional<TimelineStep> MoveToNextStep();

private:
    std::vector<double> timestamps_;
    double currentTimelinePosition_ = 0;
    int currentTimestampIndex_ = 0;
};

} // namespace QMX::Economy
