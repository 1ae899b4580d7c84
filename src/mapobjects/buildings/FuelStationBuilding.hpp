#pragma once

/// A fuel station: its booster speeds up every vehicle in range, and every five seconds it may send a projectile
/// that gives one moving car of the player in range a short tap boost.

#include <memory>
#include <optional>
#include <vector>

#include "core/util/CooldownedAction.hpp"
#include "economy/effects/EffectValueTracker.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::MapObjects {

class RadialSpeedBooster;

struct FuelStationServices
{
    /// The engine's frame clock: rolls and flights count its time, not the game's.
    const engine::IFrameClock* FrameClock = nullptr;
    RegionCars Cars;
    IFuelStationPresentation* Presentation = nullptr;
};

class FuelStationBuilding final : public Building
{
public:
    static constexpr float RandomTapBoostDefaultInterval = 5.0f;
    static constexpr float BaseTapBoostDuration = 1.5f;
    static constexpr double ProjectileFlightTime = 1.6;

    FuelStationBuilding(const BuildingServices& services, FuelStationServices station);
    ~FuelStationBuilding() override;

    std::string AnalyticalType() const override { return "fuel_station"; }
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;

    /// One roll: with the chance of the station's effects, one eligible car in range gets a projectile.
    void TapBoostRandomVehicleInRange();
    /// Marks the car and sends the projectile to its lead point; the boost lands after the flight.
    void TapBoostRoutine(ITapBoostableVehicle& vehicle);
    /// Where a car will be when the projectile arrives: ahead of it by speed × flight time + 1.
    static engine::Vec3 LeadPoint(const ITapBoostableVehicle& vehicle);
    float TapBoostDuration();
    std::vector<ITapBoostableVehicle*> Candidates() const;

protected:
    void Start() override;
    void Update() override;

private:
    struct Flight
    {
        ITapBoostableVehicle* Vehicle = nullptr;
        double LandsAt = 0;
    };
    void LandArrivedProjectiles();
    Core::IRandomnessSource& Random();

    FuelStationServices station_;
    std::optional<Core::CooldownedAction> interval_;
    std::unique_ptr<Core::IRandomnessSource> ownRandom_;
    std::optional<Economy::EffectValueTracker> duration_;
    RadialSpeedBooster* booster_ = nullptr;
    std::vector<Flight> flights_;
};

} // namespace QMX::MapObjects
