#pragma once

/// Declares the signals the production components fire, each as an optional-subscriber signal.

namespace engine {
class SignalBus;
}

namespace QMX::MapObjects {

struct ProductionSignals
{
    /// Safe to call again: a signal already declared is left as it is.
    static void Declare(engine::SignalBus& bus);
};

} // namespace QMX::MapObjects
