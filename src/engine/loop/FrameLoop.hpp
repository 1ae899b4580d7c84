#pragma once
/// The engine's frame: container ticks, scene updates, late updates, task continuations, end of frame, render,
/// present.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/time/FrameTimings.hpp"

namespace engine {

class Container;
class FrameClock;
class IMonotonicClock;
class MainThreadScheduler;
class SceneManager;

enum class FrameMode
{
    FixedStep = 0, // every frame is the same length: the game, windowed (paced) or headless, and tests
    RealTime = 1,  // frames are as long as the monotonic clock says
};

/// Runs one frame at a time in the engine's order; a driver (FixedStepDriver) decides when.
/// Parts left unset are skipped. Main thread only, but RequestQuit may come from anywhere.
/// Each frame is also timed on the wall clock, so what the player got shows even when the step is fixed.
class FrameLoop final : public IFrameTimings
{
public:
    using ExceptionHandler = std::function<void(std::exception_ptr, std::string_view phase)>;

    static constexpr double kDefaultStep = 1.0 / 60.0;
    /// Longest frame real-time mode reports, so a stall (debugger, suspend) does not become one huge step.
    static constexpr double kDefaultMaxDelta = 1.0 / 3.0;

    explicit FrameLoop(FrameClock& clock);

    /// The project container, ticked first.
    void SetContainer(Container* container) { container_ = container; }
    /// More containers (scene contexts) ticked after it, in the order added. Removing is safe during a tick.
    void AddContainer(Container& container);
    void RemoveContainer(Container& container);
    void SetScenes(SceneManager* scenes) { scenes_ = scenes; }
    void SetScheduler(MainThreadScheduler* scheduler) { scheduler_ = scheduler; }
    /// Draws the frame; called last.
    void SetRenderHook(std::function<void()> render) { render_ = std::move(render); }
    /// Hands the drawn frame to the window; called after the render hook, once the present gate has let it.
    void SetPresentHook(std::function<void()> present) { present_ = std::move(present); }
    const std::function<void()>& PresentHook() const { return present_; }
    /// Waits, if it must, before the frame is presented (a pacing driver's deadline); runs even without a
    /// present hook, so a paced run without a window waits at the same point of the frame.
    void SetPresentGate(std::function<void()> gate) { presentGate_ = std::move(gate); }

    FrameMode Mode() const { return mode_; }
    /// Fixed-step mode with this step in seconds (> 0; anything else throws std::invalid_argument).
    void UseFixedStep(double stepSeconds = kDefaultStep);
    /// Real-time mode: each frame is the time since the last one, at most maxDelta seconds.
    void UseRealTime(IMonotonicClock& clock, double maxDeltaSeconds = kDefaultMaxDelta);
    double FixedStep() const { return fixedStep_; }
    /// The clock frames are timed on (the machine's steady clock when none is given; not owned).
    void SetWallClock(const IMonotonicClock* clock) { wall_ = clock; }
    double MeasuredFrameSeconds() const override { return measured_; }

    /// Runs `callback` once at the end of the current frame; from inside end of frame, at the end of the next.
    void AtEndOfFrame(std::function<void()> callback);

    /// One frame with the step the mode gives. Throws std::logic_error when called from inside a frame.
    void RunFrame();
    /// One frame of exactly this many unscaled seconds.
    void RunFrame(double unscaledDeltaSeconds);
    std::int64_t FramesRun() const { return framesRun_; }

    void RequestQuit() { quit_.store(true, std::memory_order_relaxed); }
    bool QuitRequested() const { return quit_.load(std::memory_order_relaxed); }

    /// Without a handler an exception from a phase propagates out of RunFrame, after the frame is finished.
    void SetExceptionHandler(ExceptionHandler handler) { onException_ = std::move(handler); }

private:
    template <class F> void Phase(std::string_view name, F&& f);
    void EndOfFrame();

    FrameClock& clock_;
    Container* container_ = nullptr;
    std::vector<Container*> moreContainers_; // null where one was removed during a tick
    SceneManager* scenes_ = nullptr;
    MainThreadScheduler* scheduler_ = nullptr;
    IMonotonicClock* monotonic_ = nullptr;
    const IMonotonicClock* wall_ = nullptr;
    std::function<void()> render_;
    std::function<void()> present_;
    std::function<void()> presentGate_;
    ExceptionHandler onException_;
    std::exception_ptr pending_;

    FrameMode mode_ = FrameMode::FixedStep;
    double fixedStep_ = kDefaultStep;
    double maxDelta_ = kDefaultMaxDelta;
    std::int64_t lastMs_ = -1;
    std::int64_t lastFrameStartNs_ = -1;
    double measured_ = 0;
    std::int64_t framesRun_ = 0;
    std::atomic<bool> quit_{false};
    bool inFrame_ = false;

    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::function<void()>> endOfFrameRunning_;
};

} // namespace engine
