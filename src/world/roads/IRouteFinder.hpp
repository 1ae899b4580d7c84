#pragma once
/// What the road network needs of the route finder: to forget routes cached over a graph that changed.

namespace QMX::World {

class IRouteFinder
{
public:
    virtual ~IRouteFinder() = default;
    virtual void ClearSegmentCache() = 0;
};

} // namespace QMX::World
