/*
 * Turns the loosely typed attributes of one feature into typed city fields, once, in the
 * constructor. Numbers go through a shared conversion that accepts JSON numbers, booleans, null
 * and numeric text, while the rank falls back to Small instead of failing. The accessors
 * afterwards read only the stored values.
 */
#include "world/geodata/CityProps.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "world/geodata/GeoNumbers.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {
namespace {

// The key must be present, though its value may be null. Attributes that are not an object find
// nothing and so fail in the same way.
const nlohmann::json& Required(const nlohmann::json& attributes, std::string_view name)
{
    auto it = attributes.find(std::string(name));
    if (it == attributes.end()) throw std::invalid_argument("Attribute " + std::string(name) + " does not exist!");
    return *it;
}

double ToNumber(const nlohmann::json& v, std::string_view name)
{
    if (v.is_null()) return 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        if (auto d = ParseInvariantDouble(v.get<std::string>())) return *d;
    }
    throw std::invalid_argument("Attribute " + std::string(name) + " is not a number");
}

// JSON integers are checked without passing through double, which keeps large ids exact beyond
// 2^53. Other values are rounded first: 12.5 gives 12 and 13.5 gives 14.
int64_t ToInteger(const nlohmann::json& v, std::string_view name, int64_t min, int64_t max)
{
    if (v.is_number_integer()) {
        // An unsigned value above the int64 range would wrap to a negative number in the get
        // below, so it is compared while still unsigned.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(max))
            throw std::out_of_range("Attribute " + std::string(name) + " is out of range");
        auto i = v.get<int64_t>();
        if (i < min || i > max) throw std::out_of_range("Attribute " + std::string(name) + " is out of range");
        return i;
    }
    // Whole-number conversion rounds half to even.
    double d = std::nearbyint(ToNumber(v, name));
    // double(INT64_MAX) rounds up to 2^63, which no int64 holds: compare against one past the top instead.
    if (!(d >= double(min) && d < double(max) + 1.0))
        throw std::out_of_range("Attribute " + std::string(name) + " is out of range");
    return static_cast<int64_t>(d);
}

} // namespace

double AttributeNumber(const nlohmann::json& attributes, std::string_view name)
{
    return ToNumber(Required(attributes, name), name);
}

CityProps::CityProps(const GeoFeature& feature)
{
    // An id or population outside its integer range raises std::out_of_range. The geometry is
    // checked last, so attribute errors surface first.
    const auto& a = feature.Attributes;
    // Only the rank is read later: the attributes are not kept (copying them cost a region's build dearly).
    const auto rank = a.find(std::string(CityAttributes::CityRank));
    rank_ = RankFromText(rank == a.end() ? nullptr : &*rank);
    id_ = ToInteger(Required(a, CityAttributes::CityId), CityAttributes::CityId, std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max());
    const auto& name = Required(a, CityAttributes::CityName);
    // A name that is present but not text, such as null, leaves the optional empty.
    if (name.is_string()) name_ = name.get<std::string>();
    population_ = static_cast<int32_t>(
        ToInteger(Required(a, CityAttributes::CityPopulation), CityAttributes::CityPopulation, INT32_MIN, INT32_MAX));
    area_ = ToNumber(Required(a, CityAttributes::CityArea), CityAttributes::CityArea);
    if (!feature.Geometry || feature.Geometry.Type() != Core::GeometryType::Point) throw std::bad_cast();
    loc_ = feature.Geometry.Centroid();
}

// The match is exact, including case; a missing, non-text or unknown rank counts as Small.
CityRank CityProps::RankFromText(const nlohmann::json* rank)
{
    if (!rank || !rank->is_string()) return CityRank::Small;
    const auto& text = rank->get_ref<const std::string&>();
    if (text == CityAttributes::CityRankMain) return CityRank::Main;
    if (text == CityAttributes::CityRankBig) return CityRank::Big;
    if (text == CityAttributes::CityRankOuter) return CityRank::Outer;
    return CityRank::Small;
}

// Small and Outer share the default radius of 14.
int32_t CityProps::RadiusOf(CityRank rank)
{
    switch (rank) {
    case CityRank::Main:
        return CityRadiusKm::Main;
    case CityRank::Big:
        return CityRadiusKm::Big;
    default:
        return CityRadiusKm::Other;
    }
}

CityRank CityProps::Rank() const
{
    return rank_;
}

int32_t CityProps::Radius() const
{
    return RadiusOf(Rank());
}

} // namespace QMX::World
