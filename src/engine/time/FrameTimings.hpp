#pragma once

/// What the frames took on the wall clock, whatever step the simulation advances by.

namespace engine {

class IFrameTimings
{
public:
    virtual ~IFrameTimings() = default;
    /// Seconds from the start of the previous frame to the start of the current one; 0 on the first frame.
    virtual double MeasuredFrameSeconds() const = 0;
};

} // namespace engine
