#pragma once
/// The world file: every country and region of the map with borders, neighbours and data folders.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QMX::World {

struct RegionStorageModel
{
    int32_t Id = 0;
    std::string BoundingBoxWKT;
    std::string BorderWKT;
    std::vector<int32_t> ConnectedRegions;
    std::string FolderName;
    std::string BiggestCity;
    std::string BiggestCityPositionWKT;
    // Presence flags: a member missing from the file differs from an empty one.
    bool HasBoundingBoxWKT = false;
    bool HasBorderWKT = false;
    bool HasFolderName = false;
    bool HasBiggestCity = false;
    bool HasBiggestCityPositionWKT = false;
    /// Not stored: the holding country's Name, set by BuildIndex.
    std::string Country;
};

struct CountryStorageModel
{
    std::string Name;
    /// In file order.
    std::vector<std::pair<int32_t, RegionStorageModel>> Regions;
};

class WorldStorageModel
{
public:
    /// In file order.
    std::vector<std::pair<std::string, CountryStorageModel>> Countries;
    /// Not stored: every region by id, built by BuildIndex.
    std::map<int32_t, RegionStorageModel> RegionIndex;

    /// Parses the world file; malformed JSON or members of the wrong type throw naming the member.
    static WorldStorageModel FromJson(std::string_view text);
    /// The world file text; members in a fixed order so the same model gives the same bytes.
    std::string ToJson() const;

    void Validate() const;
    void BuildIndex();
    void AddRegion(const std::string& countryId, RegionStorageModel region);
};

} // namespace QMX::World
