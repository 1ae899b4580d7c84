/*
 * Rolls at intervals for a chance to boost one nearby car, then applies the boost after a fixed
 * flight time. A successful roll picks from Candidates and hands the car to TapBoostRoutine, which
 * flags it and records a flight; LandArrivedProjectiles later clears the flag and boosts the car.
 * The flight list alone times the boost, so it works the same without a presentation. Start must
 * run first, since it finds the booster and sets up the interval and the duration tracker.
 */
#include "mapobjects/buildings/FuelStationBuilding.hpp"

#include <algorithm>
#include <cmath>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"

namespace QMX::MapObjects {

namespace {

constexpr Core::ApplicableGameProperty DurationProperty[] = {
    Core::ApplicableGameProperty::FuelStationTapBoostDurationIncrease};

} // namespace

FuelStationBuilding::FuelStationBuilding(const BuildingServices& services, FuelStationServices station)
    : Building(services), station_(std::move(station))
{}

FuelStationBuilding::~FuelStationBuilding() = default;

Core::IRandomnessSource& FuelStationBuilding::Random()
{
    // An injected source takes precedence; the station's own is made on first need and then kept,
    // so its sequence carries on between rolls.
    if (Services().Production.Random) return *Services().Production.Random;
    // Each station its own unseeded source, so stations do not roll alike.
    if (!ownRandom_) ownRandom_ = std::make_unique<Core::DefaultRandomnessSource>();
    return *ownRandom_;
}

void FuelStationBuilding::Start()
{
    Building::Start();
    booster_ = GetComponent<RadialSpeedBooster>();
    // Without a frame clock there is no interval, and Update never rolls by itself.
    if (station_.FrameClock)
        interval_.emplace(*station_.FrameClock, RandomTapBoostDefaultInterval, false,
                          [this] { return Random().NextFloat(); });
    const ProductionServices& production = Services().Production;
    // The tracker needs all three; if one is absent, TapBoostDuration falls back to the base 1.5
    // seconds.
    if (production.Effects && production.Clock && station_.FrameClock) {
        duration_.emplace(*production.Effects, *production.Clock, *station_.FrameClock);
        duration_->Initialize(BaseTapBoostDuration, DurationProperty, Id());
    }
}

void FuelStationBuilding::Update()
{
    Building::Update();
    if (interval_) interval_->Update([this] { TapBoostRandomVehicleInRange(); });
    // A projectile sent by the roll just above is due 1.6 seconds later, so it cannot land in the
    // same update.
    LandArrivedProjectiles();
}

float FuelStationBuilding::TapBoostDuration()
{
    return duration_ ? duration_->RealTimeValue() : BaseTapBoostDuration;
}

std::vector<ITapBoostableVehicle*> FuelStationBuilding::Candidates() const
{
    std::vector<ITapBoostableVehicle*> out;
    if (!station_.Cars || !booster_) return out;
    const engine::Vec3 here = Object().Transform().Position();
    const float range = booster_->Radius();
    for (ITapBoostableVehicle* car : station_.Cars()) {
        // The incoming flag keeps a car from being picked again while a projectile is already on
        // its way to it.
        if (!car || !car->IsMoving() || !car->IsPlayerVehicle() || car->IsShortBoosted() ||
            car->IsBoostProjectileIncoming())
            continue;
        const engine::Vec3 at = car->Position();
        const float dx = at.x - here.x, dy = at.y - here.y, dz = at.z - here.z;
        // The range includes its edge: a car offset by (3, 4, 0) is 5 away and counts for a radius
        // of 5.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= range) out.push_back(car);
    }
    return out;
}

void FuelStationBuilding::TapBoostRandomVehicleInRange()
{
    const ProductionServices& production = Services().Production;
    const float chance =
        production.Effects && production.Clock
            ? ChanceOf(*production.Effects, Core::ApplicableGameProperty::FuelStationRandomTapBoostChance, Id(),
                       production.Clock->RealTime())
            : 0.0f;
    // Drawn before the chance is tested, so each call uses up one number whatever the chance is.
    const float roll = Random().NextFloat();
    // Zero needs its own test: a roll of exactly 0 is not greater than 0 and would pass. With a
    // chance of 0.25, a roll of 0.2 goes on and 0.3 stops.
    if (chance == 0 || roll > chance) return;
    const std::vector<ITapBoostableVehicle*> candidates = Candidates();
    if (candidates.empty()) return;
    // The index is in bounds only because NextInt leaves out its upper limit; the empty list has
    // been ruled out above.
    TapBoostRoutine(*candidates[Random().NextInt(0, static_cast<int32_t>(candidates.size()))]);
}

engine::Vec3 FuelStationBuilding::LeadPoint(const ITapBoostableVehicle& vehicle)
{
    const engine::Vec3 heading = vehicle.Heading();
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y + heading.z * heading.z);
    // A heading of almost no length cannot be normalised; the zero vector makes the result the
    // car's own position, without even the extra 1.
    const engine::Vec3 unit = length < 0.00001f
                                  ? engine::Vec3{0, 0, 0}
                                  : engine::Vec3{heading.x / length, heading.y / length, heading.z / length};
    // At speed 2 this is 2 × 1.6 + 1 = 4.2 units along a straight line; turns are not foreseen.
    const float reach = vehicle.Speed() * static_cast<float>(ProjectileFlightTime) + 1;
    const engine::Vec3 at = vehicle.Position();
    return {at.x + unit.x * reach, at.y + unit.y * reach, at.z + unit.z * reach};
}

void FuelStationBuilding::TapBoostRoutine(ITapBoostableVehicle& vehicle)
{
    vehicle.SetBoostProjectileIncoming(true);
    if (station_.Presentation) {
        station_.Presentation->SendTapBoostProjectile(Object(), LeadPoint(vehicle),
                                                      static_cast<float>(ProjectileFlightTime));
        station_.Presentation->PlayChargingSound();
    }
    const double now = station_.FrameClock ? station_.FrameClock->Time() : 0;
    flights_.push_back({&vehicle, now + ProjectileFlightTime});
}

void FuelStationBuilding::LandArrivedProjectiles()
{
    if (flights_.empty()) return;
    const double now = station_.FrameClock ? station_.FrameClock->Time() : 0;
    std::vector<Flight> landed;
    // Due flights leave the list before any car is called. One sent at 10.0 lands in the first
    // update at 11.6 or later.
    std::erase_if(flights_, [&](const Flight& f) {
        if (f.LandsAt > now) return false;
        landed.push_back(f);
        return true;
    });
    if (landed.empty()) return;
    // A car that left the region's vehicles during the flight is gone: it is only compared, never touched.
    const std::vector<ITapBoostableVehicle*> cars =
        station_.Cars ? station_.Cars() : std::vector<ITapBoostableVehicle*>{};
    for (const Flight& f : landed) {
        if (std::find(cars.begin(), cars.end(), f.Vehicle) == cars.end()) continue;
        f.Vehicle->SetBoostProjectileIncoming(false);
        // The duration is read on landing, so an effect gained during the flight already counts.
        f.Vehicle->ShortSpeedBoost(TapBoostDuration());
        if (station_.Presentation) station_.Presentation->PlayHitSound();
    }
}

} // namespace QMX::MapObjects
