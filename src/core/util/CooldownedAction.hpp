#pragma once

/// The throttle with which views and systems refresh periodic work: an action runs at most once per cooldown
/// of engine time, the first run spread by a random offset so many owners do not share one frame.

#include <cstdint>
#include <functional>

namespace engine {
class IFrameClock;
}

namespace QMX::Core {

class CooldownedAction
{
public:
    /// Draws a number in [0, 1) for the spreading offset.
    using UnitRandom = std::function<float()>;

    /// `clock` gives the engine's scaled time since start. Without `dontSpreadExecution` the first run comes
    /// between one and two cooldowns after construction; `random` defaults to the shared seedable source.
    CooldownedAction(const engine::IFrameClock& clock, float cooldown, bool dontSpreadExecution = false,
                     UnitRandom random = {});

    /// Runs the action once when a cooldown has passed since the last run (a long pause gives one run).
    void Update(const std::function<void()>& actionOnCooldown);

    float Cooldown() const { return cooldown_; }
    double LastTickTime() const { return lastTickTime_; }

    /// Reseeds the shared source of spreading offsets, so a test or a replay spreads the same way.
    static void Seed(uint64_t seed);

private:
    const engine::IFrameClock* clock_;
    float cooldown_;
    double lastTickTime_;
};

} // namespace QMX::Core
