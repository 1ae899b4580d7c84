#pragma once

/// The player's cargo vehicle: a hold and a trip cycle that carries a transport mission's products load by load,
/// simulated over real time and caught up after an absence by batching whole round trips.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/EventArgs.hpp"
#include "transport/vehicles/Vehicle.hpp"

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::Transport {

using Core::TransporterState;
class TransportMission;

/// One state step of a pass: what it consumed of the time and what is still to simulate.
struct TransportVehicleProgressionResult
{
    TransporterState PreviousState{};
    TransporterState NextState{};
    double ConsumedTime = 0;
    double UnconsumedTime = 0;
};

class TransporterVehicle final : public Vehicle
{
public:
    using StateChangedEvent = engine::Event<TransporterVehicle&, const Core::ValueChangedArgs<TransporterState>&>;
    /// Process-wide, set by the capture mode for filming: its tap boosts do not count towards the mission's.
    static inline bool MarketingModeEnabled = false;

    explicit TransporterVehicle(const VehicleServices& services) : Vehicle(services) {}

    void Initialize(const std::string& id, const MapObjects::IMapObjectDefinition& definition) override;
    void Initialize(const Persistence::MapObjectSaveModel& saveModel,
                    const MapObjects::IMapObjectDefinition& definition) override;
    Persistence::Union<Persistence::IMapObjectSaveModel> GetVehicleSaveModel() const override;

    const MapObjects::TransporterDefinition& TransporterDefinitionData() const;
    TransporterState CurrentState() const { return state_; }
    void SetCurrentState(TransporterState state);
    StateChangedEvent& OnTransporterStateChanged() { return onStateChanged_; }
    int64_t StorageCapacity() const { return capacity_; }
    float MissionDelayStep() const;
    bool TeleportsToPickAfterDrop() const;
    const std::optional<std::string>& CurrentMissionId() const { return missionId_; }
    int64_t ReservedPickupAmount() const { return reservedPickupAmount_; }
    float DriveOutDelay() const { return driveOutDelay_; }
    float DriveOutAccumulator() const { return driveOutAccumulator_; }
    MapObjects::Storage& Hold() const { return *hold_; }
    /// A pass waits across frames after an offline batch.
    bool IsPassRunning() const { return waitingFrames_.has_value(); }

    /// Throws InvalidOperationError unless `Ready`.
    void DoTransportMission(const std::string& missionId, float driveOutDelay);
    /// Seconds until the current load is dropped; infinite when a leg has no route.
    double GetTimeToEndCurrentDelivery() const;
    /// Runs a pass now (the frame update does this whenever the transporter is busy and no pass runs).
    void RunSimulationPass();

protected:
    void OnTapBoosted(float duration) override;
    void Update() override;

private:
    void CommonInitialize();
    TransportMission* Mission() const;
    /// The id and the mission found by it change together.
    void SetMissionId(std::optional<std::string> missionId);
    TransportVehicleProgressionResult WaitForMissionTime(TransportMission* mission, double r);
    TransportVehicleProgressionResult Moving(TransporterState state, double position, double r);
    TransportVehicleProgressionResult MoveToPickup(TransportMission* mission, double position, double r);
    TransportVehicleProgressionResult PickGoods(TransportMission* mission, double r);
    TransportVehicleProgressionResult DropGoods(TransportMission* mission, double position, double r);
    TransportVehicleProgressionResult ReturnToGarage(double position, double r);
    TransportVehicleProgressionResult OfflineBatch(TransportMission& mission, double t0, double r);
    double BatchTrips(TransportMission& mission, double start, double length);
    void DecideNextTrip(TransportMission* mission);
    void ReturnToGarageFrom(engine::Vec3 point);
    void MoveTo(engine::Vec3 from, engine::Vec3 to, TransporterState state);
    void Unregister(TransportMission* mission);
    void ContinueAfterBatch();
    void RunPass(double position, double remaining);
    void FireTutorial(int trigger);

    TransporterState state_ = TransporterState::Ready;
    int64_t capacity_ = 0;
    std::optional<std::string> missionId_;
    // The mission as last found by its id, and the lookup's revision then: every frame of a trip asks for it.
    mutable TransportMission* foundMission_ = nullptr;
    mutable std::optional<std::uint64_t> foundAtRevision_;
    int64_t reservedPickupAmount_ = 0;
    float driveOutDelay_ = 0;
    float driveOutAccumulator_ = 0;
    MapObjects::Storage* hold_ = nullptr;
    // Frames waited so far after an offline batch, while the pass is held.
    std::optional<int> waitingFrames_;
    double pendingPosition_ = 0, pendingRemaining_ = 0;
    StateChangedEvent onStateChanged_;
};

} // namespace QMX::Transport
