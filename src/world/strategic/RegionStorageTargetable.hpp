#pragma once
/// A strategic region's storage as one end of a plane mission: planes pick from the region storage and drop
/// into it at the region's biggest city. A region being opened takes what it needs from there.

#include <string>
#include <vector>

#include "mapobjects/components/Targetable.hpp"

namespace QMX::World {

class StrategicRegionTargetable;

class RegionStorageTargetable final : public MapObjects::Targetable
{
public:
    /// Stands for the region of `region`: its id, entrance and storage.
    void Attach(StrategicRegionTargetable& region);
    StrategicRegionTargetable* Region() const { return region_; }

    /// What the region's storage offers (push) or what it takes (pull), as the region decides.
    std::vector<MapObjects::ProductTransfer> GetMovedProducts(MapObjects::MissionDirection direction) const override;
    /// Starts the plane transfer from this region.
    void StartTargetSelection(MapObjects::MissionDirection direction) override;
    std::string AnalyticalType() const override;

private:
    StrategicRegionTargetable* region_ = nullptr;
};

} // namespace QMX::World
