#pragma once

/// A polyline a vehicle moves along (kilometres of the game plane, up is -z) with a weight per stretch: a weight
/// w lets a vehicle of speed v cover that stretch at v / w.

#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector.hpp"
#include "world/roads/IRouteFinder.hpp"

namespace QMX::Transport {

/// One debug line: the engine has no debug-line renderer yet, so routes hand these to whoever draws them.
struct RouteDebugLine
{
    engine::Vec3 From, To;
    engine::Color Colour;
    /// Seconds the line is meant to stay.
    float Duration = 60;
};

/// The map's view of a route (length and waypoints) with what movement and estimates read of it.
class IRoute : public World::IRoute
{
public:
    virtual engine::Vec3 Start() const = 0;
    virtual engine::Vec3 End() const = 0;
    virtual float AverageRouteWeightCost() const = 0;
    virtual void RecalculateRouteWeights() = 0;
    virtual float GetCostWeightForRouteDistance(float kilometerOnRoute) const = 0;
    virtual float GetAverageWeightCostForRouteSegment(float startKm, float endKm) const = 0;
    virtual engine::Vec3 GetRoutePositionFromProgress(float progress) const = 0;
    virtual engine::Vec3 GetRoutePositionFromCompletedDistance(float completedDistanceKm) const = 0;
    /// Appends the route's debug lines; nothing in the game calls it.
    virtual void DrawPathInEditor(std::vector<RouteDebugLine>& out) const = 0;
};

using RoutePtr = std::shared_ptr<IRoute>;

} // namespace QMX::Transport
