#pragma once

/// Owns every transport mission of the game: sends a new one with its vehicles, shows the first car leaving,
/// schedules the completion notification, checks each mission once per frame, and saves and restores them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/vehicles/VehicleServices.hpp"

namespace QMX::MapObjects {
class IProductionNotifications;
}
namespace QMX::World {
class IPipSystem;
}

namespace QMX::Transport {

/// Creates missions with their services.
class MissionFactory
{
public:
    explicit MissionFactory(const MissionServices& services) : services_(services) {}
    /// None when the sender gave up nothing of what was asked.
    std::unique_ptr<TransportMission> CreateNew(int32_t regionId, const std::string& ownerId,
                                                const std::vector<ProductTransfer>& productsToTransport,
                                                MapObjects::Targetable& pickPlace, MapObjects::Targetable& dropPlace);
    std::unique_ptr<TransportMission> CreateFromSave(const Persistence::TransportMissionSaveModel& saveModel);

private:
    MissionServices services_;
};

/// The picture-in-picture of the first car leaving needs the current region and its spawn points.
class IMissionPipRegion
{
public:
    virtual ~IMissionPipRegion() = default;
    /// The built current region, or none.
    virtual IVehicleRegion* CurrentBuiltRegion() const = 0;
};

struct TransportManagerServices
{
    MissionFactory* Factory = nullptr;
    IRouteFinder* Routes = nullptr;
    World::IPipSystem* Pip = nullptr;
    IMissionPipRegion* PipRegion = nullptr;
    MapObjects::IProductionNotifications* Notifications = nullptr;
};

class TransportManager final : public ITransportMissionLookup,
                               public engine::ITickable,
                               public Persistence::IOrderedPersistence
{
public:
    static constexpr double NotificationThreshold = 600;
    static constexpr double NotificationMargin = 60;

    explicit TransportManager(const TransportManagerServices& services) : services_(services) {}
    ~TransportManager() override;

    /// Checks before it changes anything: a known mission id, an owner with a mission, a vehicle not ready or a
    /// pair of ends without a route for the vehicles' kind refuse the mission (a warning), which then returns its
    /// bookings like a cancel. True when sent.
    bool SendTransportMission(std::unique_ptr<TransportMission> mission,
                              const std::vector<TransporterVehicle*>& transporters);
    TransportMission* GetTransportMission(const std::string& missionId) const override;
    std::uint64_t MissionsRevision() const override { return revision_; }
    TransportMission* GetTransportMissionForOwner(const std::string& ownerId) const;
    void OnMissionCancelled(TransportMission& cancelledMission);
    const std::vector<std::unique_ptr<TransportMission>>& Missions() const { return missions_; }

    void Tick() override;
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;
    void OnSaveSignal(const Persistence::SaveSignal& signal) override;
    /// The branch as the save keeps it, and its restore.
    Persistence::TransportManagerSaveModel GetSaveSnapshot() const;
    void Load(const Persistence::TransportManagerSaveModel* saveModel);

private:
    void ShowPip(TransporterVehicle& vehicle, const TransportMission& mission);
    void ScheduleNotification(TransportMission& mission);
    static const char* TemplateFor(const TransportMission& mission);

    TransportManagerServices services_;
    std::vector<std::unique_ptr<TransportMission>> missions_;
    std::map<std::string, TransportMission*> byId_;
    std::map<std::string, TransportMission*> byOwner_;
    std::uint64_t revision_ = 0;
};

} // namespace QMX::Transport
