/*
 * Turns frame time or an absolute time into a loop index and a position within that loop, which
 * the subclass shows through Apply. Advance and GotoWithDelay first settle the delay, then run
 * Startup if it has not run yet, then hand over to Goto, which moves the play state and fires the
 * callbacks.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

double Tween::FullDuration() const
{
    if (Loops < 0) return std::numeric_limits<double>::infinity();
    return Delay + static_cast<double>(Duration()) * std::max(Loops, 1);
}

float Tween::Eased(float t) const
{
    if (CustomEase) return CustomEase(t);
    return EvaluateEase(EaseType, t, Overshoot, Period);
}

void Tween::EnsureStarted(bool fireCallbacks)
{
    if (started_) return;
    // Set before Startup and OnStart run, so a callback that seeks this tween does not start it
    // twice.
    started_ = true;
    Startup();
    if (fireCallbacks) Fire(OnStart);
}

void Tween::Advance(float dt)
{
    if (killed_ || !playing_ || complete_) return;
    dt *= TimeScale;
    if (delayElapsed_ < Delay) {
        delayElapsed_ += dt;
        if (delayElapsed_ < Delay) return;
        // Only the time past the delay is played: Delay 0.5 with 0.4 already waited and dt 0.25
        // leaves 0.15.
        dt = delayElapsed_ - Delay;
        delayElapsed_ = Delay;
    }
    EnsureStarted(true);
    Goto(elapsed_ + dt, true);
}

void Tween::GotoWithDelay(double time, bool fireCallbacks)
{
    if (time < Delay) {
        delayElapsed_ = static_cast<float>(std::max(time, 0.0));
        if (started_) Goto(0, fireCallbacks);
        return;
    }
    delayElapsed_ = Delay;
    EnsureStarted(fireCallbacks);
    Goto(time - Delay, fireCallbacks);
}

void Tween::Goto(double elapsed, bool fireCallbacks)
{
    const double dur = Duration();
    const bool endless = Loops < 0;
    const int loops = endless ? std::numeric_limits<int>::max() : std::max(Loops, 1);
    const auto backwards = [&](int loop) { return Loop == LoopType::Yoyo && loop % 2 == 1; };
    if (dur <= 0) {
        // A zero-length tween shows its end at once.
        const int last = endless ? 0 : loops - 1;
        elapsed_ = 0;
        completedLoops_ = last + 1;
        Apply(0, last, backwards(last));
        if (fireCallbacks) Fire(OnUpdate);
        if (!endless && !complete_) {
            complete_ = true;
            if (fireCallbacks) Fire(OnComplete);
        }
        return;
    }
    const double total = endless ? std::numeric_limits<double>::infinity() : dur * loops;
    elapsed = std::clamp(elapsed, 0.0, total);
    const bool done = elapsed >= total;
    // With dur 2 and 3 loops, elapsed 5 gives loop 2 at position 1; at 6 the index stays at 2, the
    // last loop.
    const int loop = done ? loops - 1 : static_cast<int>(std::floor(elapsed / dur));
    const int finished = done ? loops : loop;

    if (elapsed >= elapsed_) {
        // Each loop passed on the way forward shows its end and reports it.
        while (completedLoops_ < finished) {
            const int i = completedLoops_;
            Apply(static_cast<float>(dur), i, backwards(i));
            completedLoops_ = i + 1;
            if (fireCallbacks) Fire(OnStepComplete);
            // A kill from OnStepComplete stops the remaining loops and the later callbacks.
            if (killed_) return;
        }
    }
    completedLoops_ = finished;
    elapsed_ = elapsed;
    // Seeking back before the end clears the flag, so OnComplete can fire on the next arrival.
    complete_ = complete_ && done;
    if (!done) Apply(static_cast<float>(elapsed - loop * dur), loop, backwards(loop));
    if (fireCallbacks) Fire(OnUpdate);
    if (done && !complete_) {
        complete_ = true;
        if (fireCallbacks) Fire(OnComplete);
    }
}

void Tween::OnRewind()
{
    if (started_) Goto(0, false);
}

void Tween::Rewind()
{
    delayElapsed_ = 0;
    // The resets below must follow this call, since Goto on a zero-length tween sets
    // completedLoops_ and complete_. started_ stays set, so the start values are kept.
    OnRewind();
    elapsed_ = 0;
    completedLoops_ = 0;
    complete_ = false;
}

void Tween::MarkKilled(bool fireCallback)
{
    if (killed_) return;
    // Set before the callbacks, so a kill from inside OnKill returns at once.
    killed_ = true;
    OnKilled();
    if (fireCallback) Fire(OnKill);
}

} // namespace engine
