/*
 * Throttles by comparing the frame clock with the time of the last run, and spreads owners by
 * placing that time up to one cooldown ahead at construction.
 */
#include "core/util/CooldownedAction.hpp"

#include <random>

#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {

std::mt19937_64& SharedSource()
{
    static std::mt19937_64 source{std::random_device{}()};
    return source;
}

float SharedUnit()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(SharedSource());
}

} // namespace

CooldownedAction::CooldownedAction(const engine::IFrameClock& clock, float cooldown, bool dontSpreadExecution,
                                   UnitRandom random)
    : clock_(&clock), cooldown_(cooldown), lastTickTime_(clock.Time())
{
    // With cooldown 2 and a draw of 0.5, the first run is due 3 after construction.
    if (!dontSpreadExecution) lastTickTime_ += static_cast<double>(cooldown_ * (random ? random() : SharedUnit()));
}

void CooldownedAction::Update(const std::function<void()>& actionOnCooldown)
{
    const double now = clock_->Time();
    if (now - lastTickTime_ < static_cast<double>(cooldown_)) return;
    // Set before the call, so an action that throws still waits a full cooldown.
    lastTickTime_ = now;
    actionOnCooldown();
}

void CooldownedAction::Seed(uint64_t seed)
{
    SharedSource().seed(seed);
}

} // namespace QMX::Core
