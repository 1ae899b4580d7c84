#pragma once

/// The map object of every vehicle, the player's and the ambient traffic's: its presence in the world, its
/// registration in a vehicle system, its movement over real time and its save record.

#include <functional>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "transport/vehicles/Movable.hpp"
#include "transport/vehicles/VehicleServices.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::Transport {

using Core::WorldPresenceState;

class IVehicleSystem;

class Vehicle : public MapObjects::MapObject,
                public MapObjects::ITapBoostableVehicle,
                public World::ITappableVehicle
{
public:
    explicit Vehicle(const VehicleServices& services);

    void Initialize(const std::string& id, const MapObjects::IMapObjectDefinition& definition) override;
    void Initialize(const Persistence::MapObjectSaveModel& saveModel,
                    const MapObjects::IMapObjectDefinition& definition) override;
    /// The vehicle's record in its save union (a transporter writes its own kind).
    virtual Persistence::Union<Persistence::IMapObjectSaveModel> GetVehicleSaveModel() const;

    std::string Icon() const override;
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return false; }
    /// "vehicle." and the type id in lower snake case.
    std::string AnalyticalType() const override;
    /// Type id, "_", id.
    std::string ToString() const;

    const MapObjects::VehicleDefinition& VehicleDefinitionData() const { return *definition_; }
    Movable& Movement() const { return *movable_; }
    IVehicleSystem* CurrentVehicleSystem() const { return system_; }
    /// Its system goes before it (the scene tears the world's planes down after the planes' system).
    void ForgetVehicleSystem(const IVehicleSystem& system)
    {
        if (system_ == &system) system_ = nullptr;
    }
    Core::MapViewState TapableAtViewState() const override;
    WorldPresenceState GetWorldPresenceState() const override { return presence_; }
    /// The particle a tap boost plays; none before the first tap boost.
    engine::ParticleSystem* SpeedBoostEffect() const { return speedBoost_.Get(); }

    engine::Event<Vehicle&, WorldPresenceState>& OnWorldPresenceChanged() { return onPresenceChanged_; }
    WorldPresenceState CurrentWorldPresenceState() const { return presence_; }
    void EnterWorld();
    void ExitWorld();

    // What a fuel station boosts: the movement directly, without the tap's particle or counting.
    bool IsMoving() const override { return movable_ && movable_->CurrentState() == Core::MovableState::Moving; }
    bool IsPlayerVehicle() const override { return definition_ && definition_->IsPlayerVehicle(); }
    bool IsShortBoosted() const override { return movable_ && movable_->IsTapBoosted(); }
    bool IsBoostProjectileIncoming() const override { return boostProjectileIncoming_; }
    void SetBoostProjectileIncoming(bool incoming) override { boostProjectileIncoming_ = incoming; }
    engine::Vec3 Position() const override { return MapObject::Position(); }
    engine::Vec3 Heading() const override { return movable_ ? movable_->CurrentHeadingDirection() : engine::Vec3{}; }
    float Speed() const override { return movable_ ? movable_->RealTimeSpeed() : 0; }
    void ShortSpeedBoost(float durationSeconds) override { movable_->ShortSpeedBoost(durationSeconds); }

    /// Only in the world: a short speed boost, then `OnTapBoosted`.
    void TapBoost(float duration) override;
    /// The next simulation covers `time` seconds more.
    void MakeTimeJumpForward(double time) { lastMovementUpdateTime_ -= time; }
    /// An ambient vehicle does not catch up: its clock becomes now.
    void UpdateRealTimeTickForExtra();
    double LastMovementUpdateTime() const { return lastMovementUpdateTime_; }
    void SetLastMovementUpdateTime(double time) { lastMovementUpdateTime_ = time; }

    /// Ambient traffic: enters the world at `from`, drives to `to`, and starts `warmupTime` seconds along.
    void Move(engine::Vec3 from, engine::Vec3 to, double warmupTime, std::function<void()> onDestinationReached);
    /// The movement over [timestamp, timestamp + timestep], split where speed effects change; the arrival action
    /// runs when the leg ends. A leg without a route ends at its destination at once, with a warning.
    WorkResult ProgressMovement(double timestamp, double timestep, const std::function<void()>& arrival);
    void OnDestinationReachedAction();

protected:
    virtual void OnTapBoosted(float duration);
    void Update() override;
    void OnDestroy() override;
    const VehicleServices& Services() const { return services_; }
    void FillVehicleSaveModel(Persistence::VehicleSaveModel& save) const;
    double Now() const;

private:
    void CommonInitialize(const MapObjects::IMapObjectDefinition& definition);
    void SetPresence(WorldPresenceState state);

    VehicleServices services_;
    const MapObjects::VehicleDefinition* definition_ = nullptr;
    Movable* movable_ = nullptr;
    IVehicleSystem* system_ = nullptr;
    WorldPresenceState presence_ = WorldPresenceState::InTheGameWorld;
    bool boostProjectileIncoming_ = false;
    engine::Ref<engine::ParticleSystem> speedBoost_;
    double lastMovementUpdateTime_ = 0;
    std::function<void()> destinationAction_;
    engine::Event<Vehicle&, WorldPresenceState> onPresenceChanged_;
};

} // namespace QMX::Transport
