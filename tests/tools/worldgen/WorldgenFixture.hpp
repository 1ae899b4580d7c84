/*
 * Supplies the regions and cities that the generator and source data tests share, in degrees with
 * longitude first. Tests rely on the ids, shared edges and city positions, so changing a number
 * here can change what they expect.
 */
#pragma once
// A tiny hand-made source world: four square regions in two countries, a far one, and a few cities.

#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "worldgen/SourceData.hpp"

namespace QMX::Worldgen::Testing {

// Gives the four corners counter-clockwise from the south-west without repeating the first one.
inline Core::Geometry Square(double lon0, double lat0, double lon1, double lat1)
{
    return Core::Geometry::MakePolygon(
        std::vector<Core::Coord>{{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}});
}

inline std::vector<SourceRegion> FixtureRegions()
{
    std::vector<SourceRegion> r;
    r.push_back({11, "AA", "AA-W", "West", Square(10, 50, 11, 51)});
    r.push_back({12, "AA", "AA-E", "East", Square(11, 50, 12, 51)});
    // Spans 10 to 12 degrees, so its south edge borders both West and East.
    r.push_back({21, "BB", "BB-N", "North", Square(10, 51, 12, 52)});
    // Touches nothing: no neighbours, and not taken in as one.
    r.push_back({31, "CC", "CC-X", "Far", Square(14, 50, 15, 51)});
    return r;
}

inline std::vector<SourceCity> FixtureCities()
{
    std::vector<SourceCity> c;
    // Ids follow the order of the calls: Westburg is 1000, Weststadt 1001.
    int64_t id = 1000;
    auto add = [&](const char* name, const char* country, int pop, double lon, double lat) {
        c.push_back({id++, name, country, pop, lon, lat});
    };
    add("Westburg", "AA", 300000, 10.5, 50.5);
    add("Weststadt", "AA", 40000, 10.2, 50.85);
    add("Westdorf", "AA", 3000, 10.52, 50.52);
    add("Ostheim", "AA", 150000, 11.5, 50.4);
    add("Ostdorf", "AA", 2000, 11.8, 50.8);
    add("Nordhafen", "BB", 500000, 11.0, 51.6);
    add("Nordweiler", "BB", 8000, 10.3, 51.3);
    add("Nordost", "BB", 60000, 11.7, 51.8);
    add("Fernstadt", "CC", 90000, 14.5, 50.5);
    // Lies in none of the regions, and no region has its country.
    add("Nowhere", "ZZ", 5000, 30, 10);
    return c;
}

} // namespace QMX::Worldgen::Testing
