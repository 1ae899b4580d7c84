#pragma once
/// The static facts of one region of the world file, in the game plane.

#include <cstdint>
#include <string>
#include <vector>

#include "world/geodata/Geos.hpp"
#include "world/geodata/WorldStorageModel.hpp"

namespace QMX::World {

class IRegionInformation
{
public:
    virtual ~IRegionInformation() = default;
    virtual int32_t RegionId() const = 0;
    virtual const std::string& Country() const = 0;
    virtual Geos::Envelope Bounds() const = 0;
    virtual const GEOSGeometry* Border() const = 0;
    virtual const std::string& BiggestCity() const = 0;
    virtual Geos::XY BiggestCityPosition() const = 0;
    virtual const std::string& RegionName() const = 0;
    virtual const std::vector<int32_t>& ConnectedRegions() const = 0;
    virtual bool Equals(const IRegionInformation* other) const = 0;
    virtual int32_t GetHashCode() const = 0;
    virtual std::string ToString() const = 0;
};

class RegionInformation final : public IRegionInformation
{
public:
    /// Fails with std::bad_cast when the border is not a polygon or the city position not a point.
    explicit RegionInformation(const RegionStorageModel& model);

    int32_t RegionId() const override { return regionId_; }
    const std::string& Country() const override { return country_; }
    Geos::Envelope Bounds() const override { return bounds_; }
    const GEOSGeometry* Border() const override { return border_.get(); }
    const std::string& BiggestCity() const override { return biggestCity_; }
    Geos::XY BiggestCityPosition() const override { return biggestCityPosition_; }
    const std::string& RegionName() const override { return biggestCity_; }
    const std::vector<int32_t>& ConnectedRegions() const override { return connectedRegions_; }
    bool Equals(const IRegionInformation* other) const override;
    /// Over RegionId, Country, BiggestCity and Bounds: values that compare equal hash equal.
    int32_t GetHashCode() const override;
    std::string ToString() const override;

private:
    int32_t regionId_;
    std::string country_;
    std::string biggestCity_;
    Geos::GeomPtr border_;
    Geos::Envelope bounds_;
    Geos::XY biggestCityPosition_;
    std::vector<int32_t> connectedRegions_;
};

/// Same structure, each coordinate within `tolerance` of its counterpart.
bool EqualsExact(const GEOSGeometry* a, const GEOSGeometry* b, double tolerance);

} // namespace QMX::World
