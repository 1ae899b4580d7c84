/*
 * Builds a region's facts from the storage model, parsing its WKT and projecting it from WGS84
 * into the game plane. Equality and hashing then work on those projected values, and the hash
 * helpers avoid anything that could differ between runs.
 */
#include "world/atlas/RegionInformation.hpp"

#include <bit>
#include <functional>
#include <typeinfo>

#include "core/geometry/Wgs84ToQmxProjection.hpp"

namespace QMX::World {
namespace {

// The type is checked before projecting, so a wrong kind of geometry fails without further work.
Core::Geometry ReadProjected(const std::string& wkt, Core::GeometryType expectedType)
{
    auto g = Core::Geometry::ReadWkt(wkt);
    if (g.Type() != expectedType) throw std::bad_cast();
    Core::GeoExtensions::ReprojectWgs84IntoQmx(g);
    return g;
}

int32_t HashString(const std::string& s)
{
    // FNV-1a: stable across runs, unlike std::hash.
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return static_cast<int32_t>(h);
}

int32_t HashDouble(double d)
{
    if (d == 0) d = 0; // -0 and 0 compare equal, so they hash equal
    uint64_t bits = std::bit_cast<uint64_t>(d);
    return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

// Multiplies as unsigned because signed overflow is undefined. Mix(1, 2) gives 397 ^ 2 = 399.
int32_t Mix(int32_t h, int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(h) * 397u) ^ v;
}

} // namespace

// bounds_ is computed from border_, which works only while border_ is declared before it in the
// class.
RegionInformation::RegionInformation(const RegionStorageModel& model)
    : regionId_(model.Id), country_(model.Country), biggestCity_(model.BiggestCity),
      border_(ReadProjected(model.BorderWKT, Core::GeometryType::Polygon)), bounds_(border_.GetEnvelope()),
      connectedRegions_(model.ConnectedRegions)
{
    auto city = ReadProjected(model.BiggestCityPositionWKT, Core::GeometryType::Point);
    biggestCityPosition_ = city.Centroid();
}

// Borders may differ by up to 1.0 per coordinate, but the bounds must match exactly. City position
// and connected regions take no part.
bool RegionInformation::Equals(const IRegionInformation* other) const
{
    if (!other) return false;
    if (other == this) return true;
    return regionId_ == other->RegionId() && country_ == other->Country() && biggestCity_ == other->BiggestCity() &&
           bounds_ == other->Bounds() && border_.EqualsExact(other->Border(), 1.0);
}

// The border is left out because borders equal within the tolerance could still hash differently.
int32_t RegionInformation::GetHashCode() const
{
    int32_t h = regionId_;
    h = Mix(h, HashString(country_));
    h = Mix(h, HashString(biggestCity_));
    int32_t b = HashDouble(bounds_.minX);
    b = Mix(b, HashDouble(bounds_.minY));
    b = Mix(b, HashDouble(bounds_.maxX));
    b = Mix(b, HashDouble(bounds_.maxY));
    return Mix(h, b);
}

std::string RegionInformation::ToString() const
{
    return "Region " + std::to_string(regionId_) + " with " + biggestCity_;
}

} // namespace QMX::World
