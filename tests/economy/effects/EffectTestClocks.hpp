#pragma once

/// A game clock and an engine frame clock that tests set by hand.

#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Economy::Testing {

class HandTimeSystem final : public Core::ITimeSystem
{
public:
    double Real = 0;

    float TimeSpeed() const override { return 1; }
    void SetTimeSpeed(float) override {}
    float DeltaTime() const override { return 0; }
    double RealTime() const override { return Real; }
    double PlayTime() const override { return Real; }
    double SessionTime() const override { return Real; }
    bool BlockTimeJumps() const override { return false; }
    void SetBlockTimeJumps(bool) override {}
    std::chrono::duration<double> BreakTime() const override { return {}; }
    const Core::IMonotonicTimeProvider& MonotonicTimeProvider() const override { return monotonic_; }
    void BeginPause() override {}
    void EndPause() override {}
    void QueueJumpForward(float) override {}

private:
    struct Monotonic final : Core::IMonotonicTimeProvider
    {
        void Initialize() override {}
        int64_t GetTimeMs() const override { return 0; }
    } monotonic_;
};

struct StepClocks
{
    HandTimeSystem Time;
    engine::FrameClock Frame;
};

} // namespace QMX::Economy::Testing
