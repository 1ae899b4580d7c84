#pragma once
/// Vehicles on the regional map: each vehicle that joins a mission gets its model, the definition's emoji on
/// its coloured shape, once.

#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::Transport {
class Vehicle;
}

namespace QMX::Hud {

class VehicleViews
{
public:
    /// A car's model is this wide (km), an aircraft's larger.
    static constexpr float CarSizeKm = 4, AircraftSizeKm = 6;

    /// Follows the missions' vehicles on `bus` when it declares them.
    explicit VehicleViews(engine::SignalBus* bus);
    /// Gives the vehicle its model unless it has one.
    static void Show(Transport::Vehicle& vehicle);

private:
    engine::Subscription onRegistered_;
};

} // namespace QMX::Hud
