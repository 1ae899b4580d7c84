/*
 * Owns the running transport missions, from the moment vehicles are sent until Tick finds a
 * mission ended. The list owns the missions, while two indexes, by mission id and by owner id,
 * point into it; all three must change together, and the revision number is raised so that readers
 * notice. Sending checks everything first, then registers the mission, starts its vehicles and
 * schedules a notification from the estimated delivery time. Saving writes out the list, and
 * loading replaces it through the mission factory.
 */
#include "transport/missions/TransportManager.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "persistence/records/RootRecords.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "world/pip/CameraAnimations.hpp"
#include "world/pip/PipTypes.hpp"

namespace QMX::Transport {

// Null when the sender gives up none of its products; the result can go straight to
// SendTransportMission, which answers false to a null mission.
std::unique_ptr<TransportMission> MissionFactory::CreateNew(int32_t regionId, const std::string& ownerId,
                                                            const std::vector<ProductTransfer>& products,
                                                            MapObjects::Targetable& pickPlace,
                                                            MapObjects::Targetable& dropPlace)
{
    auto mission = std::make_unique<TransportMission>(services_);
    if (!mission->Initialize(regionId, ownerId, products, pickPlace, dropPlace)) {
        engine::Log::Warning("No mission from {PickPlace} to {DropPlace}: the sender gave up none of its products.",
                             pickPlace.RelatedObjectId(), dropPlace.RelatedObjectId());
        return nullptr;
    }
    return mission;
}

// Always returns a mission, but it may already have ended while it was being restored, so the
// caller has to look at its status.
std::unique_ptr<TransportMission> MissionFactory::CreateFromSave(const Persistence::TransportMissionSaveModel& save)
{
    auto mission = std::make_unique<TransportMission>(services_);
    mission->Initialize(save);
    return mission;
}

TransportManager::~TransportManager() = default;

// Takes ownership whatever the outcome. All checks come before the first change to the manager, so
// a refused mission leaves no entry behind: it is cancelled and destroyed on return. An accepted
// one keeps its address when it moves into the list, which is why the indexes can hold plain
// pointers.
bool TransportManager::SendTransportMission(std::unique_ptr<TransportMission> mission,
                                            const std::vector<TransporterVehicle*>& transporters)
{
    if (!mission) return false;
    auto refuse = [&](const std::string& why) {
        engine::Log::Warning("Transport mission {MissionId} refused: {Reason}", mission->MissionId(), why);
        mission->CancelMission();
        return false;
    };
    if (byId_.contains(mission->MissionId()))
        return refuse("Tried to send different set of vehicles on a mission that is already ongoing.");
    if (byOwner_.contains(mission->OwnerId())) return refuse("its owner already has a mission.");
    if (transporters.empty()) return refuse("no vehicle was chosen.");
    // The whole set is checked before any vehicle is started, so one busy vehicle stops the
    // mission without leaving others on the road.
    for (const TransporterVehicle* vehicle : transporters)
        if (!vehicle || vehicle->CurrentState() != Core::TransporterState::Ready)
            return refuse("a chosen vehicle is not ready.");
    if (!mission->PickPlace() || !mission->DropPlace()) return refuse("an end of the mission is missing.");
    if (services_.Routes && !services_.Routes->GetFullRoute(mission->PickPlace()->EntrancePosition(),
                                                            mission->DropPlace()->EntrancePosition(),
                                                            transporters.front()->Movement().MovementType()))
        return refuse("no route joins its ends.");

    TransportMission& sent = *mission;
    // Entered before the vehicles start, so a vehicle that asks for its mission by id while
    // starting will find it.
    byId_[sent.MissionId()] = &sent;
    byOwner_[sent.OwnerId()] = &sent;
    missions_.push_back(std::move(mission));
    ++revision_;
    for (std::size_t i = 0; i < transporters.size(); ++i) {
        TransporterVehicle& vehicle = *transporters[i];
        if (i == 0) {
            // Only the first vehicle gets the picture-in-picture view. It is mere display, so a
            // failure is logged and the mission still goes out.
            try {
                ShowPip(vehicle, sent);
            } catch (const std::exception& error) {
                engine::Log::Error(error, "Failed to show mission PIP");
            }
        }
        // Vehicles leave one after another: with a step of 2 the first three start after 0, 2 and
        // 4.
        vehicle.DoTransportMission(sent.MissionId(), static_cast<float>(i) * vehicle.MissionDelayStep());
        sent.RegisterForMission(vehicle);
    }
    // Comes after the loop because the estimate reads the vehicles registered on the mission;
    // without them it would be -1 and nothing would be scheduled.
    ScheduleNotification(sent);
    return true;
}

// Shows a car leaving through the spawn point nearest to it. Planes have no such view. The mission
// must be of the region that is built and current, since the camera needs that region's objects.
void TransportManager::ShowPip(TransporterVehicle& vehicle, const TransportMission& mission)
{
    if (vehicle.VehicleDefinitionData().Type() == Core::VehicleType::Plane || !services_.Pip) return;
    IVehicleRegion* region = services_.PipRegion ? services_.PipRegion->CurrentBuiltRegion() : nullptr;
    Core::Ensure::That(region != nullptr, "There is no current built region.");
    Core::Ensure::That(region->RegionId() == mission.RegionId(), "The mission is not of the current region.");
    auto handler = services_.Pip->ShowPip(vehicle.Position(), World::PipPriority::VehicleLeaving,
                                          World::PipAnimation::Short, 5.0f);
    const auto spawnPoints = region->SpawnPoints();
    // Needed before the search below: for an empty list it would return the end, which must not be
    // dereferenced.
    Core::Ensure::That(!spawnPoints.empty(), "The region has no spawn point.");
    const MapObjects::Targetable* nearest = *std::min_element(
        spawnPoints.begin(), spawnPoints.end(), [&](const MapObjects::Targetable* a, const MapObjects::Targetable* b) {
            return engine::Vec3::Distance(a->Object().Transform().Position(), vehicle.Position()) <
                   engine::Vec3::Distance(b->Object().Transform().Position(), vehicle.Position());
        });
    // The picture-in-picture system may give no handler, and then no camera animation runs.
    if (handler)
        handler->GetCameraAnimation<World::CarLeavingShortCameraAnimation>().Run(nearest->Object(), vehicle.Object());
}

// Null means that this kind of drop place has no notification; both scheduling and cancelling test
// for it.
const char* TransportManager::TemplateFor(const TransportMission& mission)
{
    switch (mission.DropKind()) {
    case DropPlaceKind::City:
        return "CompletedOrder";
    case DropPlaceKind::RegionAccessBuilding:
        return "CompletedDelivery";
    case DropPlaceKind::Other:
        break;
    }
    return nullptr;
}

void TransportManager::ScheduleNotification(TransportMission& mission)
{
    if (!services_.Routes) return;
    const double estimate = MissionTimeEstimator::EstimateDeliveryTime(mission, *services_.Routes);
    const char* templateId = TemplateFor(mission);
    if (!templateId || !services_.Notifications) {
        engine::Log::Verbose("No notification template for mission {MissionId} with drop place {DropPlace}. "
                             "Notification will not be scheduled.",
                             mission.MissionId(), mission.DropPlaceId());
        return;
    }
    // An unknown time (no route) schedules nothing, like a short one.
    if (estimate < NotificationThreshold) {
        // An estimate of -1 ends up here too, so the logged number may stand for an unknown time.
        engine::Log::Verbose("Delivery time for mission {MissionId} is too short ({DeliveryTimeSec} sec). "
                             "Notification will not be scheduled.",
                             mission.MissionId(), estimate);
        return;
    }
    // The template name also serves as the unique id, and OnMissionCancelled cancels by that same
    // name. If one of the two changes, the other must follow.
    services_.Notifications->Schedule(templateId, estimate + NotificationMargin, templateId,
                                      MapObjects::ProductionNotificationPriority::DisplayTimeTicks, {});
}

void TransportManager::OnMissionCancelled(TransportMission& mission)
{
    if (const char* templateId = TemplateFor(mission); templateId && services_.Notifications)
        services_.Notifications->CancelByUniqueId(templateId);
}

TransportMission* TransportManager::GetTransportMission(const std::string& missionId) const
{
    auto it = byId_.find(missionId);
    return it == byId_.end() ? nullptr : it->second;
}

TransportMission* TransportManager::GetTransportMissionForOwner(const std::string& ownerId) const
{
    auto it = byOwner_.find(ownerId);
    return it == byOwner_.end() ? nullptr : it->second;
}

void TransportManager::Tick()
{
    // Goes from the back, because erasing moves the later missions forward: when the second of
    // three ends, the first still sits at its old index and none is skipped.
    for (std::size_t i = missions_.size(); i-- > 0;) {
        TransportMission& mission = *missions_[i];
        // A loaded mission that could never run ends while still frozen; it goes all the same.
        if (!mission.IsFrozen()) mission.CheckState();
        if (mission.Status() != MissionStatus::Ended) continue;
        // The indexes are cleared first: the ids are read from the mission, and erasing it from
        // the list destroys it.
        byId_.erase(mission.MissionId());
        byOwner_.erase(mission.OwnerId());
        missions_.erase(missions_.begin() + static_cast<std::ptrdiff_t>(i));
        ++revision_;
    }
}

// Writes the missions in list order, frozen ones included; the indexes are not saved, since Load
// builds them again.
Persistence::TransportManagerSaveModel TransportManager::GetSaveSnapshot() const
{
    engine::Log::Debug("TransportManager saving (mission count: {0})", byId_.size());
    Persistence::TransportManagerSaveModel save;
    std::vector<Persistence::Box<Persistence::TransportMissionSaveModel>> list;
    for (const auto& mission : missions_)
        list.push_back(Persistence::Box<Persistence::TransportMissionSaveModel>::Make(mission->GetSaveSnapshot()));
    save.TransportMissions = std::move(list);
    return save;
}

// Replaces whatever was running. A null model, an empty list or an absent factory leaves the
// manager with no missions.
void TransportManager::Load(const Persistence::TransportManagerSaveModel* saveModel)
{
    const std::size_t count =
        saveModel && saveModel->TransportMissions ? saveModel->TransportMissions->size() : std::size_t{0};
    engine::Log::Debug("TransportManager loading (mission count: {0})", count);
    missions_.clear();
    byId_.clear();
    byOwner_.clear();
    ++revision_; // before the missions are made: making them may ask for them
    if (!count || !services_.Factory) return;
    for (const auto& saved : *saveModel->TransportMissions) {
        if (!saved.get()) continue;
        // A second record of one mission would book its goods twice and linger after the first ends.
        if (saved->MissionId && byId_.contains(*saved->MissionId)) {
            Persistence::LoadRepairs::Note("mission " + *saved->MissionId + " was saved twice; the copy was dropped");
            continue;
        }
        std::unique_ptr<TransportMission> mission = services_.Factory->CreateFromSave(*saved);
        // One that ended as it loaded has given back what it booked: nothing of it is left to keep.
        if (mission->Status() == MissionStatus::Ended) continue;
        // The entry appears only after CreateFromSave returns, so a lookup made while the mission
        // is being restored does not find it yet.
        byId_[mission->MissionId()] = mission.get();
        byOwner_[mission->OwnerId()] = mission.get();
        missions_.push_back(std::move(mission));
    }
    // Raised again because anything read while the missions were being made saw only part of the
    // list.
    ++revision_;
}

void TransportManager::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    // A signal without a model is passed over; otherwise the snapshot replaces the model's earlier
    // transport record.
    if (Persistence::SaveModel* model = signal.Model())
        model->TransportManager = Persistence::Box<Persistence::TransportManagerSaveModel>::Make(GetSaveSnapshot());
}

void TransportManager::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    // A signal without a model still loads, as an empty save, so missions from the previous game
    // do not stay behind.
    Load(model ? model->TransportManager.get() : nullptr);
}

} // namespace QMX::Transport
