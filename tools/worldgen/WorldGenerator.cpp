/*
 * Chooses source regions, shapes them, sorts cities into them, plans roads and plots, and renders
 * the result as text that WriteWorld puts on disk. GenerateWorld first works out what regions
 * share (neighbour lists, city assignment, border crossings) and then builds one region at a time,
 * each with random streams made from the seed and its own id. Shaped regions and planned cities
 * point back into the caller's source vectors, so those must stay unchanged during the run. A
 * region that fails either ends the run or is dropped and taken out of its neighbours' lists.
 */
#include "worldgen/WorldGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "core/geometry/geos/PreparedGeometry.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "world/geodata/GeoNumbers.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/geodata/WorldgenException.hpp"
#include "worldgen/CityPlan.hpp"
#include "worldgen/GeoJsonWriter.hpp"
#include "worldgen/RegionShapes.hpp"
#include "worldgen/ReservationPlanner.hpp"
#include "worldgen/RoadGenerator.hpp"

namespace QMX::Worldgen {
namespace {

using Core::Geometry;
using Core::GeometryView;
using XY = Core::Coord;

// Accepts 1 to 40 ASCII letters, digits, hyphens and underscores, so the code can serve as one
// path component. "DE-BY" passes, while a dot, slash or space makes the caller use the country and
// id instead.
bool SafeFolderName(const std::string& s)
{
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// Mixes the world seed (high 32 bits) and the region id (low 32 bits) into one generator seed. A
// multiplication carries bits only upward, so without the shifts the returned low half would
// depend on the id alone. Seeds 0 and 1 differ just in bit 32, which the first shift does not
// bring down; the multiplication and the second shift carry that difference into the result.
int32_t RegionSeed(int32_t seed, int32_t regionId)
{
    uint64_t x = (uint64_t(uint32_t(seed)) << 32) ^ uint32_t(regionId);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return int32_t(uint32_t(x));
}

/// Interior waypoints where no city stands, so roads reach every part of the region.
std::vector<XY> Waypoints(GeometryView border, const Core::PreparedGeometry& prepared, const std::vector<XY>& existing,
                          Core::DefaultRandomnessSource& rng)
{
    const double area = border.Area();
    // One fifth of the side of a square of equal area, but at least 8 km: 10,000 km2 gives 20 km,
    // and anything up to 1,600 km2 gets the minimum.
    const double spacing = std::max(8.0, std::sqrt(area) / 5);
    const auto env = border.GetEnvelope();
    std::vector<XY> out, all = existing;
    for (double y = env.minY + spacing / 2; y < env.maxY; y += spacing) {
        for (double x = env.minX + spacing / 2; x < env.maxX; x += spacing) {
            // Each grid cell takes two draws before any test, so the jittered grid is the same
            // whatever nodes already exist. Jitter can bring neighbouring points within 0.4
            // spacings of each other, which is why the distance test below is needed.
            XY p{x + rng.NextDouble(-0.3, 0.3) * spacing, y + rng.NextDouble(-0.3, 0.3) * spacing};
            if (!prepared.Contains(p)) continue;
            bool far = true;
            // A point closer than 0.6 spacings to an existing or newly kept node is dropped: at 20
            // km spacing, anything nearer than 12 km.
            for (XY q : all)
                if (std::hypot(p.x - q.x, p.y - q.y) < 0.6 * spacing) far = false;
            if (!far) continue;
            out.push_back(p);
            all.push_back(p);
        }
    }
    if (all.size() < 3) {
        // A tiny region: two points on its surface so it still gets a road.
        const Geometry inner = border.Buffer(-0.1 * std::sqrt(area), 4);
        const GeometryView base = inner.IsEmpty() ? border : GeometryView(inner);
        auto ring = (base.Type() == Core::GeometryType::Polygon ? base : base.Part(0)).ExteriorRing().Coordinates();
        for (double share : {0.25, 0.75}) {
            // The last ring point repeats the first, so it is left out of the share: nine
            // coordinates give indexes 2 and 6. The point halfway to the centroid may still fall
            // outside a bent region, hence the test, and so this step can add fewer than two
            // points.
            XY p = ring[size_t(share * double(ring.size() - 1))];
            XY c = border.Centroid();
            XY q{(p.x + c.x) / 2, (p.y + c.y) / 2};
            if (prepared.Contains(q)) out.push_back(q);
        }
    }
    return out;
}

// Writes one city as a point feature. The area is rounded to a tenth of a km2 and is at least 1:
// 20,000 people give 133 tenths, or 13.3. A negative parent is left out of the file; CheckRegion
// demands that a parent which is present lies below the number of placed cities.
std::string CityFeature(const PlannedCity& c)
{
    nlohmann::ordered_json props;
    props["id"] = c.Source->Id;
    props["name"] = c.Source->Name;
    props["pop"] = c.Source->Population;
    // No area in the source: a town of typical density (1500 people per km2).
    props["area"] = std::max(1.0, std::round(double(c.Source->Population) / 150.0) / 10.0);
    props["rank"] = c.Rank;
    if (c.Parent >= 0) props["parent"] = c.Parent;
    return Feature(props.dump(), R"({"type":"Point","coordinates":)" + PositionText(c.Position) + "}");
}

// The name goes through the JSON library for quoting and escaping, while the distance is appended
// as text with one decimal and left out when the plot has none.
std::string PlotFeature(const Plot& p)
{
    std::string props = "{\"Name\":" + nlohmann::json(p.Name).dump();
    if (p.HqDistanceKm) props += ",\"HqDistanceKm\":" + World::FormatFixed(*p.HqDistanceKm, 1);
    return Feature(props + "}", PolygonGeometry({p.Ring}));
}

} // namespace

GeneratedWorld GenerateWorld(const std::vector<SourceRegion>& sources, const std::vector<SourceCity>& cities,
                             const GeneratorOptions& options)
{
    auto progress = [&](const std::string& s) {
        if (options.Progress) options.Progress(s);
    };
    ShapeOptions shapeOptions;
    shapeOptions.SimplifyKm = options.SimplifyKm;

    // Choose: the countries asked for, then the regions next to them.
    auto inArea = [&](const SourceRegion& s) {
        // The test uses the middle of the bounding box, in degrees and with the limits included,
        // so a region that straddles a limit is in or out as a whole.
        const auto e = s.Geometry.GetEnvelope();
        const double lon = (e.minX + e.maxX) / 2, lat = (e.minY + e.maxY) / 2;
        return lon >= options.MinLongitude && lon <= options.MaxLongitude && lat >= options.MinLatitude &&
               lat <= options.MaxLatitude;
    };
    std::vector<const SourceRegion*> core;
    for (const auto& country : options.Countries)
        for (const auto& s : sources)
            if (s.Country == country && inArea(s)) core.push_back(&s);
    // An asked country with no region in the box is passed over; the run stops here only when none
    // of them has one.
    if (core.empty()) throw std::invalid_argument("None of the asked countries is in the source data");
    std::vector<const SourceRegion*> chosen = core;
    if (options.WithNeighbours) {
        // The list must be sorted for the binary search below. It must also not name core regions,
        // since one added a second time would be caught as a duplicate after the sort.
        auto extra = NeighboursOf(sources, core, shapeOptions);
        for (const auto& s : sources) {
            if (!std::binary_search(extra.begin(), extra.end(), s.Id) || !inArea(s)) continue;
            // Municipalities that some countries list as their first level are too small to play.
            if (Core::Wgs84ToQmxProjection::Apply(s.Geometry).Area() >= options.MinNeighbourAreaKm2)
                chosen.push_back(&s);
        }
    }
    // Countries in the asked order, then the others by code; regions by id.
    auto countryRank = [&](const std::string& c) {
        auto it = std::find(options.Countries.begin(), options.Countries.end(), c);
        // Countries that were not asked for share the rank after the last asked one, so among them
        // the sort goes by country code.
        return it == options.Countries.end() ? options.Countries.size() : size_t(it - options.Countries.begin());
    };
    std::stable_sort(chosen.begin(), chosen.end(), [&](const SourceRegion* a, const SourceRegion* b) {
        auto ra = countryRank(a->Country), rb = countryRank(b->Country);
        if (ra != rb) return ra < rb;
        if (a->Country != b->Country) return a->Country < b->Country;
        return a->Id < b->Id;
    });
    // Two entries of one country with the same id stand side by side after the sort, so comparing
    // neighbours finds them. The id keys the index and the crossings below and has to be unique
    // there.
    for (size_t i = 1; i < chosen.size(); ++i)
        if (chosen[i]->Id == chosen[i - 1]->Id)
            throw World::WorldgenException(chosen[i]->Id, "appears twice in the source");
    progress("Shaping " + std::to_string(chosen.size()) + " regions");

    auto shaped = ShapeRegions(chosen, shapeOptions);
    // Has to run before the crossings and the region loop, which both read the neighbour lists.
    FindNeighbours(shaped, shapeOptions);

    // Cities go to the region whose border holds them, well inside (not on the line itself).
    std::vector<std::vector<PlannedCity>> regionCities(shaped.size());
    {
        std::vector<Geometry> inner;
        std::vector<Core::PreparedGeometry> innerPrepared;
        std::vector<Core::Envelope> envs;
        for (const auto& r : shaped) {
            // The shrunken copy leaves out a strip of 50 m along the border, so a city in that
            // strip joins no region.
            inner.push_back(r.Border.Buffer(-0.05, 2));
            innerPrepared.emplace_back(inner.back());
            envs.push_back(r.Border.GetEnvelope());
        }
        for (const auto& c : cities) {
            if (c.Latitude < -85 || c.Latitude > 85) continue;
            XY p = Core::Wgs84ToQmxProjection::Project(c.Longitude, c.Latitude);
            for (size_t i = 0; i < shaped.size(); ++i) {
                const auto& e = envs[i];
                // A cheap box test first; the exact test runs only for regions whose box holds the
                // point.
                if (p.x < e.minX || p.x > e.maxX || p.y < e.minY || p.y > e.maxY) continue;
                if (innerPrepared[i].Contains(p)) {
                    // The first region that holds the point takes the city, so it is not listed
                    // twice. The entry points into the caller's vector and starts without a
                    // parent.
                    regionCities[i].push_back(PlannedCity{&c, p, "", -1});
                    break;
                }
            }
        }
    }

    // Crossing points on every shared border, the same for both sides.
    std::map<std::pair<int32_t, int32_t>, XY> crossings;
    std::map<int32_t, size_t> indexOf;
    for (size_t i = 0; i < shaped.size(); ++i)
        indexOf[shaped[i].Source->Id] = i;
    // Each pair is computed once, from the side with the smaller id, and stored under (smaller,
    // larger). A pair without a crossing gets no entry, and the region loop then skips it. A
    // listed neighbour with a larger id must be among the shaped regions, or the lookup throws.
    for (const auto& r : shaped)
        for (int32_t n : r.Neighbours)
            if (r.Source->Id < n)
                if (auto p = BorderCrossing(r, shaped[indexOf.at(n)])) crossings[{r.Source->Id, n}] = *p;

    GeneratedWorld world;
    std::set<std::string> folders;
    std::set<int32_t> dropped;
    for (size_t i = 0; i < shaped.size(); ++i) {
        const ShapedRegion& r = shaped[i];
        const int32_t id = r.Source->Id;
        // This stream serves the plots alone. Waypoints and roads get their own below, so a change
        // in how many numbers one step draws does not shift the others.
        Core::DefaultRandomnessSource rng(RegionSeed(options.Seed, id));
        std::string folder =
            SafeFolderName(r.Source->Code) ? r.Source->Code : r.Source->Country + "-" + std::to_string(id);
        // When a folder name is already taken, the later region gets its id as a suffix, so the
        // files of two regions do not mix.
        if (!folders.insert(folder).second) folder += "-" + std::to_string(id);
        folders.insert(folder);

        try {
            auto plan = PlanCities(regionCities[i], r.AreaKm2);
            std::vector<XY> ownCrossings;
            const GeometryView ring = r.Border.ExteriorRing();
            for (int32_t n : r.Neighbours) {
                auto it = crossings.find({std::min(id, n), std::max(id, n)});
                if (it == crossings.end()) continue;
                // Onto this region's own (simplified) line.
                const double at = ring.Project(Geometry::MakePoint(it->second));
                ownCrossings.push_back(ring.Interpolate(at).Centroid());
            }

            RoadNetworkPlan roads;
            // Plans the roads and, when placed cities stay unreached, demotes those and tries
            // again, for four rounds at most. The node list is rebuilt each time because Demote
            // returns a changed plan.
            for (int round = 0; round < 4; ++round) {
                std::vector<XY> nodes;
                std::vector<int64_t> placedIds;
                if (plan.empty()) nodes.push_back(r.Border.Centroid());
                for (const auto& c : plan)
                    if (c.Placed()) {
                        // Placed cities go in first, so node i and placedIds[i] are the same city;
                        // the lookup of unreached nodes further down relies on this.
                        nodes.push_back(c.Position);
                        placedIds.push_back(c.Source->Id);
                    }
                // The centroid of a bent region can lie outside it; a point on its surface then
                // takes its place.
                if (!r.Prepared->Contains(nodes[0])) nodes[0] = r.Border.PointOnSurface().Centroid();
                const size_t cityCount = nodes.size();
                // Towns that are not placed still get a junction, the biggest first, so the roads run through
                // the settled country rather than across it.
                const size_t budget = size_t(std::clamp(r.AreaKm2 / 1200.0, 8.0, 140.0));
                for (const auto& c : plan)
                    if (nodes.size() < budget && c.Rank == "outer" && c.Source->Population >= 2000)
                        nodes.push_back(c.Position);
                // Seeded afresh in each round, so a retry meets the same jittered grid and differs
                // just by the changed plan.
                Core::DefaultRandomnessSource wayRng(RegionSeed(options.Seed ^ 0x5bd1e995, id));
                for (XY w : Waypoints(r.Border, *r.Prepared, nodes, wayRng))
                    nodes.push_back(w);
                Core::DefaultRandomnessSource roadRng(RegionSeed(options.Seed ^ 0x27d4eb2f, id));
                roads = GenerateRoads(r.Border, nodes, ownCrossings, roadRng);
                std::vector<int64_t> demote;
                // Only unreached placed cities lead to a retry; towns and waypoints that no road
                // reaches are ignored. With an empty plan, node 0 is a plain junction and
                // placedIds is empty, so the second bound keeps the index in range.
                for (int u : roads.Unreached)
                    if (size_t(u) < cityCount && size_t(u) < placedIds.size()) demote.push_back(placedIds[u]);
                if (demote.empty()) break;
                plan = Demote(std::move(plan), demote, r.AreaKm2);
            }
            // Goes to the catch block below like the other failures, which decides whether the
            // region may be left out.
            if (roads.Lines.empty()) throw World::WorldgenException(id, "no road fits inside its border");

            auto plots = PlanReservations(id, r.Border, roads, plan, rng);

            // Files.
            auto& files = world.RegionFiles[folder];
            const auto rings = r.Border.Rings();
            files[std::string(World::RegionFileNames::Border)] =
                FeatureCollection({Feature("{}", PolygonGeometry(rings))});
            std::string lines = R"({"type":"MultiLineString","coordinates":[)";
            for (size_t k = 0; k < roads.Lines.size(); ++k)
                lines += (k ? "," : "") + PositionsText(roads.Lines[k]);
            files[std::string(World::RegionFileNames::Roads)] = FeatureCollection({Feature("{}", lines + "]}")});
            std::vector<std::string> cityFeatures;
            for (const auto& c : plan)
                cityFeatures.push_back(CityFeature(c));
            files[std::string(World::RegionFileNames::Cities)] = FeatureCollection(cityFeatures);
            std::vector<std::string> plotFeatures;
            for (const auto& p : plots)
                plotFeatures.push_back(PlotFeature(p));
            files[std::string(World::RegionFileNames::Reservations)] = FeatureCollection(plotFeatures);

            World::RegionStorageModel model;
            model.Id = id;
            const auto env = r.Border.GetEnvelope();
            // The box is written as a closed ring, so its first corner appears again at the end.
            model.BoundingBoxWKT = PolygonWkt({{{env.minX, env.minY},
                                                {env.maxX, env.minY},
                                                {env.maxX, env.maxY},
                                                {env.minX, env.maxY},
                                                {env.minX, env.minY}}});
            model.BorderWKT = PolygonWkt(rings);
            // May still name regions that fail later in the loop; the pass after it takes those
            // out.
            for (int32_t n : r.Neighbours)
                model.ConnectedRegions.push_back(n);
            model.FolderName = folder;
            // The first planned city counts as the biggest. Without cities, the region's own name
            // and the first road node stand in.
            const PlannedCity* main = plan.empty() ? nullptr : &plan.front();
            model.BiggestCity = main ? main->Source->Name : r.Source->Name;
            XY cityAt = main ? main->Position : roads.Nodes.front();
            model.BiggestCityPositionWKT = PointWkt(cityAt);
            world.Model.AddRegion(r.Source->Country, std::move(model));
            progress("Region " + std::to_string(id) + " " + folder + ": " + std::to_string(plan.size()) + " cities, " +
                     std::to_string(roads.Lines.size()) + " roads, " + std::to_string(plots.size()) + " plots");
        } catch (const std::exception& e) {
            // A bordering region of another country that cannot be made is left out; an asked one fails.
            const bool asked = std::find(core.begin(), core.end(), r.Source) != core.end();
            if (asked) {
                // Rethrown as its own type, it keeps the region id it already has; other
                // exceptions get the id added below.
                if (auto* w = dynamic_cast<const World::WorldgenException*>(&e)) throw *w;
                throw World::WorldgenException(id, "generation failed: " + std::string(e.what()));
            }
            progress("Leaving out bordering region: " + std::string(e.what()));
            world.RegionFiles.erase(folder);
            dropped.insert(id);
        }
    }
    // Runs after the loop because a region may fail when its neighbours are already stored. It
    // must come before ToJson, since ValidateWorld rejects a neighbour that is not in the world
    // file.
    for (auto& [key, country] : world.Model.Countries)
        for (auto& [rid, region] : country.Regions)
            std::erase_if(region.ConnectedRegions, [&](int32_t n) { return dropped.count(n) > 0; });

    world.WorldFile = world.Model.ToJson();
    auto outline = WorldOutline(shaped, 2.0);
    world.BorderFile =
        FeatureCollection({Feature("{}", R"({"type":"LineString","coordinates":)" + PositionsText(outline) + "}")});
    return world;
}

void WriteWorld(const GeneratedWorld& world, const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    // A path with a trailing slash has an empty last component and is refused too, so callers
    // strip the slash first.
    if (dir.filename() != World::StoragePaths::AssetFolderKey)
        throw std::invalid_argument("The output folder must be named WorldData: " + dir.string());
    fs::create_directories(dir);
    auto write = [](const fs::path& file, const std::string& text) {
        // Binary mode keeps line ends as generated on every platform. A file that could not be
        // opened also fails the stream test after the write.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("Cannot write " + file.string());
    };
    // Only folders that look like ours (they hold a border layer) are cleaned away.
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_directory()) continue;
        const auto name = entry.path().filename().string();
        // A folder that belongs to this world stays, and the writes below replace its layer files.
        if (!world.RegionFiles.count(name) && fs::exists(entry.path() / World::RegionFileNames::Border))
            fs::remove_all(entry.path());
    }
    write(dir / World::StoragePaths::WorldMetaFileName, world.WorldFile);
    write(dir / World::StoragePaths::BorderFileName, world.BorderFile);
    for (const auto& [folder, files] : world.RegionFiles) {
        fs::create_directories(dir / folder);
        for (const auto& [name, text] : files)
            write(dir / folder / name, text);
    }
}

} // namespace QMX::Worldgen
