#pragma once
/// The static facts of one region of the world file, in the game plane.

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "world/geodata/WorldStorageModel.hpp"

namespace QMX::World {

class IRegionInformation
{
public:
    virtual ~IRegionInformation() = default;
    virtual int32_t RegionId() const = 0;
    virtual const std::string& Country() const = 0;
    virtual Core::Envelope Bounds() const = 0;
    virtual Core::GeometryView Border() const = 0;
    virtual const std::string& BiggestCity() const = 0;
    virtual Core::Coord BiggestCityPosition() const = 0;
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
    Core::Envelope Bounds() const override { return bounds_; }
    Core::GeometryView Border() const override { return border_; }
    const std::string& BiggestCity() const override { return biggestCity_; }
    Core::Coord BiggestCityPosition() const override { return biggestCityPosition_; }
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
    Core::Geometry border_;
    Core::Envelope bounds_;
    Core::Coord biggestCityPosition_;
    std::vector<int32_t> connectedRegions_;
};

} // namespace QMX::World
