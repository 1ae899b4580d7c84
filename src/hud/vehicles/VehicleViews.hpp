#pragma once
/// Vehicles on the map: the definition's emoji on its coloured shape as the model, and over a player's vehicle
/// its plate with the empty and cargo looks.

#include "hud/worldviews/WorldViews.hpp"
#include "transport/vehicles/VehicleVisualizer.hpp"

namespace engine {
class Container;
class IFrameClock;
class TweenManager;
} // namespace engine
namespace QMX::MapObjects {
struct MapPropsLibrary;
}
namespace QMX::Core {
class IMapViewUIConfig;
}

namespace QMX::Hud {

struct VehicleViews
{
    /// A car's model is this wide (km), an aircraft's larger.
    static constexpr float CarSizeKm = 4, AircraftSizeKm = 6;
    static constexpr float PlateFontSize = 22;

    /// The model under the vehicle, without a tap collider of its own (the vehicle taps by its own). With props
    /// and a clock a car gets its highlight boxes, its idle shake and, as the props say, a trailer.
    static engine::SceneObject* MakeModel(Transport::Vehicle& vehicle, const MapObjects::MapPropsLibrary* props = nullptr,
                                          const engine::IFrameClock* frames = nullptr);
    /// The plate of a transporter, in the scene's plates canvas, gone when the camera zooms far out; none without a
    /// configuration.
    static engine::SceneObject* MakePlate(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                          Transport::Vehicle& vehicle);
    static Transport::VehicleViewLibrary Library(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                                 const MapObjects::MapPropsLibrary* props = nullptr,
                                                 const engine::IFrameClock* frames = nullptr);

    /// Binds the library the vehicle factory draws vehicles with.
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Hud
