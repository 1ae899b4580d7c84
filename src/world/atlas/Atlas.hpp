#pragma once
/// The game's read-only store of geography: the world file at start, each region's data on first demand.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/geometry/geos/PreparedGeometry.hpp"
#include "engine/tasks/Task.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/geodata/WorldStorageModel.hpp"

namespace QMX::World {

class IAtlas
{
public:
    /// The world file of the game's assets, which the start-up loads.
    static constexpr const char* WorldFilePath = "WorldData/_world.json";

    virtual ~IAtlas() = default;
    /// Every region in file order (countries in file order, then their regions).
    virtual const std::vector<const IRegionInformation*>& Regions() const = 0;
    /// Null for an id that is not in the world file.
    virtual const IRegionInformation* Region(int32_t id) const = 0;
    /// From the cache, or read now. An unknown id throws std::out_of_range; a broken or missing file a
    /// RegionDataException with the reader's own message.
    virtual const AtlasRegion& GetRegionData(int32_t id) = 0;
    virtual Core::GeometryView WorldBorder() const = 0;
    virtual void Load(std::string_view worldFilePath) = 0;
    /// Load as a task for the start-up sequence to await; a failure faults the task.
    engine::Task<> LoadAsync(std::string worldFilePath);
    virtual void ClearCache() = 0;
    /// The first region whose border strictly contains the point, or null.
    virtual const IRegionInformation* FindRegionByPosition(double x, double y) const = 0;
};

class Atlas : public IAtlas
{
public:
    /// `report` receives failed-assertion texts (missing members, wrong geometry kinds; by default they go
    /// to the log as errors); the work goes on.
    explicit Atlas(const IWorldDataSource& source, std::function<void(const std::string&)> report = {});

    const std::vector<const IRegionInformation*>& Regions() const override { return order_; }
    const IRegionInformation* Region(int32_t id) const override;
    const AtlasRegion& GetRegionData(int32_t id) override;
    Core::GeometryView WorldBorder() const override { return worldBorder_; }
    void Load(std::string_view worldFilePath) override;
    void ClearCache() override { cache_.clear(); }
    const IRegionInformation* FindRegionByPosition(double x, double y) const override;

    const WorldStorageModel& Model() const { return model_; }
    /// Region data loads that read files, for checking the cache.
    int RegionFileReads() const { return regionFileReads_; }

private:
    struct Entry
    {
        std::unique_ptr<RegionInformation> info;
        std::optional<Core::PreparedGeometry> prepared;
    };

    void Report(const std::string& text) const;

    const IWorldDataSource& source_;
    std::function<void(const std::string&)> report_;
    WorldStorageModel model_;
    std::vector<Entry> entries_;
    std::vector<const IRegionInformation*> order_;
    std::unordered_map<int32_t, size_t> byId_;
    Core::Geometry worldBorder_;
    std::unordered_map<int32_t, std::unique_ptr<AtlasRegion>> cache_;
    int regionFileReads_ = 0;
};

} // namespace QMX::World
