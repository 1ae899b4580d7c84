#pragma once

/// A game clock and an engine frame clock that tests set by hand.

#include "engine/time/Clocks.hpp"
#include "support/fakes/FakeClock.hpp"

namespace QMX::Economy::Testing {

struct StepClocks
{
    qmxtest::FakeClock Time;
    engine::FrameClock Frame;
};

} // namespace QMX::Economy::Testing
