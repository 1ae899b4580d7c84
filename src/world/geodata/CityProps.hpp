#pragma once
/// The attributes of one city feature of a region's cities layer.

#include <cstdint>
#include <optional>
#include <string>

#include "world/geodata/QMXGeoJsonReader.hpp"

namespace QMX::World {

enum class CityRank
{
    Main = 0,
    Big = 1,
    Small = 2,
    Outer = 3,
};

struct CityRadiusKm
{
    static constexpr int Main = 26;
    static constexpr int Big = 18;
    static constexpr int Other = 14;
};

class CityProps
{
public:
    /// Fails with std::invalid_argument when "id", "name", "pop" or "area" is missing, and with
    /// std::bad_cast when the geometry is not a point.
    explicit CityProps(const GeoFeature& feature);

    int64_t Id() const { return id_; }
    Core::Coord Loc() const { return loc_; }
    const std::optional<std::string>& Name() const { return name_; }
    std::optional<int32_t> Population() const { return population_; }
    std::optional<double> Area() const { return area_; }
    CityRank Rank() const;
    int32_t Radius() const;

    static CityRank RankFromText(const nlohmann::json* rank);
    static int32_t RadiusOf(CityRank rank);

private:
    int64_t id_ = 0;
    Core::Coord loc_;
    std::optional<std::string> name_;
    std::optional<int32_t> population_;
    std::optional<double> area_;
    CityRank rank_ = CityRank::Small;
};

/// Reads an attribute as a number the way the geodata expects: null is 0, text is parsed invariantly.
double AttributeNumber(const nlohmann::json& attributes, std::string_view name);

} // namespace QMX::World
