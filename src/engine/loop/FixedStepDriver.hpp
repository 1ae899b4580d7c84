#pragma once
/// Runs the frame loop at the fixed step, windowed or headless: a fixed number of frames, or until quit.

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

class FrameLoop;
class ManualClock;

class FixedStepDriver
{
public:
    explicit FixedStepDriver(FrameLoop& loop) : loop_(loop) {}

    /// Called before every frame (the place to poll a console or a quit flag).
    void SetBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
    /// Sleeps so frames come no faster than the fixed step in real time; off by default (tests run flat out).
    void SetPaced(bool paced) { paced_ = paced; }
    /// A monotonic clock the driver moves on by exactly one step per frame, so real-time waits follow the
    /// simulated frames and a run of N frames comes out the same every time.
    void SetSteppedClock(ManualClock* clock) { stepped_ = clock; }

    /// Puts the loop in fixed-step mode and runs `frames` frames (until quit when none are given); a quit
    /// request ends the run early either way. Returns the frames run.
    std::int64_t Run(std::optional<std::int64_t> frames, double stepSeconds);

private:
    FrameLoop& loop_;
    std::function<void()> beforeFrame_;
    bool paced_ = false;
    ManualClock* stepped_ = nullptr;
    double steppedSeconds_ = 0; // simulated time handed to the stepped clock so far
};

} // namespace engine
