#pragma once
/// Whatever holds a region's current road network (the region); finders ask it at every call.

namespace QMX::World {

class RoadNetwork;

class IRoadNetworkOwner
{
public:
    virtual ~IRoadNetworkOwner() = default;
    /// Null while the region has no road network.
    virtual const RoadNetwork* GetRoadNetwork() const = 0;
};

} // namespace QMX::World
