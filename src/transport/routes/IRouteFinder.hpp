#pragma once

/// Which way, and how far, from here to there: road routes on the current region's road graph for cars, air
/// routes for planes, and the speed multiplier of fuel-station zones at a point.

#include "economy/effects/EffectTypes.hpp"
#include "transport/routes/IRoute.hpp"
#include "world/roads/IRouteFinder.hpp"

namespace QMX::Transport {

using Economy::DistanceCalculationMode;

/// Transport's own routes, richer than the world's view of them (`WorldRouteFinder` gives the map that view).
class IRouteFinder
{
public:
    virtual ~IRouteFinder() = default;
    /// None when no road connects the points. Throws ArgumentOutOfRangeError ("type") for an unknown mode.
    virtual RoutePtr GetRoute(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode) = 0;
    /// At least 1.
    virtual float GetSpeedForLocation(engine::Vec3 position) = 0;
    virtual void DrawRoutesInEditor() = 0;
    /// Forgets routes cached over a road graph that changed.
    virtual void ClearSegmentCache() = 0;
};

/// The transport's route finder as the map asks it: one set of routes and one cache for both.
class WorldRouteFinder final : public World::IRouteFinder
{
public:
    explicit WorldRouteFinder(IRouteFinder& routes) : routes_(routes) {}
    std::shared_ptr<const World::IRoute> GetRoute(engine::Vec3 start, engine::Vec3 end,
                                                  DistanceCalculationMode mode) override
    {
        return routes_.GetRoute(start, end, mode);
    }
    void ClearSegmentCache() override { routes_.ClearSegmentCache(); }

private:
    IRouteFinder& routes_;
};

} // namespace QMX::Transport
