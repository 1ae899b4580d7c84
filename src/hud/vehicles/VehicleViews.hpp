#pragma once
/// Vehicles on the map: the definition's emoji on its coloured shape as the model, and over a player's vehicle
/// its plate with the empty and cargo looks.

#include "hud/worldviews/WorldViews.hpp"
#include "transport/vehicles/VehicleVisualizer.hpp"

namespace engine {
class Container;
class TweenManager;
} // namespace engine
namespace QMX::Core {
class IMapViewUIConfig;
}

namespace QMX::Hud {

struct VehicleViews
{
    /// A car's model is this wide (km), an aircraft's larger.
    static constexpr float CarSizeKm = 4, AircraftSizeKm = 6;
    static constexpr float PlateFontSize = 22;

    /// The model under the vehicle, without a tap collider of its own (the vehicle taps by its own).
    static engine::SceneObject* MakeModel(Transport::Vehicle& vehicle);
    /// The plate of a transporter, in the scene's plates canvas, gone when the camera zooms far out; none without a
    /// configuration.
    static engine::SceneObject* MakePlate(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                          Transport::Vehicle& vehicle);
    static Transport::VehicleViewLibrary Library(const Core::IMapViewUIConfig* config, const PlateDetail& detail);

    /// Binds the library the vehicle factory draws vehicles with.
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Hud
