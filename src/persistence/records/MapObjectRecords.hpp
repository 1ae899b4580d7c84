/*
 * Builds the map records in layers: a common map-object part, then a region, then the components
 * of each building kind or city. Snapshots start from the copy helpers, which take the shared part
 * from a source record and the region from an argument. Each concrete type has its own key table,
 * and BuildingKeys keeps the tables of the derived kinds in one order. The interfaces with virtual
 * destructors let Union find a record's exact type and delete it through its base.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "persistence/encoding/Codec.hpp"
#include "persistence/records/ComponentRecords.hpp"
#include "persistence/records/IRegionalRecord.hpp"
#include "persistence/records/RecordEnums.hpp"

/// Save records of the objects on a region's map: the common map-object part, buildings by kind, cities.

namespace QMX::Persistence {

/// Union base of every map-object record.
struct IMapObjectSaveModel
{
    // The virtual destructor makes the type polymorphic, which the typeid comparisons in Union
    // depend on, and lets a record be destroyed through this base.
    virtual ~IMapObjectSaveModel() = default;
};

/// Union base of the five building kinds with components of their own.
struct IBuildingSaveModel
{
    // Needed for the same reasons as the destructor of IMapObjectSaveModel. The plain
    // BuildingSaveModel also derives from this base but is not one of the union's cases.
    virtual ~IBuildingSaveModel() = default;
};

// Has no region itself; the regional, building and city records each add their own RegionId beside
// this part.
struct MapObjectSaveModel : IMapObjectSaveModel
{
    NullableString Id;
    NullableString SceneObjectName;
    // Optional, so that a missing position can be told from the point 0, 0, 0; the same holds for
    // the rotation.
    std::optional<Vector3SaveModel> Position;
    std::optional<QuaternionSaveModel> Rotation;

    /// Takes the map-object part of another record (the start of every snapshot).
    void CopyMapObjectPart(const MapObjectSaveModel& source)
    {
        // These four assignments are what the building and city constructors rely on, so a field
        // added to this struct needs a line here or snapshots will lack it.
        Id = source.Id;
        SceneObjectName = source.SceneObjectName;
        Position = source.Position;
        Rotation = source.Rotation;
    }
};
template <>
inline constexpr auto RecordKeys<MapObjectSaveModel> = Keys(Key("Id", &MapObjectSaveModel::Id),
                                                            Key("Name", &MapObjectSaveModel::SceneObjectName),
                                                            Key("Pos", &MapObjectSaveModel::Position),
                                                            Key("Rotation", &MapObjectSaveModel::Rotation));

// Does not serve as a base of the building record, which derives from MapObjectSaveModel directly;
// code that needs the region of either goes through IRegionalRecord.
struct RegionalMapObjectSaveModel : MapObjectSaveModel, IRegionalRecord
{
    std::int32_t RegionId = 0;

    RegionalMapObjectSaveModel() = default;
    // The region comes from the caller because the source type carries none. A derived record
    // passed as data contributes only its map-object part.
    RegionalMapObjectSaveModel(const MapObjectSaveModel& data, std::int32_t regionId) : RegionId(regionId)
    {
        CopyMapObjectPart(data);
    }
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
template <>
inline constexpr auto RecordKeys<RegionalMapObjectSaveModel> =
    Keys(Key("RegId", &RegionalMapObjectSaveModel::RegionId), Key("Id", &RegionalMapObjectSaveModel::Id),
         Key("Name", &RegionalMapObjectSaveModel::SceneObjectName), Key("Pos", &RegionalMapObjectSaveModel::Position),
         Key("Rotation", &RegionalMapObjectSaveModel::Rotation));

/// A building; trade centres use it as it is, the other kinds derive from it.
struct BuildingSaveModel : MapObjectSaveModel, IRegionalRecord, IBuildingSaveModel
{
    // Kept here rather than in a shared base, so that key tables can name it as a member of the
    // building itself.
    std::int32_t RegionId = 0;
    // The three components may be empty, and the constructor from a bare map object leaves them
    // so.
    Box<PurchasableComponentSaveModel> PurchasableComponent;
    Box<UpgradableComponentSaveModel> UpgradableComponent;
    Box<TargetableComponentSaveModel> TargetableComponent;
    NullableString BuildingTypeId;
    BuildingState CurrentState{};

    BuildingSaveModel() = default;
    // Chosen for a source that is not a building. A building of any kind binds to the overload
    // below, its nearer base, and so keeps its type id, state and common components.
    BuildingSaveModel(const MapObjectSaveModel& mapObject, std::int32_t regionId) : RegionId(regionId)
    {
        CopyMapObjectPart(mapObject);
    }
    /// The building part of another record with the given region; own parts of a kind are left unset.
    BuildingSaveModel(const BuildingSaveModel& building, std::int32_t regionId)
    {
        // The derived kinds inherit this constructor: an ExtractorBuildingSaveModel made from
        // another extractor and region 3 gets the common part and region 3, while its storage,
        // buffer and extractor boxes stay empty until the caller fills them.
        CopyBuildingPart(building, regionId);
    }

    // Leaves members of a derived kind as they are in the target, so a reused record keeps its old
    // ones. A field added to BuildingSaveModel has to be copied here as well.
    void CopyBuildingPart(const BuildingSaveModel& building, std::int32_t regionId)
    {
        CopyMapObjectPart(building);
        BuildingTypeId = building.BuildingTypeId;
        CurrentState = building.CurrentState;
        PurchasableComponent = building.PurchasableComponent;
        UpgradableComponent = building.UpgradableComponent;
        TargetableComponent = building.TargetableComponent;
        // The source's region is ignored; pass building.RegionId to keep it.
        RegionId = regionId;
    }
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
// BuildingKeys repeats this list for the derived kinds, so a key added here must be added there
// too.
template <>
inline constexpr auto RecordKeys<BuildingSaveModel> =
    Keys(Key("RegId", &BuildingSaveModel::RegionId), Key("Id", &BuildingSaveModel::Id),
         Key("Name", &BuildingSaveModel::SceneObjectName), Key("Pos", &BuildingSaveModel::Position),
         Key("Rotation", &BuildingSaveModel::Rotation), Key("Purchasable", &BuildingSaveModel::PurchasableComponent),
         Key("Upgradable", &BuildingSaveModel::UpgradableComponent),
         Key("Targetable", &BuildingSaveModel::TargetableComponent), Key("TypeId", &BuildingSaveModel::BuildingTypeId),
         Key("State", &BuildingSaveModel::CurrentState));

/// The key table of a building kind: the base keys with the kind's own keys between "Rotation" and "Purchasable".
template <class B, class... Own> constexpr auto BuildingKeys(Own... own)
{
    // An empty pack gives the same ten keys as the plain building. One own key, such as "Booster",
    // lands sixth, between "Rotation" and "Purchasable". Members are named through B so that the
    // inherited ones resolve for each kind.
    return Keys(Key("RegId", &B::RegionId), Key("Id", &B::Id), Key("Name", &B::SceneObjectName),
                Key("Pos", &B::Position), Key("Rotation", &B::Rotation), own...,
                Key("Purchasable", &B::PurchasableComponent), Key("Upgradable", &B::UpgradableComponent),
                Key("Targetable", &B::TargetableComponent), Key("TypeId", &B::BuildingTypeId),
                Key("State", &B::CurrentState));
}

// The inherited constructors do not touch the three boxes below, which therefore start empty.
struct ExtractorBuildingSaveModel : BuildingSaveModel
{
    using BuildingSaveModel::BuildingSaveModel;
    Box<StorageComponentSaveModel> StorageComponent;
    Box<StorageBufferSaveModel> StorageBufferComponent;
    Box<ProductExtractorComponentSaveModel> ProductExtractorComponent;
};
// The order of the arguments is the order of the own keys in the table: storage, buffer,
// extractor.
template <>
inline constexpr auto RecordKeys<ExtractorBuildingSaveModel> =
    BuildingKeys<ExtractorBuildingSaveModel>(Key("Storage", &ExtractorBuildingSaveModel::StorageComponent),
                                             Key("StorageBuffer", &ExtractorBuildingSaveModel::StorageBufferComponent),
                                             Key("Extractor", &ExtractorBuildingSaveModel::ProductExtractorComponent));

struct FuelStationBuildingSaveModel : BuildingSaveModel
{
    using BuildingSaveModel::BuildingSaveModel;
    Box<RadialSpeedBoosterSaveModel> RadialSpeedBooster;
};
template <>
inline constexpr auto RecordKeys<FuelStationBuildingSaveModel> =
    BuildingKeys<FuelStationBuildingSaveModel>(Key("Booster", &FuelStationBuildingSaveModel::RadialSpeedBooster));

struct ProcessorBuildingSaveModel : BuildingSaveModel
{
    using BuildingSaveModel::BuildingSaveModel;
    Box<ProductProcessorComponentSaveModel> ProductProcessorComponent;
    Box<StorageComponentSaveModel> StorageComponent;
};
// Here the processor comes before the storage, while an extractor lists its storage first; the
// order is set per kind.
template <>
inline constexpr auto RecordKeys<ProcessorBuildingSaveModel> =
    BuildingKeys<ProcessorBuildingSaveModel>(Key("Processor", &ProcessorBuildingSaveModel::ProductProcessorComponent),
                                             Key("Storage", &ProcessorBuildingSaveModel::StorageComponent));

/// A headquarters, main or secondary.
struct RegionAccessBuildingSaveModel : BuildingSaveModel
{
    using BuildingSaveModel::BuildingSaveModel;
};
// The type adds no members, yet it needs its own table, because the one for BuildingSaveModel is
// not used for a derived type.
template <>
inline constexpr auto RecordKeys<RegionAccessBuildingSaveModel> = BuildingKeys<RegionAccessBuildingSaveModel>();

// The seller's slots sit two levels down, and both the component box and its slot list can be
// unset.
struct WholesalerBuildingSaveModel : BuildingSaveModel
{
    using BuildingSaveModel::BuildingSaveModel;
    Box<ProductSellerComponentSaveModel> ProductSellerComponent;
};
template <>
inline constexpr auto RecordKeys<WholesalerBuildingSaveModel> = BuildingKeys<WholesalerBuildingSaveModel>(
    Key("ProductSeller", &WholesalerBuildingSaveModel::ProductSellerComponent));

// The numbers are stored with the record and pick its type, so a number already in use must keep
// its type and a new kind needs a new one. Matching is by exact type: a class derived from one of
// these cases would not be recognised, and visiting it would throw.
template <> struct UnionTraits<IBuildingSaveModel>
{
    // Used only as text in the error for a record that fits no case, so it need not match the C++
    // name.
    static constexpr std::string_view Name = "QMX.Common.Persistence.v2.Unions.IBuildingSaveModel";
    using Cases = UnionCaseList<UnionCase<0, ExtractorBuildingSaveModel>, UnionCase<1, FuelStationBuildingSaveModel>,
                                UnionCase<2, ProcessorBuildingSaveModel>, UnionCase<3, RegionAccessBuildingSaveModel>,
                                UnionCase<4, WholesalerBuildingSaveModel>>;
};

/// The buildings of one region, one list per kind.
struct BuildingSystemSaveModel
{
    // Each of the six lists starts empty rather than unset, but AllBuildings still accepts an
    // unset list or an empty box.
    List<Box<FuelStationBuildingSaveModel>> FuelStationBuildings{std::in_place};
    List<Box<ProcessorBuildingSaveModel>> ProcessorBuildings{std::in_place};
    List<Box<ExtractorBuildingSaveModel>> ExtractorBuildings{std::in_place};
    List<Box<RegionAccessBuildingSaveModel>> RegionAccessBuildings{std::in_place};
    List<Box<WholesalerBuildingSaveModel>> WholesalerBuildings{std::in_place};
    // Trade centres have no type of their own, so which list a record is in is what marks it as
    // one.
    List<Box<BuildingSaveModel>> TradeCenterBuildings{std::in_place};

    /// Every building: fuel stations, processors, extractors, headquarters, wholesalers, trade centres.
    std::vector<BuildingSaveModel*> AllBuildings() const;
};
template <>
inline constexpr auto
    RecordKeys<BuildingSystemSaveModel> = Keys(Key("Stations", &BuildingSystemSaveModel::FuelStationBuildings),
                                               Key("Processors", &BuildingSystemSaveModel::ProcessorBuildings),
                                               Key("Extractors", &BuildingSystemSaveModel::ExtractorBuildings),
                                               Key("HQs", &BuildingSystemSaveModel::RegionAccessBuildings),
                                               Key("Wholesalers", &BuildingSystemSaveModel::WholesalerBuildings),
                                               Key("TradeCenters", &BuildingSystemSaveModel::TradeCenterBuildings));

struct CitySaveModel : MapObjectSaveModel, IRegionalRecord
{
    std::int32_t RegionId = 0;
    // Not the same as SceneObjectName, which the map-object part already holds.
    NullableString Name;
    std::int64_t CityPropId = 0;
    Box<StorageComponentSaveModel> StorageComponent;
    Box<TargetableComponentSaveModel> TargetableComponent;

    CitySaveModel() = default;
    // Leaves the name, property id and components at their defaults; only the map-object part and
    // the region are set.
    CitySaveModel(const MapObjectSaveModel& mapObject, std::int32_t regionId) : RegionId(regionId)
    {
        CopyMapObjectPart(mapObject);
    }
    // Copies the whole city, components included, and then replaces the region. The matching
    // building constructor differs, as it drops the parts of the derived kind.
    CitySaveModel(const CitySaveModel& city, std::int32_t regionId) : CitySaveModel(city) { RegionId = regionId; }
    std::int32_t GetRegionId() const override { return RegionId; }
    void SetRegionId(std::int32_t regionId) override { RegionId = regionId; }
};
// The key "Name" holds SceneObjectName, as in the other map-object tables, so the member called
// Name is stored under "CityName". Swapping the two would mix them up in existing saves.
template <>
inline constexpr auto RecordKeys<CitySaveModel> = Keys(
    Key("RegId", &CitySaveModel::RegionId), Key("Id", &CitySaveModel::Id), Key("Name", &CitySaveModel::SceneObjectName),
    Key("Pos", &CitySaveModel::Position), Key("Rotation", &CitySaveModel::Rotation),
    Key("CityName", &CitySaveModel::Name), Key("PropId", &CitySaveModel::CityPropId),
    Key("Storage", &CitySaveModel::StorageComponent), Key("Targetable", &CitySaveModel::TargetableComponent));

struct CitySystemSaveModel
{
    // A list despite its singular name. It starts unset, while Cities starts empty, so test it
    // before use.
    List<NullableString> CityTypeId;
    List<Box<CitySaveModel>> Cities{std::in_place};
    std::int32_t CurrentHighestLevel = 0;
};
template <>
inline constexpr auto RecordKeys<CitySystemSaveModel> = Keys(Key("TypeId", &CitySystemSaveModel::CityTypeId),
                                                             Key("Cities", &CitySystemSaveModel::Cities),
                                                             Key("HighestLvl",
                                                                 &CitySystemSaveModel::CurrentHighestLevel));

} // namespace QMX::Persistence
