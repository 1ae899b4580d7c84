#pragma once

/// Which way, and how far, from here to there: road routes on the current region's road graph for cars, air
/// routes for planes, and the speed multiplier of fuel-station zones at a point.

#include "economy/effects/EffectTypes.hpp"
#include "transport/routes/IRoute.hpp"
#include "world/roads/IRouteFinder.hpp"

namespace QMX::Transport {

using Economy::DistanceCalculationMode;

/// The map's route finder, with the full routes behind its answers for movement and estimates.
class IRouteFinder : public World::IRouteFinder
{
public:
    /// The route `GetRoute` answers, with its positions and weights. None when no road connects the points.
    /// Throws ArgumentOutOfRangeError ("type") for an unknown mode.
    virtual RoutePtr GetFullRoute(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode) = 0;
    std::shared_ptr<const World::IRoute> GetRoute(engine::Vec3 start, engine::Vec3 end,
                                                  DistanceCalculationMode mode) override
    {
        return GetFullRoute(start, end, mode);
    }
    /// At least 1.
    virtual float GetSpeedForLocation(engine::Vec3 position) = 0;
    /// Whether any place may be faster than 1; without, a route weighs 1 everywhere and asks no place.
    virtual bool HasSpeedZones() const { return true; }
    virtual void DrawRoutesInEditor() = 0;
};

} // namespace QMX::Transport
