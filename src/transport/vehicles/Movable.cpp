/*
 * Moves a vehicle along a route from the route finder, one time step at a time, and answers travel
 * estimates from the same finder. Move or SeekPath stores a route with its progress,
 * UpdateTimeStep turns speed into distance on it and places the scene object there, and arrival
 * clears the route. Initialize must come first, since it sets the base speed and builds the effect
 * tracker. Update runs apart from the time steps and only ends tap boosts. The car and plane
 * classes supply the movement mode, the time dilation and the properties that change speed.
 */
#include "transport/vehicles/Movable.hpp"

#include <cmath>
#include <limits>

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/effects/IGameValue.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace QMX::Transport {

namespace {

constexpr Core::ApplicableGameProperty CarProperties[] = {Core::ApplicableGameProperty::VehiclesSpeedIncrease,
                                                          Core::ApplicableGameProperty::CarVehiclesSpeedIncrease};
constexpr Core::ApplicableGameProperty PlaneProperties[] = {Core::ApplicableGameProperty::VehiclesSpeedIncrease,
                                                            Core::ApplicableGameProperty::PlaneVehiclesSpeedIncrease};
constexpr double Infinite = std::numeric_limits<double>::infinity();

} // namespace

// Defined here, where IGameValue is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
Movable::~Movable() = default;

// Reads baseSpeed_, so that must be set before. It also calls a pure virtual, so it cannot run
// from the constructor. Without an effect factory speed_ stays null and the speed methods fall
// back to baseSpeed_.
void Movable::CreateTracker()
{
    if (services_.EffectFactory)
        speed_ =
            services_.EffectFactory->CreateEffectValueTracker(baseSpeed_, SpeedModifyingProperties(), std::nullopt);
}

void Movable::Initialize(float baseSpeed, bool isPlayerMovable, const std::string& attachedVehicleTypeId)
{
    baseSpeed_ = baseSpeed;
    isPlayerMovable_ = isPlayerMovable;
    attachedVehicleTypeId_ = attachedVehicleTypeId;
    CreateTracker();
}

void Movable::Initialize(float baseSpeed, bool isPlayerMovable, const Persistence::MovableComponentSaveModel& snapshot)
{
    Initialize(baseSpeed, isPlayerMovable, snapshot.AttachedVehicleTypeId.value_or(""));
    state_ = snapshot.CurrentState;
    if (snapshot.CurrentPosition) Teleport(snapshot.CurrentPosition->GetVector());
    const Persistence::ProgressingRouteSaveModel* saved = snapshot.RouteSaveModel.get();
    if (saved && saved->Start && saved->End) {
        // Set before the search, so the leg's end is known even when roads no longer join the two
        // points; UpdateTimeStep then reports Paused for lack of a route.
        legDestination_ = saved->End->GetVector();
        RoutePtr route = services_.Routes ? services_.Routes->GetFullRoute(saved->Start->GetVector(),
                                                                           saved->End->GetVector(), MovementType())
                                          : nullptr;
        if (route) route_.emplace(std::move(route), saved->ProgressedDistanceKm);
    }
}

engine::Vec3 Movable::Position() const
{
    return Object().Transform().Position();
}

void Movable::Move(engine::Vec3 from, engine::Vec3 to)
{
    Teleport(from);
    SeekPath(from, to);
    state_ = MovableState::Moving;
}

void Movable::SeekPath(engine::Vec3 start, engine::Vec3 destination)
{
    legDestination_ = destination;
    RoutePtr route = services_.Routes ? services_.Routes->GetFullRoute(start, destination, MovementType()) : nullptr;
    if (route) {
        route_.emplace(std::move(route), 0.0f);
        state_ = MovableState::Moving;
        return;
    }
    auto* owner = GetComponent<MapObjects::MapObject>();
    engine::Log::Warning("{Id} vehicle could not find a valid path to the destination.",
                         owner ? owner->Id() : Object().Name());
    // An old route would lead somewhere else: the leg is left without one, and its owner decides.
    route_.reset();
    state_ = MovableState::Stopped;
}

void Movable::Teleport(engine::Vec3 target)
{
    Object().Transform().SetPosition(target);
}

void Movable::Stop()
{
    route_.reset();
    state_ = MovableState::Stopped;
}

WorkResult Movable::UpdateTimeStep(double timelinePosition, double timeStep)
{
    if (state_ != MovableState::Moving || !route_) return WorkResult{Core::ProgressionStatus::Paused, timeStep, 0};
    const engine::Vec3 from = Position();
    const float speed = CalculateSpeed(timelinePosition);
    float weight = timeStep < 1 ? route_->Route()->GetCostWeightForRouteDistance(route_->RouteProgressedKm())
                                : route_->Route()->AverageRouteWeightCost();
    if (weight == 0) weight = 1;
    const WorkResult result = route_->ProgressPath(speed / weight, timeStep);
    // Must be read before the completed branch below, which destroys the route.
    const engine::Vec3 to = route_->GetCurrentRoutePosition();
    const engine::Vec3 delta = to - from;
    // A step too short to show a direction gives a zero heading instead of a division by a length
    // near zero.
    heading_ = delta.Length() > 1e-5f ? delta.Normalized() : engine::Vec3{};
    if (result.Status == Core::ProgressionStatus::Completed) {
        state_ = MovableState::Stopped;
        route_.reset();
        legDestination_.reset();
    }
    Teleport(to);
    return result;
}

// Effects count only for the player's vehicles, the boost for others too. For a plane with a value
// of 600, a boost of 1.7 and its dilation of 60, this gives 600 * 1.7 / 60 = 17.
float Movable::CalculateSpeed(double timelinePosition) const
{
    const float value = isPlayerMovable_ && speed_ ? speed_->GetValue(timelinePosition) : baseSpeed_;
    return value * boostMultiplier_ / SpeedTimeDilation();
}

float Movable::RealTimeSpeed() const
{
    return (speed_ ? speed_->RealTimeValue() : baseSpeed_) / SpeedTimeDilation();
}

// A route of 120 km at speed 60 with an average weight of 1.5 takes 120 / (60 / 1.5) = 3.
double Movable::GetTravelTime(engine::Vec3 start, engine::Vec3 end, double timestamp) const
{
    RoutePtr route = services_.Routes ? services_.Routes->GetFullRoute(start, end, MovementType()) : nullptr;
    if (!route) return Infinite;
    return route->RouteDistanceKm() / (CalculateSpeed(timestamp) / route->AverageRouteWeightCost());
}

double Movable::GetTravelDistance(engine::Vec3 start, engine::Vec3 end) const
{
    RoutePtr route = services_.Routes ? services_.Routes->GetFullRoute(start, end, MovementType()) : nullptr;
    return route ? route->RouteDistanceKm() : Infinite;
}

double Movable::GetTimeToDestination() const
{
    if (state_ != MovableState::Moving || !route_) return 0;
    return route_->EstimateTimeToPathEnd(RealTimeSpeed());
}

// Without a route this is the zero vector, which cannot be told from a real destination at the
// origin.
engine::Vec3 Movable::CurrentDestination() const
{
    return route_ ? route_->Route()->End() : engine::Vec3{};
}

float Movable::MovableTapBoostMultiplier() const
{
    const double now = services_.Clock ? services_.Clock->RealTime() : 0;
    const float extra =
        services_.Effects
            ? services_.Effects->GetValueForEffect(Core::ApplicableGameProperty::VehicleTapBoostStrengthIncrease,
                                                   Core::EffectValueType::Percentage, std::nullopt, now)
            : 0;
    return BaseTapBoostPercentage + extra;
}

void Movable::ShortSpeedBoost(float duration)
{
    // A boost during a boost only extends it; the multiplier is taken when a boost starts.
    if (!isTapBoosted_) {
        boostMultiplier_ = MovableTapBoostMultiplier();
        isTapBoosted_ = true;
    }
    // The end is counted from the latest call: with a duration of 1.5, boosts at 10 and 11 end at
    // 12.5.
    boostEndsAt_ = (services_.EngineTime ? services_.EngineTime->Time() : 0) + duration;
}

void Movable::Update()
{
    if (isTapBoosted_ && services_.EngineTime && services_.EngineTime->Time() >= boostEndsAt_) {
        isTapBoosted_ = false;
        boostMultiplier_ = 1;
    }
}

// The leg destination and the tap boost are not written: loading takes the first from the saved
// route's end and starts with a multiplier of 1.
void Movable::FillSnapshot(Persistence::MovableComponentSaveModel& save) const
{
    save.CurrentPosition = Persistence::Vector3SaveModel(Position());
    save.CurrentState = state_;
    save.AttachedVehicleTypeId = attachedVehicleTypeId_;
    if (route_)
        save.RouteSaveModel = Persistence::Box<Persistence::ProgressingRouteSaveModel>::Make(route_->GetSaveSnapshot());
}

std::span<const Core::ApplicableGameProperty> RoadNetworkMovable::SpeedModifyingProperties() const
{
    return CarProperties;
}

engine::Vec3 RoadNetworkMovable::GetClosestMapEntranceSpot(engine::Vec3 point)
{
    if (!parentRegion_ || !Services().Routes) return point;
    double best = Infinite;
    engine::Vec3 spot = point;
    // Costs one route request per spawn point. Those without a route are skipped, and on equal
    // distances the earlier one wins.
    for (const MapObjects::Targetable* spawnPoint : parentRegion_->SpawnPoints()) {
        const engine::Vec3 entrance = spawnPoint->EntrancePosition();
        RoutePtr route = Services().Routes->GetFullRoute(point, entrance, DistanceCalculationMode::Driving);
        if (route && route->RouteDistanceKm() < best) {
            best = route->RouteDistanceKm();
            spot = entrance;
        }
    }
    return spot;
}

Persistence::Union<Persistence::MovableComponentSaveModel> RoadNetworkMovable::GetSaveSnapshot() const
{
    auto save = Persistence::Box<Persistence::RoadNetworkMovableSaveModel>::Make();
    FillSnapshot(*save);
    save->RegionId = parentRegion_ ? parentRegion_->RegionId() : 0;
    return save;
}

std::span<const Core::ApplicableGameProperty> ParabolicAirborneMovable::SpeedModifyingProperties() const
{
    return PlaneProperties;
}

Persistence::Union<Persistence::MovableComponentSaveModel> ParabolicAirborneMovable::GetSaveSnapshot() const
{
    auto save = Persistence::Box<Persistence::ParabolicAirborneMovableSaveModel>::Make();
    FillSnapshot(*save);
    return save;
}

} // namespace QMX::Transport
