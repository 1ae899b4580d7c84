/*
 * Plain save structs for the game's map side, each followed by a RecordKeys specialization that
 * pairs short text keys with member pointers. The data nests from WorldModel through its
 * dictionary of strategic regions to a frozen region, then to the built region and its systems.
 * FindMainRegionName walks that same path and tests each link for null on the way. Clock, unlock
 * progress and cameras are separate records that WorldModel does not hold. A new field needs both
 * a member and a key entry, since the two are listed separately.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "persistence/records/MapObjectRecords.hpp"
#include "persistence/records/PremiumRecords.hpp"
#include "persistence/records/RecordEnums.hpp"
#include "persistence/records/RewardRecords.hpp"
#include "persistence/records/VehicleRecords.hpp"

/// Save records of the map side: the game clock, the strategic map, built regions, unlock progress, cameras.

namespace QMX::Persistence {

struct TimeModel
{
    double RealTime = 0;
    double PlayTime = 0;
    DateTimeOffset LastUpdatedServerUTC;
};
// The key text is a literal apart from the member name: LastUpdatedServerUTC is stored as
// "LastUpdatedUTC". Renaming a member therefore leaves its key as it was.
template <>
inline constexpr auto RecordKeys<TimeModel> = Keys(Key("RealTime", &TimeModel::RealTime),
                                                   Key("PlayTime", &TimeModel::PlayTime),
                                                   Key("LastUpdatedUTC", &TimeModel::LastUpdatedServerUTC));

struct ResourcePatchSaveModel
{
    NullableString ReservationId;
    NullableString ExtractedProductId;
};
template <>
inline constexpr auto RecordKeys<ResourcePatchSaveModel> = Keys(Key("ResId", &ResourcePatchSaveModel::ReservationId),
                                                                Key("ProductId",
                                                                    &ResourcePatchSaveModel::ExtractedProductId));

struct ResourceSystemSaveModel
{
    // Built in place, so a new record holds an empty list rather than an unset one.
    List<Box<ResourcePatchSaveModel>> Resources{std::in_place};
};
template <>
inline constexpr auto RecordKeys<ResourceSystemSaveModel> = Keys(Key("Resources", &ResourceSystemSaveModel::Resources));

/// The per-region systems of one built region.
struct RegionalSystemsSaveModel
{
    Box<BuildingSystemSaveModel> Buildings;
    Box<ResourceSystemSaveModel> ResourceSystem;
    // FindMainRegionName reads the region's name from the first entry here; null counts as a built
    // region without cities.
    Box<CitySystemSaveModel> Cities;
    Box<ProductOrderSystemSaveModel> ProductOrders;
    Box<Persistence::VehicleSystemSaveModel> VehicleSystem;
    Box<FortuneTellerSystemSaveModel> FortuneTellerSystem;
    Box<VehicleExtrasSystemSaveModel> VehicleExtrasSystem;
};
// ResourceSystem sits under "Resources", and its own list uses that key again, so the patches are
// found at Resources, then Resources.
template <>
inline constexpr auto RecordKeys<RegionalSystemsSaveModel> = Keys(
    Key("Buildings", &RegionalSystemsSaveModel::Buildings), Key("Resources", &RegionalSystemsSaveModel::ResourceSystem),
    Key("Cities", &RegionalSystemsSaveModel::Cities), Key("Orders", &RegionalSystemsSaveModel::ProductOrders),
    Key("Vehicles", &RegionalSystemsSaveModel::VehicleSystem),
    Key("Tellers", &RegionalSystemsSaveModel::FortuneTellerSystem),
    Key("Extras", &RegionalSystemsSaveModel::VehicleExtrasSystem));

/// The built regional map of one region.
struct RegionSaveModel
{
    std::int32_t RegionId = 0;
    // The member has the same name as its type, so the type is qualified with Persistence:: to
    // keep the two apart inside the struct. The same holds for the other members named after their
    // types.
    Box<Persistence::RegionalSystemsSaveModel> RegionalSystemsSaveModel;
    Box<StorageBufferSaveModel> LocalRegionStorageBuffer;
    Box<StorageBufferUnloaderSaveModel> LocalStorageBufferUnloader;

    // Declaring the constructor below suppresses the implicit default one, so it is requested
    // explicitly.
    RegionSaveModel() = default;
    // Sets the id only; the three boxes keep their default state until the caller fills them.
    explicit RegionSaveModel(std::int32_t regionId) : RegionId(regionId) {}
};
template <>
inline constexpr auto RecordKeys<RegionSaveModel> = Keys(Key("RegId", &RegionSaveModel::RegionId),
                                                         Key("Systems", &RegionSaveModel::RegionalSystemsSaveModel),
                                                         Key("Storage", &RegionSaveModel::LocalRegionStorageBuffer),
                                                         Key("Unloader", &RegionSaveModel::LocalStorageBufferUnloader));

/// A region's built map kept while the player is elsewhere.
struct FrozenRegionSaveModel
{
    DateTimeOffset FreezeTimeServerUtc;
    Box<Persistence::RegionSaveModel> RegionSaveModel;

    FrozenRegionSaveModel() = default;
    // Takes the box by value and moves it into the member, so a caller can hand over a built
    // region by moving it in.
    FrozenRegionSaveModel(const DateTimeOffset& time, Box<Persistence::RegionSaveModel> region)
        : FreezeTimeServerUtc(time), RegionSaveModel(std::move(region))
    {}
};
// "Region" occurs at two levels: in a strategic region it leads to this record, and here to the
// built map. A city list is thus reached by Regions, the id, Region, Region, Systems, Cities.
template <>
inline constexpr auto RecordKeys<FrozenRegionSaveModel> = Keys(Key("Time", &FrozenRegionSaveModel::FreezeTimeServerUtc),
                                                               Key("Region", &FrozenRegionSaveModel::RegionSaveModel));

/// One region of the strategic map. Reading gives what its constructor would: absent keys stay zero or unset.
struct StrategicRegionSaveModel
{
    NullableString Id;
    std::int32_t RegionId = 0;
    NullableString MainRegionAccessBuildingId;
    // The empty braces value-initialize the state, so a new record does not start with an
    // indeterminate value.
    Persistence::RegionState RegionState{};
    Box<TieredExperienceLevelSaveModel> LevelData;
    // Optional, so that a region without an index differs from one whose index is 0.
    std::optional<std::int32_t> RegionActivationOrderIndex;
    Box<StorageComponentSaveModel> RegionStorage;
    Box<ProductExtractorComponentSaveModel> ProductExtractor;
    Box<StorageBufferSaveModel> GlobalStorageBuffer;
    std::optional<std::int32_t> ProductionChainTier;
    // Null means that no built map is kept here. FindMainRegionName skips such a region and keeps
    // the name found so far.
    Box<Persistence::FrozenRegionSaveModel> FrozenRegionSaveModel;
    // Has no in-place initializer, unlike the resource list, so a new record leaves it unset
    // instead of empty.
    List<Box<ProductSaveModel>> ProductsNeededToUnlock;

    StrategicRegionSaveModel() = default;
    StrategicRegionSaveModel(std::int32_t regId, std::optional<std::int32_t> chainTier)
        : RegionId(regId), ProductionChainTier(chainTier)
    {}
};
template <>
inline constexpr auto RecordKeys<StrategicRegionSaveModel> =
    Keys(Key("Id", &StrategicRegionSaveModel::Id), Key("RegId", &StrategicRegionSaveModel::RegionId),
         Key("HqId", &StrategicRegionSaveModel::MainRegionAccessBuildingId),
         Key("State", &StrategicRegionSaveModel::RegionState), Key("Lvl", &StrategicRegionSaveModel::LevelData),
         Key("ActIdx", &StrategicRegionSaveModel::RegionActivationOrderIndex),
         Key("Storage", &StrategicRegionSaveModel::RegionStorage),
         Key("Extractor", &StrategicRegionSaveModel::ProductExtractor),
         Key("Buffer", &StrategicRegionSaveModel::GlobalStorageBuffer),
         Key("ChainTier", &StrategicRegionSaveModel::ProductionChainTier),
         Key("Region", &StrategicRegionSaveModel::FrozenRegionSaveModel),
         Key("UnlockProds", &StrategicRegionSaveModel::ProductsNeededToUnlock));

struct WorldModel
{
    Persistence::MapViewState MapViewState{};
    // May be unset, which is distinct from empty; FindMainRegionName answers no name for both and
    // skips null entries. With built regions 1 and 2 whose first cities are "A" and "B" it gives
    // "B"; if region 2 has no cities, it gives nothing, not "A".
    Dictionary<std::int32_t, Box<StrategicRegionSaveModel>> StrategicRegions;

    /// The first city of the last region (in map order) that has a built map, for save descriptions.
    std::optional<std::string> FindMainRegionName() const;
};
template <>
inline constexpr auto RecordKeys<WorldModel> = Keys(Key("MapViewState", &WorldModel::MapViewState),
                                                    Key("Regions", &WorldModel::StrategicRegions));

struct RegionUnlockProgressSaveModel
{
    std::int32_t LastUnlockedRegionIndex = 0;
};
template <>
inline constexpr auto RecordKeys<RegionUnlockProgressSaveModel> =
    Keys(Key("LastRegion", &RegionUnlockProgressSaveModel::LastUnlockedRegionIndex));

struct CameraSnapshotSaveModel
{
    // Each coordinate is optional by itself, so an unset value is not mistaken for position 0.
    std::optional<double> PositionX;
    std::optional<double> PositionY;
    std::optional<double> ZoomFactor;
};
template <>
inline constexpr auto RecordKeys<CameraSnapshotSaveModel> = Keys(Key("X", &CameraSnapshotSaveModel::PositionX),
                                                                 Key("Y", &CameraSnapshotSaveModel::PositionY),
                                                                 Key("Zoom", &CameraSnapshotSaveModel::ZoomFactor));

struct CameraStateSaveModel
{
    // Made at construction, so a new state has a global snapshot whose three values are still
    // unset.
    Box<CameraSnapshotSaveModel> GlobalCameraSnapshotSaveModel = Box<CameraSnapshotSaveModel>::Make();
    // Starts as an empty dictionary, so entries can be added to a new state without creating it
    // first.
    Dictionary<std::int32_t, Box<CameraSnapshotSaveModel>> RegionCameraSnapshotsSaveModel{std::in_place};
};
template <>
inline constexpr auto
    RecordKeys<CameraStateSaveModel> = Keys(Key("Global", &CameraStateSaveModel::GlobalCameraSnapshotSaveModel),
                                            Key("Region", &CameraStateSaveModel::RegionCameraSnapshotsSaveModel));

} // namespace QMX::Persistence
