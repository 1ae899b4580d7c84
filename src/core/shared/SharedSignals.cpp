/*
 * Builds time-skip signals and sends one skip as three separate signal types, so subscribers can
 * rely on the phase order. The bus needs the types declared through the matching method.
 */
#include "core/shared/SharedSignals.hpp"

#include <limits>
#include <random>

#include "engine/signals/SignalBus.hpp"

namespace QMX::Core {

namespace {

int32_t NextNonce()
{
    // Static, so it is seeded once and later calls continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    // The whole signed range, upper bound exclusive.
    std::uniform_int_distribution<int32_t> pick(std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max() - 1);
    return pick(generator);
}

} // namespace

TimeSkipSignal::TimeSkipSignal(float seconds) : Seconds(seconds), Nonce(NextNonce()) {}

void TimeSkipSignal::FireSequence(engine::SignalBus& bus, float secondsToSkip)
{
    // Each temporary draws its own nonce, so the three carry equal seconds but separate nonces.
    bus.Fire(Unordered(secondsToSkip));
    bus.Fire(Deliveries(secondsToSkip));
    bus.Fire(PostDeliveries(secondsToSkip));
}

void TimeSkipSignal::DeclareSequence(engine::SignalBus& bus)
{
    bus.Declare<Unordered>(true);
    bus.Declare<Deliveries>(true);
    bus.Declare<PostDeliveries>(true);
}

} // namespace QMX::Core
