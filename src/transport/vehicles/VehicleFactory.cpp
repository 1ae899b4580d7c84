/*
 * Builds a vehicle as a child scene object by adding components in a fixed order: collider, price
 * and purchase, movement, hold, vehicle, then visualiser. Both public ways in end in the same
 * composing method, where a null save pointer marks a new vehicle. The price depends on how many
 * of the type are already in the system the vehicle belongs to, so that count is taken before the
 * vehicle component exists. Types other than car and plane are refused before anything is added to
 * the scene.
 */
#include "transport/vehicles/VehicleFactory.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "transport/vehicles/IVehicleSystem.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"

namespace QMX::Transport {

// The services are copied, so a world-wide system set later changes this factory's copy alone. The
// library is held by reference and must outlive the factory.
VehicleFactory::VehicleFactory(const VehicleServices& services, const VehicleLibrary& library, RegionOf regionOf,
                               VehicleVisualizerServices visuals)
    : services_(services), library_(library), regionOf_(std::move(regionOf)), visuals_(visuals)
{}

IVehicleSystem* VehicleFactory::SystemFor(Core::VehicleType type, engine::SceneObject& parent) const
{
    // Cars alone go by region. With no lookup set, or no region for the parent, the answer is
    // null, which OwnedCount turns into 0 owned.
    if (type == Core::VehicleType::Car) {
        IVehicleRegion* region = regionOf_ ? regionOf_(parent) : nullptr;
        return region ? &region->Vehicles() : nullptr;
    }
    return services_.GlobalVehicles;
}

int32_t VehicleFactory::OwnedCount(const IVehicleSystem* system, const std::string& vehicleTypeId)
{
    return system ? system->OwnedTransporterCount(vehicleTypeId) : 0;
}

Vehicle& VehicleFactory::Create(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent)
{
    return Compose(definition, parent, Core::IdGenerator::GenerateNewUniqueId(16), nullptr);
}

Vehicle& VehicleFactory::Create(const Persistence::VehicleSaveModel& saveModel, engine::SceneObject& parent)
{
    // Get throws for an unknown type id, so a bad record fails before anything is added under the
    // parent.
    const MapObjects::VehicleDefinition& definition = library_.Get(saveModel.VehicleTypeId.value_or(""));
    return Compose(definition, parent, saveModel.Id.value_or(""), &saveModel);
}

Vehicle& VehicleFactory::Compose(const MapObjects::VehicleDefinition& definition, engine::SceneObject& parent,
                                 const std::string& id, const Persistence::VehicleSaveModel* save)
{
    const Core::VehicleType type = definition.Type();
    // Checked before AddChild, so a refused type leaves no half-built child behind. The two-way
    // choices below rely on it too: what is not a car there is a plane, and the other way round.
    if (type != Core::VehicleType::Car && type != Core::VehicleType::Plane)
        throw Core::ArgumentOutOfRangeError("vehicleType", save ? "Tried to create an unhandled vehicle type from save."
                                                                : "Tried to create an unhandled vehicle type.");
    // Type T0Car with id ab12 gives a child named T0Car_ab12.
    engine::SceneObject& object = parent.AddChild(definition.VehicleTypeId() + "_" + id);

    if (definition.IsPlayerVehicle()) {
        object.AddComponent<engine::CircleCollider2D>().SetRadius(type == Core::VehicleType::Car ? CarColliderRadius
                                                                                                 : PlaneColliderRadius);
        object.SetLayer(VehiclesLayer);
    }

    // The cast gives null both for a new vehicle and for a save record of another kind, so later
    // tests of this pointer cover the two cases at once.
    const auto* transporterSave = dynamic_cast<const Persistence::TransporterVehicleSaveModel*>(save);
    if (const auto* purchasableDefinition = dynamic_cast<const MapObjects::PurchasableVehicleDefinition*>(&definition);
        purchasableDefinition && purchasableDefinition->PurchasableData()) {
        const MapObjects::IPurchasableDefinition& data = *purchasableDefinition->PurchasableData();
        // This vehicle is not in the count, since its Vehicle component is added further down:
        // with two of the type registered, the price is worked out for 2, not 3. A vehicle from a
        // save is priced the same way, by the count at the moment it is rebuilt.
        const float cost = MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(
            definition.VehicleTypeId(), data.Cost(), OwnedCount(SystemFor(type, parent), definition.VehicleTypeId()));
        // The price lives in a component so that Initialize gets a reference into the scene
        // object; a local definition would be gone once Compose returns.
        auto& custom = object.AddComponent<VehicleCost>(MapObjects::CustomPurchasableDefinition(
            data.PurchaseTime(), data.SellTime(), data.CostCurrencyType(), cost));
        auto& purchasable = object.AddComponent<MapObjects::Purchasable>(services_.Production);
        if (transporterSave && transporterSave->PurchasableComponent.get())
            purchasable.Initialize(custom.Cost(), *transporterSave->PurchasableComponent);
        else
            purchasable.Initialize(custom.Cost());
    }

    Movable* movable = nullptr;
    if (type == Core::VehicleType::Plane)
        movable = &object.AddComponent<ParabolicAirborneMovable>(services_);
    else
        movable = &object.AddComponent<RoadNetworkMovable>(services_, regionOf_ ? regionOf_(parent) : nullptr);
    // A save without a movement record starts its movement like a new vehicle, from the type id.
    if (save && save->MovableSaveModel)
        movable->Initialize(definition.BaseSpeed(), definition.IsPlayerVehicle(), *save->MovableSaveModel.Get());
    else
        movable->Initialize(definition.BaseSpeed(), definition.IsPlayerVehicle(), definition.VehicleTypeId());

    Vehicle* vehicle = nullptr;
    CarVehicleVisualizer* visualizer = nullptr;
    const bool car = type == Core::VehicleType::Car;
    if (dynamic_cast<const MapObjects::TransporterDefinition*>(&definition)) {
        // These three services are dereferenced, so they must be set before a transporter is made.
        // The hold is filled before the vehicle component is added.
        auto& hold = object.AddComponent<MapObjects::Storage>(*services_.ProductLibrary, *services_.ProductFactory,
                                                              *services_.Ids);
        if (transporterSave && transporterSave->StorageSaveModel.get())
            hold.Initialize(*transporterSave->StorageSaveModel);
        else
            hold.Initialize(id);
        vehicle = &object.AddComponent<TransporterVehicle>(services_);
        // The cast gives both arms of the conditional one pointer type, as the two transporter
        // visualisers do not convert to each other.
        visualizer =
            car ? static_cast<CarVehicleVisualizer*>(&object.AddComponent<CarTransporterVehicleVisualizer>(visuals_))
                : &object.AddComponent<PlaneTransporterVehicleVisualizer>(visuals_);
    } else {
        vehicle = &object.AddComponent<Vehicle>(services_);
        visualizer = car ? &object.AddComponent<CarVehicleVisualizer>(visuals_)
                         : &object.AddComponent<PlaneVehicleVisualizer>(visuals_);
    }
    if (save)
        vehicle->Initialize(*save, definition);
    else
        vehicle->Initialize(id, definition);
    // Comes after movement, hold and vehicle are initialised. Both branches above set the pointer,
    // so it is never null here.
    visualizer->Initialize(save != nullptr);
    // The first car and the first plane are the ones the tutorial's steps point at.
    if (definition.VehicleTypeId() == "T0Car")
        Core::AddTutorialPointableToObject(object, Core::PointableObjectId::T0VehicleModel,
                                           Core::PointablePointerType::Tap, services_.Bus);
    else if (definition.VehicleTypeId() == "T0Plane")
        Core::AddTutorialPointableToObject(object, Core::PointableObjectId::T0PlaneModel,
                                           Core::PointablePointerType::LookAt, services_.Bus);
    return *vehicle;
}

} // namespace QMX::Transport
