// quorblen-climatemap: writes the world climate map the ground decoration samples (red: yearly mean
// temperature, green: yearly precipitation, blue: land), from Natural Earth's land outline and a small model
// of Europe's climate: temperature by latitude and height, precipitation by latitude, distance from the sea
// and height. Heights come from the crest lines of the main mountain ranges, listed below.
//
//   quorblen-climatemap --land <land-50m.json> --out <ClimateMap.png> [--size N]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "engine/render/Png.hpp"
#include "world/decor/ClimateSystem.hpp"

namespace {

using QMX::World::ClimateConverter;
using QMX::World::ClimateSystem;

// Degrees, longitude first. The crest lists rely on this order in their braces.
struct LonLat
{
    double lon = 0, lat = 0;
};
using Ring = std::vector<LonLat>;

/// The land polygons' rings of a TopoJSON topology (quantised, delta-encoded arcs).
std::vector<Ring> ReadLand(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Parsing is told not to throw and returns a discarded value for bad JSON, so that and a wrong
    // type lead to the same message with the path in it.
    const nlohmann::json topo = nlohmann::json::parse(in, nullptr, false);
    if (topo.is_discarded() || topo.value("type", "") != "Topology")
        throw std::runtime_error(path + ": not a TopoJSON topology");
    // A missing transform makes at() throw, so a topology that is not quantised is refused and not
    // read with wrong coordinates.
    const auto& scale = topo.at("transform").at("scale");
    const auto& translate = topo.at("transform").at("translate");
    std::vector<std::vector<LonLat>> arcs;
    for (const auto& arc : topo.at("arcs")) {
        std::vector<LonLat> points;
        // The first point of an arc is absolute and each later one a difference: (10, 20), (3, -1)
        // means 10, 20 and then 13, 19. The sums stay in whole quantised units and are scaled and
        // shifted only for output, so rounding errors don't build up along the arc.
        double x = 0, y = 0;
        for (const auto& p : arc) {
            x += p.at(0).get<double>();
            y += p.at(1).get<double>();
            points.push_back({x * scale.at(0).get<double>() + translate.at(0).get<double>(),
                              y * scale.at(1).get<double>() + translate.at(1).get<double>()});
        }
        arcs.push_back(std::move(points));
    }
    auto ringOf = [&](const nlohmann::json& indices) {
        Ring ring;
        for (const auto& i : indices) {
            const int index = i.get<int>();
            // A negative index means the arc is walked backwards, with ~index as its number: -1 is
            // arc 0 and -3 is arc 2. The arc is copied because other rings may use it in its
            // stored direction.
            std::vector<LonLat> arc = arcs.at(index >= 0 ? index : ~index);
            if (index < 0) std::reverse(arc.begin(), arc.end());
            // Arcs share their end points; drop the repeated first point of each later arc.
            ring.insert(ring.end(), arc.begin() + (ring.empty() ? 0 : 1), arc.end());
        }
        return ring;
    };
    // Outlines and holes go into one flat list without a mark. The even-odd fill in main tells
    // them apart, so their order and winding don't matter. Geometries of other types are skipped.
    std::vector<Ring> rings;
    for (const auto& g : topo.at("objects").at("land").at("geometries")) {
        const std::string type = g.value("type", "");
        if (type == "Polygon")
            for (const auto& r : g.at("arcs"))
                rings.push_back(ringOf(r));
        else if (type == "MultiPolygon")
            for (const auto& polygon : g.at("arcs"))
                for (const auto& r : polygon)
                    rings.push_back(ringOf(r));
    }
    return rings;
}

// At HalfWidthKm from the crest the ground still has about 37 percent of the crest's height,
// because the fall is exp(-q * q) with q = 1 there. Crest needs two points or more: distances are
// measured to its segments, and a single point would add no height.
struct Range
{
    const char* Name;
    double CrestMetres, HalfWidthKm;
    std::vector<LonLat> Crest;
};

// Crest lines of Europe's main ranges (longitude, latitude), their typical crest height and how fast the
// ground falls away from them.
const std::vector<Range>& Ranges()
{
    // Built on the first call and shared from then on, since the list is walked for each land
    // texel. Ranges may overlap or share end points, as the first two do, because the highest one
    // wins.
    static const std::vector<Range> ranges = {
        {"Western Alps", 2800, 55, {{5.9, 45.1}, {6.9, 45.8}, {7.9, 45.95}, {8.6, 46.55}, {9.8, 46.5}}},
        {"Maritime Alps", 2200, 40, {{5.9, 45.1}, {6.9, 44.2}, {7.5, 44.1}}},
        {"Eastern Alps",
         2600,
         55,
         {{9.8, 46.5}, {10.5, 46.85}, {11.5, 47.0}, {12.7, 47.1}, {13.6, 47.2}, {14.6, 47.4}, {15.8, 47.7}}},
        {"Bernese Alps", 3000, 25, {{7.0, 46.35}, {7.96, 46.54}, {8.4, 46.65}}},
        {"Southern Limestone Alps", 2300, 35, {{10.5, 46.2}, {12.0, 46.45}, {13.6, 46.4}}},
        {"Northern Limestone Alps", 1900, 30, {{9.9, 47.3}, {11.4, 47.45}, {13.0, 47.55}, {15.0, 47.7}}},
        {"Jura", 1300, 25, {{5.8, 46.3}, {6.8, 46.9}, {7.6, 47.3}}},
        {"Black Forest", 1200, 25, {{7.8, 47.7}, {8.2, 48.5}, {8.4, 48.9}}},
        {"Vosges", 1100, 20, {{6.9, 47.8}, {7.2, 48.4}, {7.3, 48.8}}},
        {"Swabian Jura", 800, 20, {{8.7, 48.1}, {9.5, 48.5}, {10.4, 48.8}}},
        {"Bohemian Forest", 1200, 30, {{12.0, 50.0}, {12.9, 49.2}, {13.8, 48.7}}},
        {"Ore Mountains", 1000, 20, {{12.2, 50.3}, {13.5, 50.6}, {14.3, 50.8}}},
        {"Sudetes", 1300, 25, {{15.0, 50.8}, {15.8, 50.7}, {16.8, 50.2}}},
        {"Harz", 900, 15, {{10.3, 51.8}, {11.0, 51.65}}},
        {"Thuringian Forest", 850, 15, {{10.2, 50.8}, {11.3, 50.4}}},
        {"Rhenish Massif", 650, 30, {{7.0, 49.8}, {8.3, 50.2}, {8.5, 51.2}}},
        {"Ardennes and Eifel", 600, 30, {{5.5, 50.0}, {6.8, 50.3}}},
        {"Carpathians",
         1800,
         50,
         {{17.5, 48.6},
          {19.0, 49.2},
          {20.2, 49.2},
          {22.5, 49.0},
          {24.5, 48.0},
          {25.5, 46.5},
          {25.5, 45.5},
          {23.0, 45.4},
          {22.0, 45.0}}},
        {"Tatra", 2400, 20, {{19.6, 49.2}, {20.3, 49.2}}},
        {"Apennines", 1600, 40, {{8.5, 44.4}, {11.0, 44.1}, {13.5, 42.3}, {15.5, 40.5}, {16.2, 39.0}}},
        {"Dinaric Alps", 1500, 50, {{14.5, 45.6}, {16.5, 44.0}, {18.5, 43.0}, {20.0, 42.0}}},
        {"Pyrenees", 2500, 40, {{-1.6, 43.2}, {0.5, 42.7}, {2.8, 42.5}}},
        {"Massif Central", 1200, 60, {{2.8, 45.2}, {3.5, 44.8}}},
        {"Scandinavian Mountains",
         1500,
         80,
         {{6.0, 59.0}, {8.0, 61.5}, {11.0, 63.0}, {14.0, 66.0}, {17.0, 68.0}, {20.0, 69.5}}},
    };
    return ranges;
}

double KmBetween(LonLat a, LonLat b)
{
    // Treats the ground as flat, with longitude shortened at the mean latitude: one degree is
    // about 111 km north to south, but only about 56 km east to west at 60 degrees. Longitudes are
    // not wrapped at 180 degrees.
    constexpr double EarthKm = 6371.0, Rad = std::numbers::pi / 180;
    const double x = (b.lon - a.lon) * Rad * std::cos((a.lat + b.lat) / 2 * Rad);
    const double y = (b.lat - a.lat) * Rad;
    return EarthKm * std::hypot(x, y);
}

double KmToSegment(LonLat p, LonLat a, LonLat b)
{
    // Flat enough over a range's segment: work in local kilometres around p.
    const double c = std::cos(p.lat * std::numbers::pi / 180);
    // p is the origin here. Both axes are in degrees of latitude, with longitude multiplied by c
    // so that lengths compare; dividing by c at the end turns the result back. p must not be at a
    // pole, where c is practically zero.
    const double ax = (a.lon - p.lon) * c, ay = a.lat - p.lat, bx = (b.lon - p.lon) * c, by = b.lat - p.lat;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, clamped so that it never leaves the
    // ends. From (-1, 1) to (3, 1) it is 4 / 16 = 0.25, which gives (0, 1). A segment of zero
    // length uses its first point.
    const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0;
    return KmBetween(p, {p.lon + (ax + t * dx) / c, p.lat + ay + t * dy});
}

double HeightMetres(LonLat p)
{
    double height = 150; // lowland
    for (const Range& r : Ranges()) {
        double nearest = 1e9;
        for (size_t i = 0; i + 1 < r.Crest.size(); ++i)
            nearest = std::min(nearest, KmToSegment(p, r.Crest[i], r.Crest[i + 1]));
        const double q = nearest / r.HalfWidthKm;
        // The maximum and not the sum, or places where ranges meet would tower above either crest.
        // For the Western Alps, 55 km away gives about 1030 m, while 110 km gives about 51 m,
        // which loses to the lowland's 150.
        height = std::max(height, r.CrestMetres * std::exp(-q * q));
    }
    return height;
}

/// Piecewise-linear in |latitude|.
double Table(double absLat, const std::vector<std::pair<double, double>>& table)
{
    // The table must not be empty and must be sorted by latitude. Values outside it take the
    // nearest end's value, with no extrapolation.
    if (absLat <= table.front().first) return table.front().second;
    for (size_t i = 1; i < table.size(); ++i)
        if (absLat <= table[i].first) {
            const auto [x0, y0] = table[i - 1];
            const auto [x1, y1] = table[i];
            // At 47 degrees the temperature lies between 12 at 45 and 10 at 50: 12 - 2 * 2 / 5 =
            // 11.2.
            return y0 + (y1 - y0) * (absLat - x0) / (x1 - x0);
        }
    return table.back().second;
}

// Yearly mean temperature at sea level along Europe's coasts, warmed by the Atlantic.
const std::vector<std::pair<double, double>> SeaLevelTemperature = {
    {0, 27}, {20, 25}, {30, 20}, {40, 15}, {45, 12}, {50, 10}, {55, 8}, {60, 5}, {70, -2}, {80, -12}, {90, -25}};
// Yearly precipitation by latitude: the wet tropics, the dry subtropics, the wet westerlies.
const std::vector<std::pair<double, double>> LatitudePrecipitation = {{0, 2000}, {10, 1500}, {20, 600},  {30, 400},
                                                                      {40, 800}, {45, 1000}, {50, 1100}, {55, 950},
                                                                      {60, 750}, {70, 450},  {80, 200},  {90, 100}};

} // namespace

// Works in passes over one square grid: read and project the rings, fill the land, measure the
// distance to the sea, then turn each texel into three bytes. The distance pass needs the finished
// land mask, and the colours need both. Returns 2 for bad arguments, 1 when the work fails and 0
// on success.
int main(int argc, char** argv)
{
    std::string landPath, outPath;
    int size = 2048;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves the loop's own i forward, so the value is not read again as an option. An option
        // at the very end has no value and throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        // Catches what std::stoi throws as well, so a size that is no number ends as a bad
        // argument too.
        try {
            if (arg == "--land")
                landPath = value();
            else if (arg == "--out")
                outPath = value();
            else if (arg == "--size")
                size = std::stoi(value());
            else
                throw std::invalid_argument("unknown argument " + arg);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorblen-climatemap: %s\n", e.what());
            return 2;
        }
    }
    if (landPath.empty() || outPath.empty() || size < 16 || size > 8192) {
        std::fprintf(stderr, "usage: quorblen-climatemap --land <land-50m.json> --out <file.png> [--size 16..8192]\n");
        return 2;
    }
    try {
        const std::vector<Ring> rings = ReadLand(landPath);
        // The extent comes from the climate system and is not repeated here, so the map written
        // and that system's idea of it stay the same size.
        const double half = ClimateSystem::MapHalfExtentKm;
        const double texelKm = 2 * half / size;
        auto rowY = [&](int row) { return -half + (row + 0.5) * texelKm; }; // row 0 at the bottom
        // The half puts the sample in the middle of the texel. The fill below inverts this
        // formula, so the two have to change together.
        auto colX = [&](int col) { return -half + (col + 0.5) * texelKm; };

        // Land by scanline: rings in game-plane kilometres, even-odd crossings per row.
        // A ring that crosses the antimeridian jumps by 360 degrees: unwrap it, and draw it once more a world to
        // either side so that both halves land on the map.
        std::vector<std::vector<QMX::Core::Coord>> projected;
        const double worldKm = 2 * QMX::Core::Wgs84ToQmxProjection::HalfWorldWidth;
        for (const Ring& ring : rings) {
            std::vector<QMX::Core::Coord> out;
            double shift = 0;
            for (size_t i = 0; i < ring.size(); ++i) {
                // The raw longitudes are compared and the shift is added afterwards. From 179 to
                // -179 the step is -358, so the shift grows by 360 and the point becomes 181;
                // crossing back takes the 360 away again.
                if (i > 0 && ring[i].lon - ring[i - 1].lon > 180) shift -= 360;
                if (i > 0 && ring[i].lon - ring[i - 1].lon < -180) shift += 360;
                // Latitudes are held within 85 degrees, since the plane stretches without limit
                // towards the poles.
                out.push_back(QMX::Core::Wgs84ToQmxProjection::Project(ring[i].lon + shift,
                                                                       std::clamp(ring[i].lat, -85.0, 85.0)));
            }
            // The fill looks at pairs of neighbouring points, so an open ring would miss an edge
            // and leave a row with an odd number of crossings. A ring that ends a full turn away
            // from its start after unwrapping gets its closing edge here too.
            if (!out.empty() && out.front() != out.back()) out.push_back(out.front());
            for (const double offset : {-worldKm, 0.0, worldKm}) {
                auto copy = out;
                for (auto& c : copy)
                    c.x += offset;
                projected.push_back(std::move(copy));
            }
        }
        // Row by row from the bottom of the map, 1 for land and 0 for sea.
        std::vector<uint8_t> land(static_cast<size_t>(size) * size, 0);
        std::vector<double> crossings;
        for (int row = 0; row < size; ++row) {
            const double y = rowY(row);
            crossings.clear();
            for (const auto& ring : projected)
                for (size_t i = 0; i + 1 < ring.size(); ++i) {
                    const auto a = ring[i], b = ring[i + 1];
                    // An edge counts when exactly one of its ends lies above the row. A corner
                    // exactly on the row is then not counted twice where the outline passes
                    // through it, and a level edge never counts, so the division cannot be by
                    // zero.
                    if ((a.y > y) != (b.y > y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings enter and leave land by turns. With 10, 20, 30 and 40 the land is
            // 10 to 20 and 30 to 40, and the hole between stays sea.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Takes the columns whose middle lies inside the span. From 2.3 to 5.4 texels this
                // gives ceil(1.8) = 2 to floor(4.9) = 4. A span that holds no middle has from
                // above to and fills nothing; the limits cut off what the shifted copies put
                // outside the map.
                const int from = std::max(0, static_cast<int>(std::ceil((crossings[i] + half) / texelKm - 0.5)));
                const int to =
                    std::min(size - 1, static_cast<int>(std::floor((crossings[i + 1] + half) / texelKm - 0.5)));
                for (int col = from; col <= to; ++col)
                    land[static_cast<size_t>(row) * size + col] = 1;
            }
        }

        // Distance from the sea in texels (chamfer 3-4), turned into kilometres on the ground per row.
        constexpr int Far = 1 << 28;
        // Far is larger than any distance on the largest grid, yet leaves room to add 4 without
        // overflow. Land keeps it only if the map has no sea at all.
        std::vector<int> dist(land.size());
        for (size_t i = 0; i < land.size(); ++i)
            dist[i] = land[i] ? Far : 0;
        auto at = [&](int r, int c) -> int& { return dist[static_cast<size_t>(r) * size + c]; };
        // Sea starts at 0, and each land texel takes the cheapest way through neighbours this pass
        // has already visited: left and the row below. A straight step costs 3 and a diagonal one
        // 4, so two straight and one diagonal make 10 / 3 = 3.33 texels, against a true 3.41.
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c) {
                int& d = at(r, c);
                if (c > 0) d = std::min(d, at(r, c - 1) + 3);
                if (r > 0) d = std::min(d, at(r - 1, c) + 3);
                if (r > 0 && c > 0) d = std::min(d, at(r - 1, c - 1) + 4);
                if (r > 0 && c + 1 < size) d = std::min(d, at(r - 1, c + 1) + 4);
            }
        // The same from the opposite corner, for sea that lies to the right or above. It must run
        // after the first pass and in reverse order, because it improves on those results. The
        // map's edge does not count as sea.
        for (int r = size - 1; r >= 0; --r)
            for (int c = size - 1; c >= 0; --c) {
                int& d = at(r, c);
                if (c + 1 < size) d = std::min(d, at(r, c + 1) + 3);
                if (r + 1 < size) d = std::min(d, at(r + 1, c) + 3);
                if (r + 1 < size && c + 1 < size) d = std::min(d, at(r + 1, c + 1) + 4);
                if (r + 1 < size && c > 0) d = std::min(d, at(r + 1, c - 1) + 4);
            }

        const ClimateConverter& units = ClimateConverter::Default;
        // Maps min to 0 and max to 255 and clamps what lies outside; halfway is 127.5 and rounds
        // to 128. The limits are long because std::lround returns long and std::clamp needs one
        // type.
        auto toByte = [](double v, double min, double max) {
            return static_cast<uint8_t>(std::clamp(std::lround((v - min) / (max - min) * 255), 0L, 255L));
        };
        std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
        for (int row = 0; row < size; ++row) {
            // Latitude depends on y alone, so x = 0 serves the whole row and the table lookups are
            // made once per row.
            const auto geo = QMX::Core::InverseWgs84ToQmxProjection::Unproject(0, rowY(row));
            const double absLat = std::abs(geo.y);
            // The plane is stretched by 1 / cos(latitude), so a texel at 60 degrees covers only
            // half its plane width on the ground.
            const double groundTexelKm = texelKm * std::cos(geo.y * std::numbers::pi / 180);
            const double seaLevelT = Table(absLat, SeaLevelTemperature);
            const double latitudeP = Table(absLat, LatitudePrecipitation);
            // PNG rows run from the top; the map's row 0 is its bottom edge.
            uint8_t* out = rgb.data() + static_cast<size_t>(size - 1 - row) * size * 3;
            for (int col = 0; col < size; ++col) {
                const bool isLand = land[static_cast<size_t>(row) * size + col] != 0;
                // Undoes the factor 3 of a straight step. The row's own scale is used for the
                // whole way to the sea, even where that way runs through other rows.
                const double seaKm = at(row, col) / 3.0 * groundTexelKm;
                double t = seaLevelT, p = latitudeP;
                // Sea texels keep the plain values for their latitude, and height is worked out
                // only for land, where it is needed.
                if (isLand) {
                    const auto lonLat = QMX::Core::InverseWgs84ToQmxProjection::Unproject(colX(col), rowY(row));
                    const double height = HeightMetres({lonLat.x, lonLat.y});
                    // Inland the winters are colder and the air drier; rain falls where the air is lifted.
                    // Continental cooling is a thing of the middle and high latitudes.
                    const double continental = std::clamp((absLat - 20) / 30, 0.0, 1.0);
                    // At 50 degrees, 1000 m up and 500 km inland, this takes off 6.5 for height
                    // and 2 for the distance, turning 10 into 1.5. The 3000 km cap limits the
                    // inland part to 12 degrees, and up to 20 degrees of latitude there is none.
                    t -= 6.5 * height / 1000 + continental * 4 * std::min(seaKm, 3000.0) / 1000;
                    // The factor falls from 1.1 at the coast towards 0.55 far inland and is about
                    // 0.75 at 700 km. Height adds only above the lowland's 150 m: at 1000 m it is
                    // 1.2 * 850 = 1020.
                    p = p * (0.55 + 0.55 * std::exp(-seaKm / 700)) + 1.2 * std::max(0.0, height - 150);
                }
                out[col * 3 + 0] = toByte(t, units.MinTemperature(), units.MaxTemperature());
                out[col * 3 + 1] = toByte(p, units.MinPrecipitation(), units.MaxPrecipitation());
                out[col * 3 + 2] = isLand ? 255 : 0;
            }
        }
        // The output is first touched here, so a failure in reading or computing leaves an
        // existing map as it was.
        engine::WritePng(outPath, size, size, engine::PngChannels::Rgb, rgb);
        // The size printed is the one on the plane; on the ground it holds at the equator and
        // shrinks towards the poles.
        std::printf("quorblen-climatemap: %s (%d x %d, %.1f km a texel)\n", outPath.c_str(), size, size, texelKm);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorblen-climatemap: %s\n", e.what());
        return 1;
    }
}
