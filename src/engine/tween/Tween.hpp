#pragma once
/// One animation over time: delay, loops, ease, callbacks; the base of tweeners and sequences.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/tween/Ease.hpp"

namespace engine {

enum class LoopType
{
    Restart,     // every loop plays from the start
    Yoyo,        // odd loops play backwards
    Incremental, // every loop continues from where the last one ended
};

/// What a linked tween does while its owner is inactive.
enum class LinkBehaviour
{
    KillOnDestroy,  // plays on while inactive; ends quietly when the owner is gone
    PauseOnDisable, // also holds still while the owner is inactive
};

class TweenManager;
class TweenHandle;
class Sequence;

class Tween
{
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Configuration; set before the tween starts playing.
    std::string Id;
    const void* Target = nullptr;
    float Delay = 0;
    int Loops = 1; // -1 loops forever
    LoopType Loop = LoopType::Restart;
    engine::Ease EaseType = engine::Ease::OutQuad;
    EaseFunction CustomEase;
    float Overshoot = kDefaultOvershoot;
    float Period = 0;
    bool Unscaled = false;
    float TimeScale = 1;
    bool AutoKill = true;
    bool SpeedBased = false;
    std::function<bool()> LinkAlive;
    std::function<bool()> LinkActive;
    LinkBehaviour Link = LinkBehaviour::KillOnDestroy;
    Callback OnStart, OnUpdate, OnStepComplete, OnComplete, OnKill;

    /// Length of one loop in seconds (for speed-based tweens known once started).
    virtual float Duration() const = 0;
    /// Whole length: delay plus every loop; infinite for endless loops.
    double FullDuration() const;

    bool IsPlaying() const { return playing_ && !killed_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsKilled() const { return killed_; }
    bool HasStarted() const { return started_; }
    bool IsNested() const { return nested_; }
    int CompletedLoops() const { return completedLoops_; }
    /// Time played past the delay, over all loops.
    double Elapsed() const { return elapsed_; }

protected:
    Tween() = default;

    /// Reads start values; called once, when the tween first leaves its delay.
    virtual void Startup() {}
    /// Shows the state at `position` seconds into loop `loopIndex`; `backwards` for yoyo's odd loops.
    virtual void Apply(float position, int loopIndex, bool backwards) = 0;
    /// Shows the start again before a restart.
    virtual void OnRewind();
    /// Called once when the tween is killed.
    virtual void OnKilled() {}
    /// Eased progress of normalised time t through this tween's curve.
    float Eased(float t) const;

private:
    friend class TweenManager;
    friend class TweenHandle;
    friend class Sequence;

    /// Moves play time forward by dt seconds (already scaled); fires callbacks on the way.
    void Advance(float dt);
    /// Puts the tween at `time` seconds including its delay, forwards or backwards.
    void GotoWithDelay(double time, bool fireCallbacks);
    void Goto(double elapsed, bool fireCallbacks);
    void EnsureStarted(bool fireCallbacks);
    void Rewind();
    void MarkKilled(bool fireCallback = true);
    static void Fire(const Callback& c)
    {
        if (c) c();
    }

    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
    float delayElapsed_ = 0;
    double elapsed_ = 0;
    int completedLoops_ = 0;
    std::uint32_t slot_ = 0;
};

} // namespace engine
