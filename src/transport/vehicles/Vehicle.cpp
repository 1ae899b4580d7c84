/*
 * Ties a map object to its movement component and vehicle system, then advances its leg by the
 * real time elapsed since a stored timestamp. Both Initialize overloads must run before anything
 * that reads the definition or the movement, as they set those pointers and register the vehicle.
 * After that, Update feeds the elapsed interval to ProgressMovement, whose arrival callback takes
 * a player vehicle out of the world or destroys an ambient one. The timestamp is saved and
 * restored, so time spent away becomes one long interval at the next update.
 */
#include "transport/vehicles/Vehicle.hpp"

#include <algorithm>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/effects/IGameValue.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "transport/routes/RouteLogging.hpp"
#include "transport/vehicles/IVehicleSystem.hpp"
#include "transport/vehicles/VehicleSpeedBoostEffect.hpp"

namespace QMX::Transport {

Vehicle::Vehicle(const VehicleServices& services)
    : MapObjects::MapObject(*services.Registry, *services.Ids), services_(services)
{}

double Vehicle::Now() const
{
    // Without a clock time stands at 0, so intervals measured between two calls are empty.
    return services_.Clock ? services_.Clock->RealTime() : 0;
}

// Runs after the base initialisation and before presence or registration, which depend on what it
// sets. A definition of another kind or a missing movement component throws here, before any
// system knows the vehicle.
void Vehicle::CommonInitialize(const MapObjects::IMapObjectDefinition& definition)
{
    definition_ = dynamic_cast<const MapObjects::VehicleDefinition*>(&definition);
    if (!definition_) throw Core::ArgumentError("A vehicle needs a vehicle definition.", "definition");
    movable_ = GetComponent<Movable>();
    if (!movable_) throw Core::InvalidOperationError("Assertion failed: a vehicle needs its movement component.");
    IVehicleRegion* region = movable_->ParentRegion();
    // A vehicle whose movement belongs to a region joins that region's system; otherwise it gets
    // the global one, which may be null and then means no registration.
    system_ = region ? &region->Vehicles() : services_.GlobalVehicles;
}

void Vehicle::Initialize(const std::string& id, const MapObjects::IMapObjectDefinition& definition)
{
    MapObject::Initialize(id, definition);
    CommonInitialize(definition);
    SetPresence(WorldPresenceState::OutOfWorld);
    (void)TapableAtViewState();
    // Registration comes last: the view state lookup above throws for a type that is neither car
    // nor plane, so such a vehicle never enters the system.
    if (system_) system_->RegisterVehicle(*this);
}

void Vehicle::Initialize(const Persistence::MapObjectSaveModel& saveModel,
                         const MapObjects::IMapObjectDefinition& definition)
{
    // The base's restore would call the new-object initialisation of this class again: done here in its order.
    if (saveModel.SceneObjectName) Object().SetName(*saveModel.SceneObjectName);
    if (saveModel.Position) Object().Transform().SetPosition(saveModel.Position->GetVector());
    if (saveModel.Rotation) Object().Transform().SetLocalRotation(saveModel.Rotation->GetQuaternion());
    MapObject::Initialize(saveModel.Id.value_or(""), definition);
    CommonInitialize(definition);
    if (const auto* vehicle = dynamic_cast<const Persistence::VehicleSaveModel*>(&saveModel)) {
        // Keeping the saved time rather than the current one is what lets the next simulation
        // cover the absence.
        lastMovementUpdateTime_ = vehicle->LastMovementUpdateTickTime;
        SetPresence(vehicle->WorldPresenceState);
    } else {
        // A record without the vehicle part starts like a new vehicle, outside the world.
        SetPresence(WorldPresenceState::OutOfWorld);
    }
    (void)TapableAtViewState();
    if (system_) system_->RegisterVehicle(*this);
}

Core::MapViewState Vehicle::TapableAtViewState() const
{
    switch (definition_->Type()) {
    case Core::VehicleType::Car:
        return Core::MapViewState::Local;
    case Core::VehicleType::Plane:
        return Core::MapViewState::Global;
    }
    throw Core::ArgumentOutOfRangeError("vehicleType");
}

// Shared by the record kinds of derived classes. It dereferences the definition and the movement,
// so the vehicle must be initialised.
void Vehicle::FillVehicleSaveModel(Persistence::VehicleSaveModel& save) const
{
    save.CopyMapObjectPart(SaveSceneObject());
    save.VehicleTypeId = definition_->VehicleTypeId();
    save.VehicleType = definition_->Type();
    save.WorldPresenceState = presence_;
    save.MovableSaveModel = movable_->GetSaveSnapshot();
    save.LastMovementUpdateTickTime = lastMovementUpdateTime_;
}

Persistence::Union<Persistence::IMapObjectSaveModel> Vehicle::GetVehicleSaveModel() const
{
    auto save = Persistence::Box<Persistence::VehicleSaveModel>::Make();
    FillVehicleSaveModel(*save);
    return save;
}

std::string Vehicle::Icon() const
{
    return definition_ ? definition_->Icon() : std::string();
}

std::string Vehicle::AnalyticalType() const
{
    return "vehicle." + Core::Extensions::ToLowerSnakeCase(definition_ ? definition_->VehicleTypeId() : "");
}

std::string Vehicle::ToString() const
{
    return (definition_ ? definition_->VehicleTypeId() : std::string()) + "_" + Id();
}

void Vehicle::SetPresence(WorldPresenceState state)
{
    // Presence starts as InTheGameWorld, so a new vehicle fires the event when it is put out of
    // the world, while one restored as in the world fires nothing.
    if (presence_ == state) return;
    // Stored before the event, so listeners that query the vehicle already see the new state.
    presence_ = state;
    onPresenceChanged_.Invoke(*this, state);
}

void Vehicle::EnterWorld()
{
    SetPresence(WorldPresenceState::InTheGameWorld);
}

void Vehicle::ExitWorld()
{
    SetPresence(WorldPresenceState::OutOfWorld);
    if (speedBoost_) speedBoost_->Stop();
}

void Vehicle::TapBoost(float duration)
{
    if (presence_ != WorldPresenceState::InTheGameWorld) return;
    movable_->ShortSpeedBoost(duration);
    OnTapBoosted(duration);
}

void Vehicle::OnTapBoosted(float duration)
{
    // Made at the first tap: most cars are never tapped, and a big order grants thousands at once.
    if (!speedBoost_ && definition_)
        speedBoost_ = &VehicleSpeedBoostEffect::Build(Object(), definition_->Type(), services_.EngineTime);
    if (speedBoost_) VehicleSpeedBoostEffect::Play(*speedBoost_, duration);
}

void Vehicle::UpdateRealTimeTickForExtra()
{
    // A player vehicle's timestamp is left alone, so its elapsed time remains to be simulated.
    if (definition_ && !definition_->IsPlayerVehicle()) lastMovementUpdateTime_ = Now();
}

void Vehicle::Move(engine::Vec3 from, engine::Vec3 to, double warmupTime, std::function<void()> onDestinationReached)
{
    if (presence_ == WorldPresenceState::OutOfWorld) EnterWorld();
    destinationAction_ = std::move(onDestinationReached);
    // The clock restarts with the leg; an older timestamp would make the next update drive the new
    // leg for time before it began.
    lastMovementUpdateTime_ = Now();
    movable_->Teleport(from);
    movable_->Move(from, to);
    if (warmupTime > 0) {
        // The warmup can already finish the leg, in which case the arrival handling runs inside
        // this call.
        ProgressMovement(Now(), warmupTime, [this] { OnDestinationReachedAction(); });
        lastMovementUpdateTime_ = Now();
    }
}

// The result holds the status, the time left over and the time consumed. Leftover is nonzero only
// on completion, so a caller can spend it on what follows the leg.
WorkResult Vehicle::ProgressMovement(double timestamp, double timestep, const std::function<void()>& arrival)
{
    if (!movable_->CurrentRoute()) {
        // A leg without a route (none found, or a saved one no longer found) ends where it was going.
        const engine::Vec3 end = movable_->LegDestination().value_or(movable_->Position());
        engine::Log::Warning("Vehicle {Vehicle} has no route to {Destination}; it is placed at the end of its leg.",
                             ToString(), RouteLogging::FormatVector(end, "F2"));
        movable_->Teleport(end);
        movable_->Stop();
        // Stopped and cleared before the callback, so a new leg started by the callback is not
        // wiped. The whole timestep is returned as leftover.
        movable_->ClearLegDestination();
        if (arrival) arrival();
        return WorkResult{Core::ProgressionStatus::Completed, timestep, 0};
    }
    // Short steps and ambient vehicles skip the timeline and move in a single step.
    if (timestep < 1 || !definition_->IsPlayerVehicle()) {
        const WorkResult result = movable_->UpdateTimeStep(timestamp, timestep);
        if (result.Status == Core::ProgressionStatus::Completed && arrival) arrival();
        return result;
    }
    // Without an effect system the timeline holds just the start and end of the interval.
    Economy::EffectChangeTimeline timeline =
        services_.Effects
            ? services_.Effects->GetEffectChangeTimeline(movable_->Speed().TrackedPropertiesHashSet(), timestamp,
                                                         timestamp + timestep)
            : Economy::EffectChangeTimeline(timestamp, std::vector<double>{timestamp, timestamp + timestep});
    double left = timestep;
    while (auto step = timeline.MoveToNextStep()) {
        if (step->TimeStep <= 0) continue;
        const WorkResult r = movable_->UpdateTimeStep(step->TimelinePosition, step->TimeStep);
        left -= step->TimeStep;
        if (r.Status == Core::ProgressionStatus::Completed) {
            if (arrival) arrival();
            // Adds the slices not yet simulated to the rest of the current one. With a timestep of
            // 10 split at 4, arriving 1 second before the end of the first slice gives 6 + 1 = 7
            // left over and 3 consumed.
            const double leftover = std::max(0.0, left) + r.LeftoverTime;
            return WorkResult{Core::ProgressionStatus::Completed, leftover, timestep - leftover};
        }
    }
    return WorkResult{Core::ProgressionStatus::Progressing, 0, timestep};
}

void Vehicle::OnDestinationReachedAction()
{
    if (destinationAction_) {
        engine::Log::Warning(
            "You have used onDestinationAction of vehicle Move() method. This will not persist through "
            "saves. Use it onlyfor non-gameplay purposes.");
        // Runs before the vehicle leaves the world or is destroyed, so the action still finds it
        // in place.
        destinationAction_();
    }
    if (definition_->IsPlayerVehicle())
        ExitWorld();
    else
        Object().Destroy();
}

void Vehicle::Update()
{
    MapObject::Update();
    if (movable_ && movable_->CurrentState() == Core::MovableState::Moving) {
        const double now = Now();
        // The interval starts at the last simulated moment, not at now, so speed effects are
        // looked up for the time actually being driven.
        ProgressMovement(lastMovementUpdateTime_, now - lastMovementUpdateTime_,
                         [this] { OnDestinationReachedAction(); });
        lastMovementUpdateTime_ = now;
    }
}

void Vehicle::OnDestroy()
{
    MapObject::OnDestroy();
    // Null when no system was found or when the system went first and had itself forgotten.
    if (system_) system_->UnregisterVehicle(*this);
    system_ = nullptr;
}

} // namespace QMX::Transport
