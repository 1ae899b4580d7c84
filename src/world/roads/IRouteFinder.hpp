#pragma once
/// The route finder as the map sees it: the way between two points by road or by air, and forgetting routes
/// cached over a road graph that changed.

#include <memory>
#include <vector>

#include "economy/effects/EffectTypes.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::World {

using Economy::DistanceCalculationMode;

/// One built route between two points.
class IRoute
{
public:
    virtual ~IRoute() = default;
    /// The route's length in kilometres.
    virtual float RouteDistanceKm() const = 0;
    /// From the start point to the end point.
    virtual const std::vector<engine::Vec3>& Waypoints() const = 0;
};

class IRouteFinder
{
public:
    virtual ~IRouteFinder() = default;
    /// None when no road connects the points; a mode outside the enumeration throws on "type".
    virtual std::shared_ptr<const IRoute> GetRoute(engine::Vec3 start, engine::Vec3 end,
                                                   DistanceCalculationMode mode) = 0;
    virtual void ClearSegmentCache() = 0;
};

} // namespace QMX::World
