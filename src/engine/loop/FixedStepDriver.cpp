#include "engine/loop/FixedStepDriver.hpp"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/loop/FrameLoop.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

std::int64_t FixedStepDriver::Run(std::optional<std::int64_t> frames, double stepSeconds)
{
    loop_.UseFixedStep(stepSeconds);
    using Clock = std::chrono::steady_clock;
    auto toDuration = [](double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    auto step = toDuration(stepSeconds);
    auto due = Clock::now();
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
        if (paced_) {
            due += step;
            const auto now = Clock::now();
            if (due > now)
                std::this_thread::sleep_until(due);
            else if (now - due > step * 10)
                due = now; // far behind (a stall): start again from now instead of racing to catch up
        }
    }
    return run;
}

} // namespace engine
