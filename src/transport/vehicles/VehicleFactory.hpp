#pragma once

/// Composes a vehicle's scene object from its definition, new or from its save record: tap collider, purchase,
/// movement of its kind, for a transporter its hold, and the visualiser that shows it.

#include <functional>

#include "engine/scene/Component.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "transport/vehicles/VehicleServices.hpp"
#include "transport/vehicles/VehicleVisualizer.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::Transport {

class IVehicleSystem;
class Vehicle;
class VehicleLibrary;

/// The price a vehicle recorded when it was made; its purchasable reads it for as long as it lives.
class VehicleCost final : public engine::Component
{
public:
    explicit VehicleCost(MapObjects::CustomPurchasableDefinition cost) : cost_(cost) {}
    const MapObjects::CustomPurchasableDefinition& Cost() const { return cost_; }

private:
    MapObjects::CustomPurchasableDefinition cost_;
};

class IVehicleFactory
{
public:
    virtual ~IVehicleFactory() = default;
    virtual Vehicle& Create(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent) = 0;
    /// Throws KeyNotFoundError for a type id without a definition.
    virtual Vehicle& Create(const Persistence::VehicleSaveModel& saveModel, engine::SceneObject& parent) = 0;
};

class VehicleFactory final : public IVehicleFactory
{
public:
    static constexpr int VehiclesLayer = 19;
    static constexpr float CarColliderRadius = 10;
    static constexpr float PlaneColliderRadius = 75;

    using RegionOf = std::function<IVehicleRegion*(engine::SceneObject& parent)>;

    /// A car joins the system of the region `regionOf` finds for its parent, a plane the world-wide one; the
    /// vehicles of its kind already there set the price a new one records.
    VehicleFactory(const VehicleServices& services, const VehicleLibrary& library, RegionOf regionOf,
                   VehicleVisualizerServices visuals = {});

    /// The world-wide system, once the scene made it: planes made from now on join it.
    void SetGlobalVehicles(IVehicleSystem* system) { services_.GlobalVehicles = system; }
    /// The system a vehicle of `type` made under `parent` registers in; none when there is none yet.
    IVehicleSystem* SystemFor(Core::VehicleType type, engine::SceneObject& parent) const;
    /// Transporters of the type id among `system`'s vehicles.
    static int32_t OwnedCount(const IVehicleSystem* system, const std::string& vehicleTypeId);

    Vehicle& Create(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent) override;
    Vehicle& Create(const Persistence::VehicleSaveModel& saveModel, engine::SceneObject& parent) override;

private:
    Vehicle& Compose(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent,
                     const std::string& id, const Persistence::VehicleSaveModel* save);

    VehicleServices services_;
    const VehicleLibrary& library_;
    RegionOf regionOf_;
    VehicleVisualizerServices visuals_;
};

} // namespace QMX::Transport
