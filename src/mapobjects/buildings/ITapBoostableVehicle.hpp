#pragma once

/// What a fuel station needs of the region's cars to tap-boost one: where it is, where it heads and how fast, and
/// the boost itself.

#include <functional>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

class ITapBoostableVehicle
{
public:
    virtual ~ITapBoostableVehicle() = default;
    virtual bool IsMoving() const = 0;
    virtual bool IsPlayerVehicle() const = 0;
    virtual bool IsShortBoosted() const = 0;
    virtual bool IsBoostProjectileIncoming() const = 0;
    virtual void SetBoostProjectileIncoming(bool incoming) = 0;
    virtual engine::Vec3 Position() const = 0;
    virtual engine::Vec3 Heading() const = 0;
    /// The current value of the vehicle's speed.
    virtual float Speed() const = 0;
    /// The player's tap boost for that many seconds.
    virtual void ShortSpeedBoost(float durationSeconds) = 0;
};

/// The cars of a region's own vehicle system; planes are the world's and never in it.
using RegionCars = std::function<std::vector<ITapBoostableVehicle*>()>;

/// A region's register of its own cars, on the region's root, where the region's fuel stations find them.
class IRegionCarsSource
{
public:
    virtual ~IRegionCarsSource() = default;
    virtual std::vector<ITapBoostableVehicle*> Cars() const = 0;
};

/// The station's projectile and its sounds; the boost lands whether or not anything is shown.
class IFuelStationPresentation
{
public:
    virtual ~IFuelStationPresentation() = default;
    virtual void SendTapBoostProjectile(engine::SceneObject& station, engine::Vec3 target, float flightTime) = 0;
    virtual void PlayChargingSound() = 0;
    virtual void PlayHitSound() = 0;
};

} // namespace QMX::MapObjects
