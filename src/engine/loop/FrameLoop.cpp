/*
 * Turns one RunFrame call into a complete frame: it picks a step, advances the frame clock, then
 * runs ticks, scene updates, continuations, end-of-frame work, render and present in a set order.
 * The stages go through Phase, which catches what they throw so that the later ones still run.
 * Without a handler, the first exception is kept in pending_ and rethrown once the frame has been
 * counted.
 */
#include "engine/loop/FrameLoop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

FrameLoop::FrameLoop(FrameClock& clock) : clock_(clock) {}

void FrameLoop::UseFixedStep(double stepSeconds)
{
    // NaN fails the comparison and infinity the second test, so both throw before the mode or step
    // changes.
    if (!(stepSeconds > 0) || !std::isfinite(stepSeconds))
        throw std::invalid_argument("The fixed step must be a positive number of seconds");
    mode_ = FrameMode::FixedStep;
    fixedStep_ = stepSeconds;
}

void FrameLoop::UseRealTime(IMonotonicClock& clock, double maxDeltaSeconds)
{
    if (!(maxDeltaSeconds > 0) || !std::isfinite(maxDeltaSeconds))
        throw std::invalid_argument("The longest frame must be a positive number of seconds");
    mode_ = FrameMode::RealTime;
    monotonic_ = &clock;
    maxDelta_ = maxDeltaSeconds;
    // -1 means no earlier reading, so the first frame after the switch takes fixedStep_ instead of
    // a gap measured from another clock.
    lastMs_ = -1;
}

void FrameLoop::AddContainer(Container& container)
{
    moreContainers_.push_back(&container);
}

void FrameLoop::RemoveContainer(Container& container)
{
    // Nulls the slots instead of erasing them, because RunFrame may be walking the vector by
    // index; it erases the nulls after the ticks.
    std::replace(moreContainers_.begin(), moreContainers_.end(), &container, static_cast<Container*>(nullptr));
}

void FrameLoop::AtEndOfFrame(std::function<void()> callback)
{
    if (callback) endOfFrame_.push_back(std::move(callback));
}

void FrameLoop::RunFrame()
{
    if (mode_ == FrameMode::FixedStep) {
        RunFrame(fixedStep_);
        return;
    }
    // Readings of 1000 and then 1016 give a step of 0.016 s. A long stall is cut to maxDelta_, and
    // a clock that runs backwards gives 0.
    const std::int64_t now = monotonic_->NowMs();
    // The first frame has nothing to measure from; it gets one nominal step.
    const double delta = lastMs_ < 0 ? fixedStep_ : std::clamp((now - lastMs_) / 1000.0, 0.0, maxDelta_);
    lastMs_ = now;
    RunFrame(delta);
}

template <class F> void FrameLoop::Phase(std::string_view name, F&& f)
{
    // One failing phase must not skip the rest of the frame: continuations and destroys still have to run.
    try {
        f();
    } catch (...) {
        if (onException_)
            onException_(std::current_exception(), name);
        else if (!pending_)
            pending_ = std::current_exception();
    }
}

void FrameLoop::RunFrame(double unscaledDeltaSeconds)
{
    if (inFrame_) throw std::logic_error("A frame cannot run inside another frame");
    // Clears the flag on every way out, the rethrow at the end included, so a frame that threw
    // does not block the next.
    struct InFrame
    {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    const std::int64_t startNs =
        wall_
            ? wall_->NowMs() * 1'000'000
            : std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Measured from start to start, so time the driver spends between frames counts too.
    measured_ = lastFrameStartNs_ < 0 ? 0.0 : static_cast<double>(startNs - lastFrameStartNs_) / 1e9;
    lastFrameStartNs_ = startNs;
    clock_.Advance(unscaledDeltaSeconds);
    if (container_) Phase("Tick", [this] { container_->Tick(); });
    // Goes by index and rereads the size because a tick may add a container and reallocate the
    // vector; the new one is ticked in this same frame.
    for (std::size_t i = 0; i < moreContainers_.size(); ++i)
        if (Container* c = moreContainers_[i]) Phase("Tick", [c] { c->Tick(); });
    std::erase(moreContainers_, nullptr);
    if (scenes_) {
        Phase("Update", [this] { scenes_->Update(); });
        Phase("LateUpdate", [this] { scenes_->LateUpdate(); });
    }
    if (scheduler_) Phase("Continuations", [this] { scheduler_->Pump(); });
    EndOfFrame();
    if (render_) Phase("Render", [this] { render_(); });
    if (presentGate_) Phase("Present", [this] { presentGate_(); });
    if (present_) Phase("Present", [this] { present_(); });
    ++framesRun_;
    // The exchange empties pending_ first, so the next frame does not throw the same exception
    // again.
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void FrameLoop::EndOfFrame()
{
    if (scenes_) Phase("EndOfFrame", [this] { scenes_->EndOfFrame(); });
    if (endOfFrame_.empty()) return;
    // Callbacks added while these run land in the other vector, which keeps this loop's iterators
    // valid.
    endOfFrameRunning_.swap(endOfFrame_);
    for (auto& callback : endOfFrameRunning_)
        Phase("EndOfFrame", callback);
    endOfFrameRunning_.clear();
    // What the callbacks destroyed goes this frame too.
    if (scenes_) Phase("EndOfFrame", [this] { scenes_->EndOfFrame(); });
}

} // namespace engine
