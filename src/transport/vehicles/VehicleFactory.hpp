#pragma once

/// Composes a vehicle's scene object from its definition, new or from its save record: tap collider, purchase,
/// movement of its kind, and for a transporter its hold.

#include <functional>

#include "engine/scene/Component.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "transport/vehicles/VehicleServices.hpp"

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

    /// `transporters` counts owned vehicles of a type for the price a new one records.
    VehicleFactory(const VehicleServices& services, const VehicleLibrary& library, const IVehicleSystem* transporters,
                   RegionOf regionOf);

    Vehicle& Create(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent) override;
    Vehicle& Create(const Persistence::VehicleSaveModel& saveModel, engine::SceneObject& parent) override;

private:
    Vehicle& Compose(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent,
                     const std::string& id, const Persistence::VehicleSaveModel* save);
    int32_t OwnedCount(const std::string& vehicleTypeId) const;

    VehicleServices services_;
    const VehicleLibrary& library_;
    const IVehicleSystem* transporters_;
    RegionOf regionOf_;
};

} // namespace QMX::Transport
