/*
 * Fixed strings and numbers that geodata code shares, grouped into structs that serve only as
 * named scopes and hold no data of their own. Each value is a compile-time constant, so using one
 * needs no set-up and no order of initialisation.
 */
#pragma once
/// Fixed names of the geodata files, their attributes and the reservation kinds.

#include <string_view>

namespace QMX::World {

// The two addresses are the folder key, a slash and the file name written out by hand: "WorldData"
// + "/" + "_world.json" gives "WorldData/_world.json". Changing a folder or file name means
// changing the matching address too.
struct StoragePaths
{
    static constexpr std::string_view WorldMetaFileName = "_world.json";
    static constexpr std::string_view BorderFileName = "_world_border.json";
    static constexpr std::string_view AssetFolderKey = "WorldData";
    static constexpr std::string_view WorldMetaFileAddress = "WorldData/_world.json";
    static constexpr std::string_view BorderFileAddress = "WorldData/_world_border.json";
};

struct RegionFileNames
{
    static constexpr std::string_view Border = "border.json";
    static constexpr std::string_view Roads = "roads.json";
    static constexpr std::string_view Cities = "cities.json";
    static constexpr std::string_view Reservations = "reservations.json";
};

struct AttributeNames
{
    static constexpr std::string_view Name = "Name";
    static constexpr std::string_view HqDistanceKm = "HqDistanceKm";
    static constexpr std::string_view CountryCode = "CountryCode";
    static constexpr std::string_view RegionId = "RegionId";
    // WorldStorageModel.cpp reads and writes the same member through its own literal, so changing
    // only this constant leaves the world file format as it was.
    static constexpr std::string_view RegionConnections = "ConnectedRegions";
    static constexpr std::string_view RegionArea = "RegionArea";
};

struct LayerNames
{
    static constexpr std::string_view Reservations = "reservations";
};

struct CityAttributes
{
    static constexpr std::string_view CityId = "id";
    // Lower case here, while AttributeNames::Name is "Name"; the two are different keys in a
    // case-sensitive JSON lookup.
    static constexpr std::string_view CityName = "name";
    static constexpr std::string_view CityPopulation = "pop";
    static constexpr std::string_view CityArea = "area";
    static constexpr std::string_view CityRank = "rank";
    static constexpr std::string_view CityParent = "parent";
    static constexpr std::string_view CityRadius = "radius";
    static constexpr std::string_view CityRankMain = "main";
    static constexpr std::string_view CityRankBig = "big";
    static constexpr std::string_view CityRankSmall = "small";
    static constexpr std::string_view CityRankOuter = "outer";
    static constexpr std::string_view CityRankMerged = "merged";
};

struct RegionalConstants
{
    // Zero is also the default of RegionStorageModel::Id, so a region object read without an "Id"
    // member carries this same number.
    static constexpr int GlobalRegionId = 0;
};

struct ReservationNames
{
    static constexpr std::string_view RegionalHq = "hq";
    static constexpr std::string_view PlaceholderPlot = "placeholder";
    static constexpr std::string_view ResourcePatch = "resource";
};

struct ReservationDimensions
{
    static constexpr float RegionalHqRadius = 22.0f;
    static constexpr float PlaceholderPlot = 15.0f;
};

} // namespace QMX::World
