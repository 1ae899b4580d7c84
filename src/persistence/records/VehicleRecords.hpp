/*
 * Defines the saved form of vehicles, their movement and the transport missions. A vehicle record
 * extends a map object record and owns its movement state through a union, so road and air
 * movement fit the same field. Transporters extend vehicles in turn, and the converting
 * constructors build a specific record from a more general one by copying the shared part.
 * Vehicles are stored in a list of map object unions, while missions sit in a separate list and
 * name vehicles and places by text instead of owning them.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "persistence/records/IRegionalRecord.hpp"
#include "persistence/records/MapObjectRecords.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of vehicles, their movement, ambient traffic and transport missions.

namespace QMX::Persistence {

// A route and how far along it the mover is. The end points are optional, so a missing point
// differs from one at the origin.
struct ProgressingRouteSaveModel
{
    std::optional<Vector3SaveModel> Start;
    std::optional<Vector3SaveModel> End;
    float ProgressedDistanceKm = 0;
};
template <>
inline constexpr auto
    RecordKeys<ProgressingRouteSaveModel> = Keys(Key("Start", &ProgressingRouteSaveModel::Start),
                                                 Key("End", &ProgressingRouteSaveModel::End),
                                                 Key("Progress", &ProgressingRouteSaveModel::ProgressedDistanceKm));

/// Union base of a vehicle's movement state.
struct MovableComponentSaveModel
{
    // Optional, so that an unknown position is not mistaken for zero coordinates.
    std::optional<Vector3SaveModel> CurrentPosition;
    // The braces give the enum its zero value; without them it would be uninitialized.
    MovableState CurrentState{};
    NullableString AttachedVehicleTypeId;
    // Starts empty, so check it before reading the route.
    Box<ProgressingRouteSaveModel> RouteSaveModel;

    virtual ~MovableComponentSaveModel() = default;

protected:
    // Protected, so this part is only created or copied inside a concrete movement type and cannot
    // be sliced off by other code. ParabolicAirborneMovableSaveModel relies on the copy
    // constructor for its conversion.
    MovableComponentSaveModel() = default;
    MovableComponentSaveModel(const MovableComponentSaveModel&) = default;
    MovableComponentSaveModel& operator=(const MovableComponentSaveModel&) = default;
};

/// A car's movement on its region's road network.
struct RoadNetworkMovableSaveModel : MovableComponentSaveModel, IRegionalRecord
{
    std::int32_t RegionId = 0;

    RoadNetworkMovableSaveModel() = default;
    // These two methods let code that knows only IRegionalRecord reach the region. They work on
    // the RegionId field itself, so there is no second value to keep in step.
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
// Lists the inherited movement fields again next to RegionId, since the base has no list. A new
// base field has to be added here and in the airborne list.
template <>
inline constexpr auto RecordKeys<RoadNetworkMovableSaveModel> = Keys(
    Key("RegId", &RoadNetworkMovableSaveModel::RegionId), Key("Pos", &RoadNetworkMovableSaveModel::CurrentPosition),
    Key("State", &RoadNetworkMovableSaveModel::CurrentState),
    Key("VehicleTypeId", &RoadNetworkMovableSaveModel::AttachedVehicleTypeId),
    Key("Route", &RoadNetworkMovableSaveModel::RouteSaveModel));

/// A plane's movement through the air.
struct ParabolicAirborneMovableSaveModel : MovableComponentSaveModel
{
    ParabolicAirborneMovableSaveModel() = default;
    // Takes over only the shared movement part: built from a road record, the result keeps
    // position, state, vehicle type and route but loses RegionId. It is explicit, so this never
    // happens through a silent conversion.
    explicit ParabolicAirborneMovableSaveModel(const MovableComponentSaveModel& movable)
        : MovableComponentSaveModel(movable)
    {}
};
template <>
inline constexpr auto RecordKeys<ParabolicAirborneMovableSaveModel> =
    Keys(Key("Pos", &ParabolicAirborneMovableSaveModel::CurrentPosition),
         Key("State", &ParabolicAirborneMovableSaveModel::CurrentState),
         Key("VehicleTypeId", &ParabolicAirborneMovableSaveModel::AttachedVehicleTypeId),
         Key("Route", &ParabolicAirborneMovableSaveModel::RouteSaveModel));

// Only these two types can fill a movement union. Their numbers identify the type of a value, so a
// further type needs a number of its own.
template <> struct UnionTraits<MovableComponentSaveModel>
{
    static constexpr std::string_view Name =
        "QMX.Common.Persistence.v2.Components.Functional.Movable.MovableComponentSaveModel";
    using Cases =
        UnionCaseList<UnionCase<0, RoadNetworkMovableSaveModel>, UnionCase<1, ParabolicAirborneMovableSaveModel>>;
};

// A map object that moves. The id, scene name, position and rotation are inherited; the fields
// here add what makes it a vehicle.
struct VehicleSaveModel : MapObjectSaveModel
{
    NullableString VehicleTypeId;
    // The type is qualified because the member has the same name and would otherwise hide it
    // inside this struct.
    Persistence::VehicleType VehicleType{};
    Persistence::WorldPresenceState WorldPresenceState{};
    Union<MovableComponentSaveModel> MovableSaveModel;
    double LastMovementUpdateTickTime = 0;

    VehicleSaveModel() = default;
    // Fills the map object part only; the vehicle fields keep their defaults, such as an unset
    // VehicleTypeId and a tick time of 0.
    explicit VehicleSaveModel(const MapObjectSaveModel& mapObject) { CopyMapObjectPart(mapObject); }
    // Copies the map object part and then each field declared in this struct. The transporter
    // constructor depends on it, so a vehicle field added above but not here would be lost when a
    // vehicle is turned into a transporter.
    void CopyVehiclePart(const VehicleSaveModel& vehicle)
    {
        CopyMapObjectPart(vehicle);
        VehicleTypeId = vehicle.VehicleTypeId;
        VehicleType = vehicle.VehicleType;
        WorldPresenceState = vehicle.WorldPresenceState;
        MovableSaveModel = vehicle.MovableSaveModel;
        LastMovementUpdateTickTime = vehicle.LastMovementUpdateTickTime;
    }
};
// "TypeId" is the text id and "Type" the enum value; they are separate fields and neither is
// computed from the other.
template <>
inline constexpr auto RecordKeys<VehicleSaveModel> =
    Keys(Key("Id", &VehicleSaveModel::Id), Key("Name", &VehicleSaveModel::SceneObjectName),
         Key("Pos", &VehicleSaveModel::Position), Key("Rotation", &VehicleSaveModel::Rotation),
         Key("TypeId", &VehicleSaveModel::VehicleTypeId), Key("Type", &VehicleSaveModel::VehicleType),
         Key("WorldState", &VehicleSaveModel::WorldPresenceState), Key("Movable", &VehicleSaveModel::MovableSaveModel),
         Key("LastTick", &VehicleSaveModel::LastMovementUpdateTickTime));

/// A vehicle that carries products on missions.
struct TransporterVehicleSaveModel : VehicleSaveModel
{
    // The transporter's own state, distinct from the CurrentState inside its movement record.
    TransporterState CurrentState{};
    // This box and the storage box below start empty, also after either converting constructor.
    Box<PurchasableComponentSaveModel> PurchasableComponent;
    Box<StorageComponentSaveModel> StorageSaveModel;
    float DriveOutDelay = 0;
    float DriveOutAccumulator = 0;
    NullableString CurrentMissionId;
    std::int64_t ReservedPickupAmount = 0;

    TransporterVehicleSaveModel() = default;
    // Sets only the map object part; the vehicle and transporter fields stay at their defaults.
    explicit TransporterVehicleSaveModel(const MapObjectSaveModel& mapObject) { CopyMapObjectPart(mapObject); }
    // A VehicleSaveModel argument selects this overload as the closer match, so its type,
    // presence, movement and tick time are kept as well.
    explicit TransporterVehicleSaveModel(const VehicleSaveModel& vehicle) { CopyVehiclePart(vehicle); }
};
// Brings together the fields of all three levels, as a list does not include that of its base. A
// field added to VehicleSaveModel must be listed here too.
template <>
inline constexpr auto RecordKeys<TransporterVehicleSaveModel> = Keys(
    Key("Id", &TransporterVehicleSaveModel::Id), Key("Name", &TransporterVehicleSaveModel::SceneObjectName),
    Key("Pos", &TransporterVehicleSaveModel::Position), Key("Rotation", &TransporterVehicleSaveModel::Rotation),
    Key("State", &TransporterVehicleSaveModel::CurrentState),
    Key("Purchasable", &TransporterVehicleSaveModel::PurchasableComponent),
    Key("Storage", &TransporterVehicleSaveModel::StorageSaveModel),
    Key("Delay", &TransporterVehicleSaveModel::DriveOutDelay),
    Key("Acc", &TransporterVehicleSaveModel::DriveOutAccumulator),
    Key("CurrentMissionId", &TransporterVehicleSaveModel::CurrentMissionId),
    Key("ResPickupAmt", &TransporterVehicleSaveModel::ReservedPickupAmount),
    Key("TypeId", &TransporterVehicleSaveModel::VehicleTypeId), Key("Type", &TransporterVehicleSaveModel::VehicleType),
    Key("WorldState", &TransporterVehicleSaveModel::WorldPresenceState),
    Key("Movable", &TransporterVehicleSaveModel::MovableSaveModel),
    Key("LastTick", &TransporterVehicleSaveModel::LastMovementUpdateTickTime));

// Placed after both vehicle types because the case list names them. Code that uses this union
// needs the specialization declared before its first use. Vehicles and transporters have separate
// keys, 9 and 8, so a transporter is not reduced to a plain vehicle.
template <> struct UnionTraits<IMapObjectSaveModel>
{
    static constexpr std::string_view Name = "QMX.Common.Persistence.v2.Unions.IMapObjectSaveModel";
    using Cases = UnionCaseList<UnionCase<0, MapObjectSaveModel>, UnionCase<1, RegionalMapObjectSaveModel>,
                                UnionCase<2, FuelStationBuildingSaveModel>, UnionCase<3, ProcessorBuildingSaveModel>,
                                UnionCase<4, RegionAccessBuildingSaveModel>, UnionCase<5, WholesalerBuildingSaveModel>,
                                UnionCase<6, CitySaveModel>, UnionCase<7, ExtractorBuildingSaveModel>,
                                UnionCase<8, TransporterVehicleSaveModel>, UnionCase<9, VehicleSaveModel>,
                                UnionCase<10, BuildingSaveModel>>;
};

// The element type admits any of the eleven map object cases, so code that wants a vehicle has to
// check which case an entry holds.
struct VehicleSystemSaveModel
{
    List<Union<IMapObjectSaveModel>> Vehicles{std::in_place};
};
template <>
inline constexpr auto RecordKeys<VehicleSystemSaveModel> = Keys(Key("Vehicles", &VehicleSystemSaveModel::Vehicles));

struct VehicleExtrasSystemSaveModel
{
    double LastExtraSpawnTime = 0;
};
template <>
inline constexpr auto RecordKeys<VehicleExtrasSystemSaveModel> =
    Keys(Key("LastSpawn", &VehicleExtrasSystemSaveModel::LastExtraSpawnTime));

// One transport job. Its three lists have no std::in_place and start absent, not empty, so they
// have to be created before anything is added.
struct TransportMissionSaveModel
{
    std::int32_t RegionId = 0;
    NullableString MissionId;
    List<Box<ProductSaveModel>> ProductsToTransport;
    // A whole number, whereas the amount in transport below is a float, so mixing the two converts
    // the integer to float.
    std::int64_t ReservedProductsAmount = 0;
    float InTransportProductsAmount = 0;
    List<Box<ProductSaveModel>> ProductsDelivered;
    // The entries are texts, not records, and each one can itself be unset.
    List<NullableString> VehiclesOnMission;
    NullableString PickPlaceId;
    NullableString DropPlaceId;
    NullableString OwnerId;
    Persistence::MissionStatus MissionStatus{};
    std::int32_t TapBoostCount = 0;
};
template <>
inline constexpr auto RecordKeys<TransportMissionSaveModel> = Keys(
    Key("RegId", &TransportMissionSaveModel::RegionId), Key("MissionId", &TransportMissionSaveModel::MissionId),
    Key("ProdToTransport", &TransportMissionSaveModel::ProductsToTransport),
    Key("ReservedAmt", &TransportMissionSaveModel::ReservedProductsAmount),
    Key("InTransportAmt", &TransportMissionSaveModel::InTransportProductsAmount),
    Key("DeliveredProds", &TransportMissionSaveModel::ProductsDelivered),
    Key("Vehicles", &TransportMissionSaveModel::VehiclesOnMission),
    Key("PickPlaceId", &TransportMissionSaveModel::PickPlaceId),
    Key("DropPlaceId", &TransportMissionSaveModel::DropPlaceId), Key("OwnerId", &TransportMissionSaveModel::OwnerId),
    Key("Status", &TransportMissionSaveModel::MissionStatus), Key("Boosts", &TransportMissionSaveModel::TapBoostCount));

// The list starts absent and its boxes can be empty, so test both before reading a mission.
struct TransportManagerSaveModel
{
    List<Box<TransportMissionSaveModel>> TransportMissions;
};
template <>
inline constexpr auto RecordKeys<TransportManagerSaveModel> = Keys(Key("Missions",
                                                                       &TransportManagerSaveModel::TransportMissions));

} // namespace QMX::Persistence
