#include "economy/effects/EffectChangeTimeline.hpp"

namespace QMX::Economy {

EffectChangeTimeline::EffectChangeTimeline(double timelinePosition, std::span<const double> timestamps)
    : timestamps_(timestamps.begin(), timestamps.end()), currentTimelinePosition_(timelinePosition)
{}

std::optional<TimelineStep> EffectChangeTimeline::MoveToNextStep()
{
    const auto i = static_cast<size_t>(currentTimestampIndex_);
    if (i + 1 >= timestamps_.size()) return std::nullopt;
    // The offset is a float constant widened to double, as the stepping has always used it.
    const double position = timestamps_[i] + static_cast<double>(StepOffset);
    currentTimelinePosition_ = position;
    ++currentTimestampIndex_;
    return TimelineStep{position, timestamps_[i + 1] - position};
}

} // namespace QMX::Economy
