/*
 * Builds a complete assets folder by copying everything but the world data from the source tree
 * and writing that part itself as JSON text. The region file is streamed cell by cell, row by row,
 * with borders, padded boxes and city points as WKT and with neighbour lists worked out from the
 * grid position. A second file outlines the whole grid. Both files are assembled from plain string
 * pieces without escaping, so names put into them must need none.
 */
#pragma once
// A copy of the game's assets whose world is a grid of square regions (a jagged edge of 240 points each, about a
// degree across, as large as the committed ones), for how the strategic map grows with its regions.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchgame {

// Writes the points as given, x before y, and doesn't close the ring: callers repeat the first
// point at the end. Nine significant digits keep the small wobble of a border, which the stream's
// default of six would coarsen.
inline std::string PolygonWkt(const std::vector<std::pair<double, double>>& ring)
{
    std::ostringstream out;
    out.precision(9);
    out << "POLYGON ((";
    for (size_t i = 0; i < ring.size(); ++i)
        out << (i ? ", " : "") << ring[i].first << ' ' << ring[i].second;
    out << "))";
    return out.str();
}

/// Writes `into` as the game's assets with a world of `cols` x `rows` regions in place of the committed one.
inline void WriteSyntheticAssets(const std::filesystem::path& into, int cols, int rows)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QMX_SOURCE_DIR) / "assets";
    fs::create_directories(into);
    // Without an overwrite option the copy fails on files that already exist, so `into` has to be
    // a fresh folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "WorldData")
            fs::copy(entry.path(), into / entry.path().filename(), fs::copy_options::recursive);
    fs::create_directories(into / "WorldData");
    constexpr double size = 1.0, lon0 = -10, lat0 = 36;
    // Row by row numbering keeps ids unique: with 40 columns, column 3 of row 2 is 20000 + 80 + 3
    // = 20083.
    const auto id = [cols](int c, int r) { return 20000 + r * cols + c; };
    std::ofstream world(into / "WorldData" / "_world.json");
    world << "{\"Countries\":{\"SY\":{\"Name\":\"SY\",\"Regions\":{";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x0 = lon0 + c * size, y0 = lat0 + r * size;
            std::vector<std::pair<double, double>> ring;
            // Adds 60 points from a up to but not including b, so each corner comes once, from the
            // side that starts there. Sides must be parallel to an axis: the exact comparison of
            // ay and by picks the coordinate to shift.
            const auto side = [&](double ax, double ay, double bx, double by) {
                for (int i = 0; i < 60; ++i) {
                    const double t = i / 60.0, x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
                    // The wobble depends on the place only, so neighbours share their edge.
                    const double w = 0.02 * std::sin(x * 9.1 + y * 13.7);
                    ring.emplace_back(x + (ay == by ? 0 : w), y + (ay == by ? w : 0));
                }
            };
            side(x0, y0, x0 + size, y0);
            side(x0 + size, y0, x0 + size, y0 + size);
            side(x0 + size, y0 + size, x0, y0 + size);
            side(x0, y0 + size, x0, y0);
            // WKT rings end on their first point, which makes 241 entries from the 240 distinct
            // ones.
            ring.push_back(ring.front());
            std::string neighbours;
            // Diagonal cells count too, and cells outside the grid drop out: 8 neighbours inside,
            // 3 in a corner.
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if ((dr || dc) && c + dc >= 0 && c + dc < cols && r + dr >= 0 && r + dr < rows)
                        neighbours += (neighbours.empty() ? "" : ",") + std::to_string(id(c + dc, r + dr));
            // The margin must stay above the wobble of 0.02, or the border could leave its box.
            const double e = 0.05;
            const std::string box = PolygonWkt({{x0 - e, y0 - e},
                                                {x0 + size + e, y0 - e},
                                                {x0 + size + e, y0 + size + e},
                                                {x0 - e, y0 + size + e},
                                                {x0 - e, y0 - e}});
            std::ostringstream city;
            city.precision(9);
            city << "POINT (" << x0 + size / 3 << ' ' << y0 + size / 3 << ")";
            world << (r || c ? "," : "") << '"' << id(c, r) << "\":{\"Id\":" << id(c, r) << ",\"BoundingBoxWKT\":\""
                  << box << "\",\"BorderWKT\":\"" << PolygonWkt(ring) << "\",\"ConnectedRegions\":[" << neighbours
                  << "],\"FolderName\":\"SY-" << id(c, r) << "\",\"BiggestCity\":\"Town " << id(c, r)
                  << "\",\"BiggestCityPositionWKT\":\"" << city.str() << "\"}";
        }
    world << "}}}}";
    // For 40 x 25 regions the outline runs from -10 to 30 and from 36 to 61, without wobble.
    const double x1 = lon0 + cols * size, y1 = lat0 + rows * size;
    std::ofstream(into / "WorldData" / "_world_border.json")
        << "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},\"geometry\":{"
        << "\"type\":\"LineString\",\"coordinates\":[[" << lon0 << ',' << lat0 << "],[" << x1 << ',' << lat0 << "],["
        << x1 << ',' << y1 << "],[" << lon0 << ',' << y1 << "],[" << lon0 << ',' << lat0 << "]]}}]}";
}

} // namespace benchgame
