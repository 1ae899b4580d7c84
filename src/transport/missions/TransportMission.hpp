#pragma once

/// One delivery of a fixed set of products from a pick place to a drop place by a team of transporters: it
/// books the goods out of the sender and into the receiver, hands out loads, counts drops, and freezes while its
/// region is not the current one.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/VehicleRecords.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::Core {
class IdentifiableSystem;
}
namespace QMX::MapObjects {
class Targetable;
}
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::UI {
class IAudioEmission;
}

namespace QMX::Transport {

using Core::MissionStatus;
using MapObjects::ProductTransfer;
class TransporterVehicle;
class TransportMission;

struct OnTransportMissionVehicleRegisteredSignal
{
    TransporterVehicle* Vehicle = nullptr;
    TransportMission* Mission = nullptr;
};
struct OnTransportMissionVehicleUnregisteredSignal
{
    TransporterVehicle* Vehicle = nullptr;
    TransportMission* Mission = nullptr;
};

/// What a mission needs of the world: which region is current, and when that changes.
class IMissionWorld
{
public:
    virtual ~IMissionWorld() = default;
    /// The built current region's id; none when no region is current.
    virtual std::optional<int32_t> CurrentRegionId() const = 0;
    /// Whether the world holds a region of that id.
    virtual bool IsKnownRegion(int32_t regionId) const = 0;
    /// The region not built now whose kept map holds the car; none when no such region does.
    virtual std::optional<int32_t> FrozenRegionOfCar(const std::string& carId) const = 0;
    engine::Event<> OnCurrentRegionChanged;
};

/// How the drop place counts for the completion sound and notification.
enum class DropPlaceKind
{
    Other,
    City,
    RegionAccessBuilding,
};

struct MissionServices
{
    IMissionWorld* World = nullptr;
    Core::IdentifiableSystem* Ids = nullptr;
    engine::SignalBus* Bus = nullptr;
    UI::IAudioEmission* Audio = nullptr;
    Online::IAnalyticsQueue* Analytics = nullptr;
};

class TransportMission
{
public:
    explicit TransportMission(const MissionServices& services);
    ~TransportMission();
    TransportMission(const TransportMission&) = delete;
    TransportMission& operator=(const TransportMission&) = delete;

    /// Withdraws each product from the pick place's storage and books what it gave (a warning when less than
    /// asked). Returns false, booking nothing, when nothing at all was withdrawn.
    bool Initialize(int32_t regionId, const std::string& ownerId, const std::vector<ProductTransfer>& products,
                    MapObjects::Targetable& pickPlace, MapObjects::Targetable& dropPlace);
    void Initialize(const Persistence::TransportMissionSaveModel& saveModel);

    /// Throws InvalidOperationError for a vehicle already in the team.
    void RegisterForMission(TransporterVehicle& vehicle);
    void TryUnregisterFromMission(TransporterVehicle& vehicle);
    int64_t ReserveTakeout(int64_t takerStorageCapacity);
    /// Throws InvalidOperationError on a cancelling mission.
    std::vector<ProductTransfer> TakeProducts(int64_t takerStorageCapacity);
    void DropProducts(const std::vector<ProductTransfer>& productsToDrop);
    void CancelMission();
    void CheckState();
    Persistence::TransportMissionSaveModel GetSaveSnapshot() const;

    const std::string& MissionId() const { return missionId_; }
    int32_t RegionId() const { return regionId_; }
    const std::string& OwnerId() const { return ownerId_; }
    MissionStatus Status() const { return status_; }
    bool IsFrozen() const { return frozen_; }
    MapObjects::Targetable* PickPlace() const { return pickPlace_; }
    MapObjects::Targetable* DropPlace() const { return dropPlace_; }
    const std::string& PickPlaceId() const { return pickPlaceId_; }
    const std::string& DropPlaceId() const { return dropPlaceId_; }
    const std::vector<std::pair<std::string, int64_t>>& ProductsToTransport() const { return toTransport_; }
    const std::vector<std::pair<std::string, int64_t>>& ProductsDelivered() const { return delivered_; }
    int64_t LeftToTransport() const;
    int64_t ReservedProductsAmount() const { return reserved_; }
    float InTransportProductsAmount() const { return inTransport_; }
    float ProductsToDeliverUntilFinished() const;
    const std::vector<TransporterVehicle*>& VehiclesOnMission() const { return team_; }
    const std::vector<std::string>& VehicleIds() const { return teamIds_; }
    int32_t TapBoostCount() const { return tapBoosts_; }
    void SetTapBoostCount(int32_t count) { tapBoosts_ = count; }
    DropPlaceKind DropKind() const;

    /// A spawn point became active in the mission's region: a headquarters end moves to a nearer one.
    void OnSpawnPointChanged(int32_t parentRegionId, MapObjects::Targetable* newSpawnPoint);
    void OnCurrentRegionChanged();

private:
    void StartListening();
    void StopListening();
    void Freeze();
    void Unfreeze();
    /// Leaves out unknown cars, ends a mission whose ends are unknown (its goods returned) and bounds what it
    /// still takes by what its sender booked; false when the mission ended.
    bool RepairLoaded();
    /// A saved region the world does not hold: the mission moves to the region of its cars, or, with none of
    /// them anywhere, ends with its goods returned; false when it ended.
    bool RepairUnknownRegion();
    /// Ends a loaded mission that can never run, giving back what its live sender booked.
    void EndAsDamaged(MapObjects::Targetable* pick, MapObjects::Targetable* drop);
    void TryUnfreeze();
    void End(const char* how, const char* action);
    void SendAnalytics(const std::string& action) const;
    std::string TeamText() const;

    MissionServices services_;
    std::string missionId_;
    int32_t regionId_ = 0;
    std::string ownerId_;
    MissionStatus status_ = MissionStatus::Ongoing;
    bool frozen_ = false;
    /// Set by a load: the first unfreeze checks the saved mission against the storages and the registry.
    bool checkLoadedBooking_ = false;
    MapObjects::Targetable* pickPlace_ = nullptr;
    MapObjects::Targetable* dropPlace_ = nullptr;
    std::string pickPlaceId_, dropPlaceId_;
    std::vector<std::pair<std::string, int64_t>> toTransport_;
    std::vector<std::pair<std::string, int64_t>> delivered_;
    int64_t reserved_ = 0;
    float inTransport_ = 0;
    std::vector<TransporterVehicle*> team_;
    std::unordered_set<const TransporterVehicle*> members_; // team_'s cars, so a big team joins in linear time
    std::vector<std::string> teamIds_;
    int32_t tapBoosts_ = 0;
    engine::Subscription onRegionChanged_;
    engine::Subscription onSpawnPoints_;
};

} // namespace QMX::Transport
