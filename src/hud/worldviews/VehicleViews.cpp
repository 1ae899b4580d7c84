/*
 * Gives vehicles their map model when they are registered for a transport mission. The constructor
 * subscribes to the signal and each vehicle it carries goes to Show, which needs no instance and
 * can be called directly.
 */
#include "hud/worldviews/VehicleViews.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/Vehicle.hpp"

namespace QMX::Hud {

VehicleViews::VehicleViews(engine::SignalBus* bus)
{
    // Without a bus, or on one that does not declare the signal, the object simply follows
    // nothing.
    if (!bus || !bus->IsDeclared<Transport::OnTransportMissionVehicleRegisteredSignal>()) return;
    onRegistered_ = bus->Subscribe<Transport::OnTransportMissionVehicleRegisteredSignal>(
        [](const Transport::OnTransportMissionVehicleRegisteredSignal& s) {
            if (s.Vehicle) Show(*s.Vehicle);
        });
}

void VehicleViews::Show(Transport::Vehicle& vehicle)
{
    engine::SceneObject& object = vehicle.Object();
    // MakeModel names its object "Model", and that child marks the vehicle as done. A repeated
    // signal therefore adds no second model; renaming the child would break this.
    if (object.FindChild("Model")) return;
    MapObjects::GameModelDefinition model = vehicle.VehicleDefinitionData().GameModel();
    if (!model.IsSet()) {
        model.Emoji = vehicle.Icon();
        model.BaseShape = MapObjects::GameModelDefinition::Shape::Circle;
        model.BaseColour = {0.95f, 0.95f, 0.95f, 0.9f};
    }
    const bool aircraft = vehicle.VehicleDefinitionData().Type() != Core::VehicleType::Car;
    const float size = aircraft ? AircraftSizeKm : CarSizeKm;
    WorldViews::MakeModel(object, model, {size, size}, false);
}

} // namespace QMX::Hud
