/*
 * Holds time still until a test assigns the public fields, as no method advances them. The setters
 * write the fields that the getters read, so the test and the code under test share one state.
 */
#pragma once

/// The game clock as a test sets it: real, play and session time all read `Now`, the frame's time `Delta`.

#include <chrono>
#include <cstdint>

#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"

namespace qmxtest {

struct FakeClock final : QMX::Core::ITimeSystem
{
    struct Monotonic final : QMX::Core::IMonotonicTimeProvider
    {
        // Independent of `Now`: setting `Now` to 5 leaves GetTimeMs at 0, so a test of code that
        // reads both clocks sets both.
        int64_t Ms = 0;
        void Initialize() override {}
        int64_t GetTimeMs() const override { return Ms; }
    };

    double Now = 0;
    float Delta = 0;
    // Only stored: with a speed of 2 and a `Delta` of 0.5, DeltaTime still returns 0.5.
    float Speed = 1;
    bool BlockJumps = false;
    /// The last skip queued, 0 before any.
    float QueuedJump = 0;
    Monotonic MonotonicClock;

    FakeClock() = default;
    explicit FakeClock(double now) : Now(now) {}

    float TimeSpeed() const override { return Speed; }
    void SetTimeSpeed(float value) override { Speed = value; }
    float DeltaTime() const override { return Delta; }
    double RealTime() const override { return Now; }
    double PlayTime() const override { return Now; }
    double SessionTime() const override { return Now; }
    bool BlockTimeJumps() const override { return BlockJumps; }
    void SetBlockTimeJumps(bool value) override { BlockJumps = value; }
    std::chrono::duration<double> BreakTime() const override { return {}; }
    const QMX::Core::IMonotonicTimeProvider& MonotonicTimeProvider() const override { return MonotonicClock; }
    void BeginPause() override {}
    void EndPause() override {}
    // Leaves `Now` alone and ignores `BlockJumps`; a later call overwrites, so 10 then 5 reads 5.
    void QueueJumpForward(float seconds) override { QueuedJump = seconds; }
};

} // namespace qmxtest
