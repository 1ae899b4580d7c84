/*
 * Runs a transporter's delivery as a state machine: wait out the drive-out delay, go to the
 * pickup, load, go to the dropoff, unload, then make another trip or return to the garage and
 * become Ready. Update starts a pass over the time since the last one, and RunPass hands that time
 * from state to state, each step reporting what it used and what is left. When enough time remains
 * at a dropoff, whole trips are settled by arithmetic and the pass is held for some frames. The
 * mission id stays set until the garage is reached.
 */
#include "transport/vehicles/TransporterVehicle.hpp"

#include <cmath>
#include <limits>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/effects/IGameValue.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "transport/missions/TransportMission.hpp"

namespace QMX::Transport {

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

TransportVehicleProgressionResult Result(TransporterState from, TransporterState to, double consumed, double left)
{
    return TransportVehicleProgressionResult{from, to, consumed, left};
}

} // namespace

const MapObjects::TransporterDefinition& TransporterVehicle::TransporterDefinitionData() const
{
    auto* definition = dynamic_cast<const MapObjects::TransporterDefinition*>(&VehicleDefinitionData());
    if (!definition) throw std::bad_cast();
    return *definition;
}

// Both Initialize overloads end with this. BatchTrips divides by capacity_, so the definition must
// give a storage capacity above zero.
void TransporterVehicle::CommonInitialize()
{
    hold_ = GetComponent<MapObjects::Storage>();
    if (!hold_) throw Core::InvalidOperationError("Assertion failed: a transporter needs its storage.");
    capacity_ = TransporterDefinitionData().StorageCapacity();
}

void TransporterVehicle::Initialize(const std::string& id, const MapObjects::IMapObjectDefinition& definition)
{
    Vehicle::Initialize(id, definition);
    CommonInitialize();
}

void TransporterVehicle::Initialize(const Persistence::MapObjectSaveModel& saveModel,
                                    const MapObjects::IMapObjectDefinition& definition)
{
    // The state is restored before registering, so the system sees it in its first ready list.
    if (const auto* save = dynamic_cast<const Persistence::TransporterVehicleSaveModel*>(&saveModel)) {
        // Assigned directly and not through SetCurrentState, so restoring the state fires no
        // change event.
        state_ = save->CurrentState;
        driveOutDelay_ = save->DriveOutDelay;
        driveOutAccumulator_ = save->DriveOutAccumulator;
        SetMissionId(save->CurrentMissionId);
        reservedPickupAmount_ = save->ReservedPickupAmount;
    }
    Vehicle::Initialize(saveModel, definition);
    CommonInitialize();
}

// Needs hold_, so it may be called only after Initialize. The reserved amount is saved with the
// state because PickGoods takes exactly that amount, also when the game is loaded on the way to
// the pickup.
Persistence::Union<Persistence::IMapObjectSaveModel> TransporterVehicle::GetVehicleSaveModel() const
{
    auto save = Persistence::Box<Persistence::TransporterVehicleSaveModel>::Make();
    FillVehicleSaveModel(*save);
    save->CurrentState = state_;
    if (auto* purchasable = GetComponent<MapObjects::Purchasable>())
        save->PurchasableComponent =
            Persistence::Box<Persistence::PurchasableComponentSaveModel>::Make(purchasable->GetSaveSnapshot());
    save->StorageSaveModel = Persistence::Box<Persistence::StorageComponentSaveModel>::Make(hold_->GetSaveSnapshot());
    save->DriveOutDelay = driveOutDelay_;
    save->DriveOutAccumulator = driveOutAccumulator_;
    save->CurrentMissionId = missionId_;
    save->ReservedPickupAmount = reservedPickupAmount_;
    return save;
}

// The event comes after the assignment, so a listener that reads the state sees the new one.
// Setting the same state again fires nothing.
void TransporterVehicle::SetCurrentState(TransporterState state)
{
    if (state == state_) return;
    const Core::ValueChangedArgs<TransporterState> args{state_, state};
    state_ = state;
    onStateChanged_.Invoke(*this, args);
}

float TransporterVehicle::MissionDelayStep() const
{
    switch (VehicleDefinitionData().Type()) {
    case Core::VehicleType::Car:
        return 1.5f;
    case Core::VehicleType::Plane:
        return 10.0f;
    }
    throw Core::ArgumentOutOfRangeError("vehicleType");
}

bool TransporterVehicle::TeleportsToPickAfterDrop() const
{
    switch (VehicleDefinitionData().Type()) {
    case Core::VehicleType::Car:
        return false;
    case Core::VehicleType::Plane:
        return true;
    }
    throw Core::ArgumentOutOfRangeError("vehicleType");
}

void TransporterVehicle::SetMissionId(std::optional<std::string> missionId)
{
    missionId_ = std::move(missionId);
    foundAtRevision_.reset();
}

// Looks the mission up only when the revision has moved since the last lookup, so the kept pointer
// relies on the revision changing with the missions. SetMissionId empties foundAtRevision_, which
// then differs from any revision and forces a new lookup.
TransportMission* TransporterVehicle::Mission() const
{
    if (!missionId_ || !Services().Missions) return nullptr;
    const std::uint64_t revision = Services().Missions->MissionsRevision();
    if (foundAtRevision_ != revision) {
        foundMission_ = Services().Missions->GetTransportMission(*missionId_);
        foundAtRevision_ = revision;
    }
    return foundMission_;
}

void TransporterVehicle::DoTransportMission(const std::string& missionId, float driveOutDelay)
{
    if (state_ != TransporterState::Ready)
        throw Core::InvalidOperationError("Tried to send a transporter on a mission while its not in a ready state.");
    SetMissionId(missionId);
    driveOutDelay_ = driveOutDelay;
    driveOutAccumulator_ = 0;
    // No pass runs while Ready, so the last update may lie far back; without this the first pass
    // would count the idle time towards the drive-out delay.
    SetLastMovementUpdateTime(Now());
    SetCurrentState(TransporterState::WaitingForMissionTime);
}

// Counts up to the unloading, not the way back. With 120 from pickup to dropoff, 30 from the
// entrance to the pickup and 4 of a delay of 10 passed, a waiting transporter gives 120 + 30 + 6 =
// 156. A missing mission or place gives infinity before the dropoff leg.
double TransporterVehicle::GetTimeToEndCurrentDelivery() const
{
    switch (state_) {
    case TransporterState::Ready:
    case TransporterState::DroppingGoods:
    case TransporterState::MovingToGarage:
        return 0;
    case TransporterState::MovingToDropoff:
        return Movement().GetTimeToDestination();
    default:
        break;
    }
    TransportMission* mission = Mission();
    if (!mission || !mission->PickPlace() || !mission->DropPlace()) return Infinite;
    const engine::Vec3 pick = mission->PickPlace()->EntrancePosition();
    const engine::Vec3 drop = mission->DropPlace()->EntrancePosition();
    const double t = Movement().GetTravelTime(pick, drop, Now());
    if (state_ == TransporterState::PickingGoods) return t;
    if (state_ == TransporterState::MovingToPickup) return t + Movement().GetTimeToDestination();
    const engine::Vec3 spot = Movement().GetClosestMapEntranceSpot(pick);
    return t + Movement().GetTravelTime(spot, pick, Now()) + (driveOutDelay_ - driveOutAccumulator_);
}

void TransporterVehicle::OnTapBoosted(float duration)
{
    Vehicle::OnTapBoosted(duration);
    // Taps while filming are not the player's: the mission's count stays as it was.
    if (TransportMission* mission = Mission(); mission && !MarketingModeEnabled)
        mission->SetTapBoostCount(mission->TapBoostCount() + 1);
    // Taps count per vehicle kind: a car's in its region's statistics, a plane's in region 0's.
    int32_t regionId = 0;
    switch (VehicleDefinitionData().Type()) {
    case Core::VehicleType::Car: {
        const IVehicleRegion* region = Movement().ParentRegion();
        regionId = region ? region->RegionId() : 0;
        break;
    }
    case Core::VehicleType::Plane:
        break;
    default:
        throw Core::ArgumentOutOfRangeError("vehicleType");
    }
    if (Economy::IGameStatsSystem* stats = Services().Stats)
        ++(*stats->Regional(regionId).Vehicles)[VehicleDefinitionData().VehicleTypeId()].PlayerTaps;
}

void TransporterVehicle::Update()
{
    MapObject::Update();
    if (waitingFrames_) {
        ContinueAfterBatch();
        return;
    }
    if (state_ != TransporterState::Ready) RunSimulationPass();
}

void TransporterVehicle::FireTutorial(int trigger)
{
    engine::SignalBus* bus = Services().Bus;
    if (bus) bus->Fire(Core::FireTutorialTriggerSignal{static_cast<Core::TutorialTrigger>(trigger)});
}

// With the last update at 100 and the clock at 130, the pass starts at 100 with 30 to spend. A
// held pass has not moved the last update time, so starting another would spend the same time
// twice.
void TransporterVehicle::RunSimulationPass()
{
    if (waitingFrames_) return;
    RunPass(LastMovementUpdateTime(), Now() - LastMovementUpdateTime());
}

// Each step takes what it needs and the next state gets the rest: of 30 with a drive-out delay of
// 10, the wait uses 10 and leaves 20 for the way to the pickup. Loading uses no time but changes
// the state, so the loop goes on.
void TransporterVehicle::RunPass(double position, double remaining)
{
    TransportMission* mission = Mission();
    while (remaining > 0 && state_ != TransporterState::Ready) {
        TransportVehicleProgressionResult r;
        switch (state_) {
        case TransporterState::WaitingForMissionTime:
            r = WaitForMissionTime(mission, remaining);
            break;
        case TransporterState::MovingToPickup:
            r = MoveToPickup(mission, position, remaining);
            break;
        case TransporterState::PickingGoods:
            r = PickGoods(mission, remaining);
            FireTutorial(static_cast<int>(Core::TutorialTrigger::VehicleProductsPick));
            break;
        case TransporterState::MovingToDropoff:
            r = Moving(TransporterState::MovingToDropoff, position, remaining);
            break;
        case TransporterState::DroppingGoods:
            r = DropGoods(mission, position, remaining);
            break;
        case TransporterState::MovingToGarage:
            r = ReturnToGarage(position, remaining);
            break;
        default:
            throw Core::InvalidOperationError("Vehicle should never end here. The simulation failed hard.");
        }
        position += r.ConsumedTime;
        remaining = r.UnconsumedTime;
        if (waitingFrames_) {
            // After an offline batch the pass holds across frames, then goes on with what is left.
            pendingPosition_ = position;
            pendingRemaining_ = remaining;
            return;
        }
        // A step that neither spent time nor changed the state would repeat for ever: the pass ends.
        if (r.ConsumedTime <= 0 && r.PreviousState == r.NextState && r.NextState == state_) break;
    }
    // Also reached when the loop breaks early, so time that no step could use is dropped and not
    // made up later. A held pass returns before this and leaves it to the resumed one.
    SetLastMovementUpdateTime(Now());
}

// Called once per frame while held, until the count reaches the number of vehicles on the mission:
// with three, the third call goes on. The mission's other vehicles can update in between, before
// this one reserves cargo again.
void TransporterVehicle::ContinueAfterBatch()
{
    TransportMission* mission = Mission();
    const std::size_t team = mission ? mission->VehiclesOnMission().size() : 0;
    if (++*waitingFrames_ < static_cast<int>(team)) return;
    // Must be cleared before RunPass, which would otherwise hold again after its first step.
    waitingFrames_.reset();
    // The state is still DroppingGoods here; without a new decision the resumed pass would unload
    // an empty hold and start another batch.
    DecideNextTrip(mission);
    RunPass(pendingPosition_, pendingRemaining_);
}

TransportVehicleProgressionResult TransporterVehicle::WaitForMissionTime(TransportMission* mission, double r)
{
    if (state_ != TransporterState::WaitingForMissionTime)
        throw Core::InvalidOperationError("Transporter is not in WaitingForMissionTime state.");
    // With 4 of a delay of 10 already waited, a step of 30 consumes 6 and passes on 24.
    const float old = driveOutAccumulator_;
    driveOutAccumulator_ = old + static_cast<float>(r);
    if (driveOutAccumulator_ < driveOutDelay_)
        return Result(TransporterState::WaitingForMissionTime, TransporterState::WaitingForMissionTime, r, 0);
    driveOutAccumulator_ = driveOutDelay_;
    EnterWorld();
    const bool hasPick = mission && mission->PickPlace();
    const engine::Vec3 pick = hasPick ? mission->PickPlace()->EntrancePosition() : Movement().Position();
    const engine::Vec3 spot = Movement().GetClosestMapEntranceSpot(pick);
    reservedPickupAmount_ = mission ? mission->ReserveTakeout(capacity_) : 0;
    // The transporter has already entered the world, so even with nothing to fetch it goes through
    // MovingToGarage, whose arrival takes it out again and makes it Ready.
    if (reservedPickupAmount_ < 1 || !mission || mission->Status() != MissionStatus::Ongoing || !hasPick) {
        Unregister(mission);
        ReturnToGarageFrom(spot);
    } else {
        MoveTo(spot, pick, TransporterState::MovingToPickup);
    }
    const float consumed = driveOutDelay_ - old;
    const float unconsumed = old + static_cast<float>(r) - driveOutDelay_;
    return Result(TransporterState::WaitingForMissionTime, state_, consumed, unconsumed);
}

TransportVehicleProgressionResult TransporterVehicle::Moving(TransporterState state, double position, double r)
{
    const WorkResult w = ProgressMovement(position, r, [this, state] {
        if (state == TransporterState::MovingToPickup)
            SetCurrentState(TransporterState::PickingGoods);
        else if (state == TransporterState::MovingToDropoff)
            SetCurrentState(TransporterState::DroppingGoods);
        else {
            ExitWorld();
            // Cleared before Ready is announced: a listener that sends the transporter out again
            // at once would otherwise have its new mission id wiped.
            SetMissionId(std::nullopt);
            SetCurrentState(TransporterState::Ready);
        }
    });
    return Result(state, state_, w.ConsumedTime, w.LeftoverTime);
}

// A cancelled mission turns the transporter back only on this leg; once loaded it goes on to the
// dropoff. Turning back takes no time, so the whole step is left for the return.
TransportVehicleProgressionResult TransporterVehicle::MoveToPickup(TransportMission* mission, double position, double r)
{
    if (!mission || mission->Status() == MissionStatus::Cancelling) {
        Unregister(mission);
        ReturnToGarageFrom(Movement().Position());
        return Result(TransporterState::MovingToPickup, TransporterState::MovingToGarage, 0, r);
    }
    return Moving(TransporterState::MovingToPickup, position, r);
}

TransportVehicleProgressionResult TransporterVehicle::PickGoods(TransportMission* mission, double r)
{
    const std::vector<ProductTransfer> cargo =
        mission ? mission->TakeProducts(reservedPickupAmount_) : std::vector<ProductTransfer>{};
    if (hold_->ProductsCount() > 0)
        engine::Log::Error("Transporter {Name} tried to take cargo but it was not empty. This means that some "
                           "products were lost and it should not happen.",
                           Object().Name());
    for (const ProductTransfer& t : cargo)
        hold_->Deposit(t.ProductId, t.Amount);
    // Without a dropoff the target is the present position.
    const engine::Vec3 drop =
        mission && mission->DropPlace() ? mission->DropPlace()->EntrancePosition() : Movement().Position();
    MoveTo(Movement().Position(), drop, TransporterState::MovingToDropoff);
    return Result(TransporterState::PickingGoods, TransporterState::MovingToDropoff, 0, r);
}

TransportVehicleProgressionResult TransporterVehicle::DropGoods(TransportMission* mission, double position, double r)
{
    std::vector<ProductTransfer> cargo;
    for (Economy::IProduct* product : hold_->GetStoredProducts())
        cargo.push_back({product->ProductDefinition().ProductId(), product->Amount()});
    if (mission) mission->DropProducts(cargo);
    hold_->ClearStorage();
    TransportVehicleProgressionResult result = Result(TransporterState::DroppingGoods, state_, 0, r);
    // With less than 1 left, the next trip is decided at once. A longer remainder, as after an
    // absence, is first filled with whole trips.
    if (r < 1 || !mission) {
        DecideNextTrip(mission);
        result.NextState = state_;
        FireTutorial(static_cast<int>(Core::TutorialTrigger::VehicleProductsDrop));
        return result;
    }
    result = OfflineBatch(*mission, position, r);
    // Makes RunPass store the remaining time and stop; Update then counts the frames.
    waitingFrames_ = 0;
    return result;
}

TransportVehicleProgressionResult TransporterVehicle::ReturnToGarage(double position, double r)
{
    if (state_ != TransporterState::MovingToGarage)
        throw Core::InvalidOperationError("Transporter is not in MovingToGarage state.");
    return Moving(TransporterState::MovingToGarage, position, r);
}

// Splits the span where an effect changes the speed, so each part is counted with the speed at its
// start. Parts of 100 and 50 with rounds of 30 hold 3 and 1 trips: 90 + 30 = 120 is used and 30 is
// left for the pass.
TransportVehicleProgressionResult TransporterVehicle::OfflineBatch(TransportMission& mission, double t0, double r)
{
    Economy::EffectChangeTimeline timeline =
        Services().Effects
            ? Services().Effects->GetEffectChangeTimeline(Movement().Speed().TrackedPropertiesHashSet(), t0, t0 + r)
            : Economy::EffectChangeTimeline(t0, std::vector<double>{t0, t0 + r});
    double sum = 0;
    while (auto step = timeline.MoveToNextStep()) {
        if (step->TimeStep <= 0) continue;
        const double consumed = BatchTrips(mission, step->TimelinePosition, step->TimeStep);
        sum += consumed;
        if (consumed <= 0) break;
    }
    return Result(state_, state_, sum, r - sum);
}

// Settles as many full loads as time and cargo both allow. For a car, a length of 1000 at 100 per
// leg makes rounds of 200 and 5 trips; 45 left at a capacity of 10 allow 4, so 40 are reserved and
// 800 is spent. The last 5 wait for an ordinary trip. The goods pass straight from TakeProducts to
// DropProducts without entering hold_.
double TransporterVehicle::BatchTrips(TransportMission& mission, double start, double length)
{
    if (!mission.PickPlace() || !mission.DropPlace()) return 0;
    const double travel = Movement().GetTravelTime(mission.PickPlace()->EntrancePosition(),
                                                   mission.DropPlace()->EntrancePosition(), start);
    const double round = TeleportsToPickAfterDrop() ? travel : 2 * travel;
    // The travel time is infinite when no route joins the places; the negated test also turns away
    // NaN.
    if (!(round > 0) || !std::isfinite(round)) return 0;
    const int64_t left = mission.LeftToTransport();
    const float byTime = static_cast<float>(std::trunc(length / round));
    const float byCargo = static_cast<float>(left / capacity_);
    const int64_t trips = static_cast<int64_t>(std::min(byTime, byCargo));
    if (trips <= 0) return 0;
    reservedPickupAmount_ = mission.ReserveTakeout(capacity_ * trips);
    if (reservedPickupAmount_ <= 0) return 0;
    mission.DropProducts(mission.TakeProducts(reservedPickupAmount_));
    return round * static_cast<double>(trips);
}

void TransporterVehicle::DecideNextTrip(TransportMission* mission)
{
    reservedPickupAmount_ =
        mission && mission->Status() == MissionStatus::Ongoing ? mission->ReserveTakeout(capacity_) : 0;
    // A null mission has reserved 0, so the first test settles the condition before the pointer is
    // used.
    if (reservedPickupAmount_ < 1 || !mission->PickPlace()) {
        Unregister(mission);
        ReturnToGarageFrom(Movement().Position());
        return;
    }
    const engine::Vec3 pick = mission->PickPlace()->EntrancePosition();
    // Must come before Position() is read below, so that a plane's next leg starts at the pickup.
    if (TeleportsToPickAfterDrop()) Movement().Teleport(pick);
    MoveTo(Movement().Position(), pick, TransporterState::MovingToPickup);
}

// Move first places the vehicle at the point, so callers pass where it stands or the entrance it
// comes in by. A plane gets the point itself back as target and so leaves from there.
void TransporterVehicle::ReturnToGarageFrom(engine::Vec3 point)
{
    const engine::Vec3 target = Movement().GetClosestMapEntranceSpot(point);
    Movement().Move(point, target);
    SetCurrentState(TransporterState::MovingToGarage);
}

void TransporterVehicle::MoveTo(engine::Vec3 from, engine::Vec3 to, TransporterState state)
{
    Movement().Move(from, to);
    SetCurrentState(state);
}

// The mission id is kept here; Moving clears it on arrival at the garage.
void TransporterVehicle::Unregister(TransportMission* mission)
{
    if (mission) mission->TryUnregisterFromMission(*this);
}

} // namespace QMX::Transport
