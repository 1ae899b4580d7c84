#pragma once

/// The game clock as the rest of the game reads it: real, play and session time in seconds, the scaled frame
/// time, speed, pauses and queued time skips.

#include <chrono>

namespace QMX::Core {

class IMonotonicTimeProvider;

class ITimeSystem
{
public:
    virtual ~ITimeSystem() = default;
    virtual float TimeSpeed() const = 0;
    virtual void SetTimeSpeed(float value) = 0;
    virtual float DeltaTime() const = 0;
    /// Game time that also advances over pauses and the time the app was closed; timed work measures it.
    virtual double RealTime() const = 0;
    virtual double PlayTime() const = 0;
    virtual double SessionTime() const = 0;
    virtual bool BlockTimeJumps() const = 0;
    virtual void SetBlockTimeJumps(bool value) = 0;
    /// The offline break measured at the last load.
    virtual std::chrono::duration<double> BreakTime() const = 0;
    virtual const IMonotonicTimeProvider& MonotonicTimeProvider() const = 0;
    virtual void BeginPause() = 0;
    virtual void EndPause() = 0;
    /// Replaces any skip already pending; skips of 1 s or less are never executed.
    virtual void QueueJumpForward(float seconds) = 0;
};

} // namespace QMX::Core
