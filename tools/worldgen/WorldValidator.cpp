/*
 * Loads a written world through the game's atlas and throws at the first rule it breaks.
 * ValidateWorld checks the world file first, then goes through the regions: border, city position
 * and neighbour links come from the world file, after which CheckRegion loads the region's layers
 * and tests cities, roads and reservations. Both share the problems list that the atlas callback
 * fills. It has to be empty before the first region, so that an entry found later belongs to the
 * region just read. The counts pass through CheckRegion by value and come back increased.
 */
#include "worldgen/WorldValidator.hpp"

#include <map>
#include <set>
#include <stdexcept>

#include "core/geometry/geos/PreparedGeometry.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/RegionDataException.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace QMX::Worldgen {
namespace {

using World::WorldgenException;

// Joins the end points of each line in a union-find and demands a single root at the end. Lines
// A-B, B-C and D-E give nodes 0 to 4 with roots 0 and 3, so two parts. Lines that merely cross, or
// whose ends differ in the last digit, do not count as joined. The caller has already ruled out an
// empty network, which would have no root at all.
void CheckRoadsConnected(int32_t id, Core::GeometryView roads)
{
    // Roads are written edge by edge with shared end points, so connectivity is over exact end points.
    std::map<std::pair<double, double>, int> node;
    std::vector<int> parent;
    auto find = [&](int x) {
        // Each step points a node at its grandparent, which shortens the path for later lookups.
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    auto nodeOf = [&](Core::Coord p) {
        // A new point gets the next index and starts as its own root; a known one keeps its index,
        // as emplace does not overwrite.
        auto [it, added] = node.emplace(std::pair{p.x, p.y}, int(parent.size()));
        if (added) parent.push_back(it->second);
        return it->second;
    };
    for (int i = 0; i < roads.NumGeometries(); ++i) {
        auto pts = roads.Part(i).Coordinates();
        if (pts.size() < 2) throw WorldgenException(id, "road " + std::to_string(i) + " has fewer than two points");
        int a = find(nodeOf(pts.front())), b = find(nodeOf(pts.back()));
        // The smaller root wins, so a parent never has a larger index than its child and no cycle
        // can form. When both ends already share a root, this assigns it to itself.
        parent[std::max(a, b)] = std::min(a, b);
    }
    std::set<int> roots;
    for (size_t i = 0; i < parent.size(); ++i)
        roots.insert(find(int(i)));
    if (roots.size() != 1)
        throw WorldgenException(id, "road graph falls into " + std::to_string(roots.size()) + " parts");
}

} // namespace

ValidationSummary CheckRegion(World::Atlas& atlas, const World::IRegionInformation& info,
                              const std::vector<std::string>& problems, const ValidationOptions& options,
                              ValidationSummary summary);

ValidationSummary ValidateWorld(const std::filesystem::path& dir, const ValidationOptions& options)
{
    if (dir.filename() != World::StoragePaths::AssetFolderKey)
        throw std::invalid_argument("The world folder must be named WorldData: " + dir.string());
    // The source is rooted one level up, so the WorldData folder is itself part of the addresses;
    // that is why its name is checked above.
    World::FolderWorldDataSource source(dir.parent_path());
    std::vector<std::string> problems;
    // The callback keeps a reference to the list, so the list has to be declared before the atlas
    // and outlive it.
    World::Atlas atlas(source, [&](const std::string& p) { problems.push_back(p); });
    try {
        atlas.Load(World::StoragePaths::WorldMetaFileAddress);
    } catch (const World::RegionDataException& e) {
        throw WorldgenException(e.RegionId(), std::string("world-file entry cannot be read: ") + e.what());
    }
    if (!problems.empty()) throw std::runtime_error("World file: " + problems.front());
    if (atlas.WorldBorder().Coordinates().size() < 3) throw std::runtime_error("World border has too few points");

    ValidationSummary summary;
    std::set<int32_t> ids;
    for (const auto* info : atlas.Regions())
        ids.insert(info->RegionId());
    for (const auto* info : atlas.Regions()) {
        const int32_t id = info->RegionId();
        ++summary.Regions;
        // An empty shape reads and is valid, but leaves the game nothing to draw or place.
        if (info->Border().IsEmpty()) throw WorldgenException(id, "world-file border is empty");
        if (Core::Geometry::ReadWkt(atlas.Model().RegionIndex.at(id).BiggestCityPositionWKT).IsEmpty())
            throw WorldgenException(id, "world-file biggest city position is empty");
        if (!info->Border().IsValid())
            throw WorldgenException(id, "world-file border is not valid: " + info->Border().ValidityReason());
        // Links must run both ways: if region 5 lists 7, then 7 must exist and list 5.
        for (int32_t n : info->ConnectedRegions()) {
            const auto* other = atlas.Region(n);
            if (!other) throw WorldgenException(id, "neighbour " + std::to_string(n) + " is not in the world file");
            const auto& back = other->ConnectedRegions();
            if (std::find(back.begin(), back.end(), id) == back.end())
                throw WorldgenException(id, "neighbour " + std::to_string(n) + " does not list it back");
        }
        try {
            // The counts are moved in and assigned back. If the call throws they are lost, but the
            // whole check ends then anyway.
            summary = CheckRegion(atlas, *info, problems, options, std::move(summary));
        } catch (const WorldgenException&) {
            // Already names its region, so it passes unchanged; the handler below would wrap it in
            // a second message.
            throw;
        } catch (const std::exception& e) {
            // Looked up with find, so that a missing entry gives a question mark instead of a new
            // exception that hides the first.
            const auto stored = atlas.Model().RegionIndex.find(id);
            const std::string folder = stored == atlas.Model().RegionIndex.end() ? "?" : stored->second.FolderName;
            throw WorldgenException(id,
                                    "its geodata in " + folder + " cannot be read as the game reads it: " + e.what());
        }
    }
    return summary;
}

// Loads one region and throws at its first broken rule. The order matters: the border has to be
// valid before it is prepared for the inside tests, and the roads have to exist before plots are
// measured against them.
ValidationSummary CheckRegion(World::Atlas& atlas, const World::IRegionInformation& info,
                              const std::vector<std::string>& problems, const ValidationOptions& options,
                              ValidationSummary summary)
{
    {
        const int32_t id = info.RegionId();
        // The region's layers are read here, so problems reported on the way are tested right
        // after and blamed on this region.
        const auto& region = atlas.GetRegionData(id);
        if (!problems.empty()) throw WorldgenException(id, problems.front());
        if (!region.Border().IsValid())
            throw WorldgenException(id, "border is not valid: " + region.Border().ValidityReason());
        const Core::PreparedGeometry prepared(region.Border());

        // Cities: every feature the game places or absorbs reads, and lies inside.
        int placed = 0, mains = 0;
        for (size_t i = 0; i < region.Cities().size(); ++i) {
            const auto& f = region.Cities()[i];
            // An exception from reading the feature goes up to ValidateWorld, which adds the
            // region and its folder.
            World::CityProps city(f);
            // Contains is false for a point on the line itself; the generator assigns only cities
            // at least 50 m inside.
            if (!prepared.Contains(city.Loc()))
                throw WorldgenException(id, "city " + city.Name().value_or("?") + " lies outside the border");
            const auto rank = f.Attributes.value("rank", std::string());
            // Counts the ranks that a sub-city may name as its parent; outer towns are not among
            // them.
            if (rank == "main" || rank == "big" || rank == "small") ++placed;
            if (rank == "main") ++mains;
        }
        // A second pass, because the number of placed cities must be known before a parent index
        // can be judged. With 3 placed cities, indexes 0 to 2 pass and 3 fails.
        for (const auto& f : region.Cities()) {
            if (!f.Attributes.contains("parent")) continue;
            // Compared at full width: a narrowing read would wrap 2^32 round to the first placed city.
            const auto& parent = f.Attributes["parent"];
            // The JSON library counts unsigned values as integers too, so the unsigned test comes
            // first. A -1 fails the lower bound, and text or a fraction fails by type.
            const bool inRange = parent.is_number_unsigned() ? parent.get<uint64_t>() < uint64_t(placed)
                                 : parent.is_number_integer()
                                     ? parent.get<int64_t>() >= 0 && parent.get<int64_t>() < int64_t(placed)
                                     : false;
            if (!inRange) throw WorldgenException(id, "a sub-city names a parent that is not placed");
        }
        // A region without cities is allowed, as the generator can make one; otherwise exactly one
        // main city is needed.
        if (!region.Cities().empty() && mains != 1)
            throw WorldgenException(id, "has " + std::to_string(mains) + " main cities");
        summary.Cities += int(region.Cities().size());

        // Roads: one connected network inside the border.
        if (!region.Roads() || region.Roads().NumGeometries() == 0) throw WorldgenException(id, "has no roads");
        CheckRoadsConnected(id, region.Roads());
        // The border is widened by 100 m, since roads may end at crossings on the line itself,
        // where the smallest rounding would fail an exact test.
        if (!region.Border().Buffer(0.1, 2).Covers(region.Roads()))
            throw WorldgenException(id, "roads leave the border");
        summary.RoadLines += region.Roads().NumGeometries();

        // Reservations.
        std::set<std::string> names;
        for (const auto* f : region.GetReservationsFiltered("")) {
            const auto name = f->Attributes["Name"].get<std::string>();
            if (!names.insert(name).second) throw WorldgenException(id, "reservation " + name + " appears twice");
            if (!f->Geometry.IsValid() || !prepared.Covers(f->Geometry))
                throw WorldgenException(id, "reservation " + name + " is not a valid plot inside the border");
        }
        const auto all = region.GetReservationsFiltered("");
        // Compares each pair once, so 20 plots take 190 tests. Touching edges count as
        // intersecting, so plots need a gap between them.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i]->Geometry.Intersects(all[j]->Geometry))
                    throw WorldgenException(id, "reservation " + all[i]->Attributes["Name"].get<std::string>() +
                                                    " overlaps " + all[j]->Attributes["Name"].get<std::string>());
        auto hq = region.GetReservationsFilteredAsGeometries(World::ReservationNames::RegionalHq);
        if (hq.size() != 1) throw WorldgenException(id, "has " + std::to_string(hq.size()) + " headquarters plots");
        // Measured from the plot's centre to the nearest road, so a large plot can touch a road
        // and still be some distance from it here.
        const double toRoad = Core::Geometry::MakePoint(hq[0].Localized.WorldCentroid()).Distance(region.Roads());
        if (toRoad > options.MaxHqRoadDistanceKm)
            throw WorldgenException(id, "headquarters plot is " + std::to_string(toRoad) + " km from a road");
        auto resources = region.GetReservationsFilteredAsGeometries(World::ReservationNames::ResourcePatch);
        // The cast keeps the comparison signed, so a minimum of 0 or less switches this check off.
        if (int(resources.size()) < options.MinResourcePlots)
            throw WorldgenException(id, "has " + std::to_string(resources.size()) + " resource plots, " +
                                            std::to_string(options.MinResourcePlots) + " needed");
        for (const auto& r : resources)
            if (r.Localized.Geometry().Type() != Core::GeometryType::Polygon)
                throw WorldgenException(id, "resource plot " + r.ReservationId + " is not a polygon");
        // An extractor's entrance stands on a road inside its patch: a plot no road crosses takes no extractor.
        for (const auto* f : region.GetReservationsFiltered(World::ReservationNames::ResourcePatch))
            if (!f->Geometry.Intersects(region.Roads()))
                throw WorldgenException(id,
                                        "no road crosses resource plot " + f->Attributes["Name"].get<std::string>());
        // The result is not used, but an exception from reading these plots still counts as a
        // fault of this region.
        region.GetReservationsFilteredAsGeometries(World::ReservationNames::PlaceholderPlot);
        // Names are unique by now, so their number is the number of plots.
        summary.Plots += int(names.size());
    }
    return summary;
}

} // namespace QMX::Worldgen
