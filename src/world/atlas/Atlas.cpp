/*
 * Loads the world file into a list of regions with prepared borders, then serves lookups by id and
 * by position from it. A region's own four files are read when it is first asked for and the
 * parsed result is cached. Load must run before the lookups can find anything, and a later Load
 * replaces all of it, cache included. Parse failures gain the file's path on the way up, and
 * failures tied to one region also gain its id.
 */
#include "world/atlas/Atlas.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/log/Log.hpp"
#include "world/atlas/RegionDataException.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {

namespace {

/// Parses one geodata file's text; what goes wrong names the file, so a cut-off or garbled one is found.
template <class Parse> auto ParseGeoText(const std::string& path, std::string_view text, const Parse& parse)
{
    try {
        return parse(text);
    } catch (const std::exception& ex) {
        // Whatever type the parser threw, callers see std::invalid_argument with the path in front
        // of the message.
        throw std::invalid_argument(path + ": " + ex.what());
    }
}

template <class Parse> auto ReadGeoFile(const IWorldDataSource& source, std::string_view path, const Parse& parse)
{
    // ReadText runs before ParseGeoText is entered, so a failed read keeps its own exception and
    // gets no path prefix.
    return ParseGeoText(std::string(path), source.ReadText(path), parse);
}

} // namespace

engine::Task<> IAtlas::LoadAsync(std::string worldFilePath)
{
    // The asset store reads synchronously; the task lets callers await the load with the other start-up work.
    Load(worldFilePath);
    // This makes the function a coroutine, so an exception from Load ends up in the task instead
    // of leaving the call directly.
    co_return;
}

// The source is kept by reference and must outlive the atlas.
Atlas::Atlas(const IWorldDataSource& source, std::function<void(const std::string&)> report)
    : source_(source), report_(std::move(report))
{}

void Atlas::Report(const std::string& text) const
{
    if (report_)
        report_(text);
    else
        engine::Log::Error("{Assertion}", text);
}

void Atlas::Load(std::string_view worldFilePath)
{
    engine::Log::Debug("Loading atlas data.");
    // What is wrong with the world file names it: the game reads more than one.
    auto model = ReadGeoFile(source_, worldFilePath, [](std::string_view text) {
        // Validation and indexing run inside the parser callback so that their errors carry the
        // file's path too.
        auto read = WorldStorageModel::FromJson(text);
        read.Validate();
        read.BuildIndex();
        return read;
    });

    // Everything is built in locals first; a throw further down leaves the previously loaded world
    // untouched.
    std::vector<Entry> entries;
    std::vector<const IRegionInformation*> order;
    std::unordered_map<int32_t, size_t> byId;
    for (const auto& [ckey, country] : model.Countries) {
        for (const auto& [key, stored] : country.Regions) {
            const RegionStorageModel& region = model.RegionIndex.at(key);
            if (!region.HasBorderWKT) Report("Assertion failed (region.Value.BorderWKT != null)");
            if (!region.HasBoundingBoxWKT) Report("Assertion failed (region.Value.BoundingBoxWKT != null)");
            try {
                Entry e{std::make_unique<RegionInformation>(region), std::nullopt};
                e.prepared.emplace(e.info->Border());
                // The index of the entry about to be appended. RegionInformation sits on the heap,
                // so the pointer stored in `order` survives both the move of `e` and the growth of
                // `entries`.
                byId[key] = entries.size();
                order.push_back(e.info.get());
                entries.push_back(std::move(e));
            } catch (const std::exception& ex) {
                throw RegionDataException(key, ex);
            }
        }
    }
    auto border = ReadGeoFile(source_, StoragePaths::BorderFileAddress, [](std::string_view text) {
        return QMXGeoJsonReader::ReadGeometry(text, GeometryKind::LineString);
    });
    // Unlike a region's border of the wrong kind, which is only reported, this one stops the load.
    if (!border)
        throw std::invalid_argument(std::string(StoragePaths::BorderFileAddress) +
                                    ": World border is not a LineString");

    model_ = std::move(model);
    entries_ = std::move(entries);
    order_ = std::move(order);
    byId_ = std::move(byId);
    worldBorder_ = std::move(border);
    // Cached regions belong to the old world. References from GetRegionData and pointers from
    // Region do not outlive a reload.
    cache_.clear();
}

const IRegionInformation* Atlas::Region(int32_t id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : entries_[it->second].info.get();
}

const AtlasRegion& Atlas::GetRegionData(int32_t id)
{
    if (auto it = cache_.find(id); it != cache_.end()) return *it->second;
    auto stored = model_.RegionIndex.find(id);
    const IRegionInformation* info = Region(id);
    // Thrown outside the try below, so an unknown id stays std::out_of_range and is not wrapped.
    if (stored == model_.RegionIndex.end() || !info)
        throw std::out_of_range("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
    const std::string& folder = stored->second.FolderName;
    // The folder name comes from the world file, so it is checked before it becomes part of a
    // path.
    if (!stored->second.HasFolderName || !IsSafeRelativePath(folder))
        throw RegionDataException(id, "FolderName \"" + folder + "\" is not a plain relative folder");

    const std::string base = std::string(StoragePaths::AssetFolderKey) + "/" + folder + "/";
    // Counted before reading: a failed attempt counts too, and since nothing is cached for it, the
    // next call reads again.
    ++regionFileReads_;
    try {
        const auto geometry = [](GeometryKind kind) {
            return [kind](std::string_view text) { return QMXGeoJsonReader::ReadGeometry(text, kind); };
        };
        const auto features = [](std::string_view text) { return QMXGeoJsonReader::ReadFeatureCollection(text); };
        // Every file is read before the first is parsed, so a missing one is reported as such.
        const std::string borderPath = base + std::string(RegionFileNames::Border);
        const std::string roadsPath = base + std::string(RegionFileNames::Roads);
        const std::string citiesPath = base + std::string(RegionFileNames::Cities);
        const std::string reservationsPath = base + std::string(RegionFileNames::Reservations);
        auto borderText = source_.ReadText(borderPath);
        auto roadsText = source_.ReadText(roadsPath);
        auto citiesText = source_.ReadText(citiesPath);
        auto reservationsText = source_.ReadText(reservationsPath);
        auto border = ParseGeoText(borderPath, borderText, geometry(GeometryKind::Polygon));
        auto roads = ParseGeoText(roadsPath, roadsText, geometry(GeometryKind::MultiLineString));
        if (!border) Report("Assertion failed (Border != null)");
        if (!roads) Report("Assertion failed (Roads != null)");
        // The last two files are parsed as arguments, in unspecified order; if both are garbled,
        // either may be the one named.
        auto region = std::make_unique<AtlasRegion>(*info, std::move(border), std::move(roads),
                                                    ParseGeoText(citiesPath, citiesText, features),
                                                    ParseGeoText(reservationsPath, reservationsText, features));
        // The region is held through a unique_ptr, so the returned reference survives rehashing
        // and lasts until ClearCache or the next Load.
        return *cache_.emplace(id, std::move(region)).first->second;
    } catch (const std::exception& ex) {
        throw RegionDataException(id, ex);
    }
}

const IRegionInformation* Atlas::FindRegionByPosition(double x, double y) const
{
    for (const auto& e : entries_) {
        const auto b = e.info->Bounds();
        // A cheap box test spares most regions the exact one. For a box from 0 to 10, x = 0 and x
        // = 10 are skipped and x = 5 goes on; a point on the edge cannot be strictly inside a
        // border the box encloses.
        if (x <= b.minX || x >= b.maxX || y <= b.minY || y >= b.maxY) continue;
        // `prepared` is set for every entry, as Load fills it before appending.
        if (e.prepared->Contains(Core::Coord{x, y})) return e.info.get();
    }
    return nullptr;
}

} // namespace QMX::World
