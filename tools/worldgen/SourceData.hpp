#pragma once
/// The public source data: admin-1 region borders (GeoJSON) and cities (GeoNames in a protobuf stream).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Worldgen {

struct SourceRegion
{
    int32_t Id = 0;      // numeric part of the admin-1 code, stable across releases of the data
    std::string Country; // ISO 3166-1 alpha-2
    std::string Code;    // ISO 3166-2, when the source has a usable one
    std::string Name;
    Core::Geometry Geometry; // WGS84, polygon or multi-polygon
};

struct SourceCity
{
    int64_t Id = 0;
    std::string Name;
    std::string Country;
    int32_t Population = 0;
    double Longitude = 0;
    double Latitude = 0;
};

/// Reads a FeatureCollection of admin-1 features; features without a numeric admin-1 code or a polygon are
/// skipped. Throws naming the file when it cannot be read.
std::vector<SourceRegion> ReadAdminRegions(const std::filesystem::path& file);

/// Reads the city stream: length-delimited messages whose coordinates are delta-coded in 1e-5 degrees.
std::vector<SourceCity> ReadCitiesPbf(const std::filesystem::path& file);

/// Writes cities in the same stream form (for test fixtures).
std::string EncodeCitiesPbf(const std::vector<SourceCity>& cities);

} // namespace QMX::Worldgen
