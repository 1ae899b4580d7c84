#include "engine/loop/FixedStepDriver.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/loop/FrameLoop.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Headroom above the latest late wake, and the bounds of how early a wait stops sleeping.
constexpr auto kHeadroom = std::chrono::microseconds(300);
constexpr auto kLeastMargin = std::chrono::microseconds(700);
constexpr auto kMostMargin = std::chrono::milliseconds(4);

} // namespace

void FixedStepDriver::WaitUntil(Clock::time_point due)
{
    // A sleep wakes late by the timer's slack and by however long the scheduler takes to run the thread again,
    // often more than a millisecond on a busy machine, and a late frame is a stutter the player sees. So the
    // sleep ends short of the deadline by about the latest late wake, and the rest is waited out awake (yielding,
    // so other threads on the core still run).
    const auto wakeAt = due - margin_;
    if (Clock::now() < wakeAt) {
        std::this_thread::sleep_until(wakeAt);
        const auto late = std::chrono::duration_cast<Clock::duration>(Clock::now() - wakeAt);
        const auto wanted = std::clamp<Clock::duration>(late + kHeadroom, kLeastMargin, kMostMargin);
        // Up at once after a late wake, down slowly: one quiet frame does not make the machine quiet.
        margin_ = wanted > margin_ ? wanted : margin_ - (margin_ - wanted) / 32;
    }
    while (Clock::now() < due)
        std::this_thread::yield();
}

std::int64_t FixedStepDriver::Run(std::optional<std::int64_t> frames, double stepSeconds)
{
    loop_.UseFixedStep(stepSeconds);
    auto toDuration = [](double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    auto step = toDuration(stepSeconds);
    auto due = Clock::now();
    // A paced frame waits for its deadline just before it is presented, not after: the time the frame's own work
    // took, which varies from frame to frame, then moves the moment the player sees it no more.
    if (paced_)
        loop_.SetPresentGate([&] {
            due += step;
            const auto now = Clock::now();
            if (due > now)
                WaitUntil(due);
            else if (now - due > step * 10)
                due = now; // far behind (a stall): start again from now instead of racing to catch up
        });
    struct GateOff
    {
        FrameLoop& loop;
        bool on;
        ~GateOff()
        {
            if (on) loop.SetPresentGate({});
        }
    } gateOff{loop_, paced_};
    std::int64_t run = 0;
    while (!frames || run < *frames) {
        if (beforeFrame_) beforeFrame_();
        if (loop_.QuitRequested()) break;
        if (rate_)
            if (const int rate = rate_(); rate > 0 && 1.0 / rate != stepSeconds) {
                stepSeconds = 1.0 / rate;
                step = toDuration(stepSeconds);
                loop_.UseFixedStep(stepSeconds);
            }
        if (stepped_) {
            // Whole milliseconds without drift: 1/60 s steps come out as 17, 16, 17, ...
            const auto before = static_cast<std::int64_t>(std::llround(steppedSeconds_ * 1000.0));
            steppedSeconds_ += stepSeconds;
            const auto after = static_cast<std::int64_t>(std::llround(steppedSeconds_ * 1000.0));
            stepped_->Advance(std::chrono::milliseconds(after - before));
        }
        loop_.RunFrame();
        ++run;
    }
    return run;
}

} // namespace engine
