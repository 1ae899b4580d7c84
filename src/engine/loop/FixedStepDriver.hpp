#pragma once
/// Runs the frame loop at the fixed step, windowed or headless: a fixed number of frames, or until quit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace engine {

class FrameLoop;
class ManualClock;

class FixedStepDriver
{
public:
    explicit FixedStepDriver(FrameLoop& loop) : loop_(loop) {}

    /// Called before every frame (the place to poll a console or a quit flag).
    void SetBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
    /// Waits so frames come at the fixed step in real time, each on its deadline (not a sleep's late wake after
    /// it); off by default (tests run flat out).
    void SetPaced(bool paced) { paced_ = paced; }
    /// A monotonic clock the driver moves on by exactly one step per frame, so real-time waits follow the
    /// simulated frames and a run of N frames comes out the same every time.
    void SetSteppedClock(ManualClock* clock) { stepped_ = clock; }
    /// The frames a second to run at, asked before every frame (a player's setting may change it): each frame then
    /// steps 1/rate seconds and a paced run sleeps to match. None, or a rate of 0 or less, keeps the run's step.
    void SetTargetFrameRate(std::function<int()> rate) { rate_ = std::move(rate); }

    /// Puts the loop in fixed-step mode and runs `frames` frames (until quit when none are given); a quit
    /// request ends the run early either way. Returns the frames run.
    std::int64_t Run(std::optional<std::int64_t> frames, double stepSeconds);

private:
    void WaitUntil(std::chrono::steady_clock::time_point due);

    FrameLoop& loop_;
    std::function<void()> beforeFrame_;
    std::function<int()> rate_;
    bool paced_ = false;
    ManualClock* stepped_ = nullptr;
    double steppedSeconds_ = 0; // simulated time handed to the stepped clock so far
    // How far ahead of a deadline the pacing sleep ends; follows how late the sleeps have woken.
    std::chrono::steady_clock::duration margin_ = std::chrono::milliseconds(2);
};

} // namespace engine
