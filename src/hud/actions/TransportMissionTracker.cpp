/*
 * Looks up one owner's transport mission through the manager on each call instead of storing it,
 * and keeps at most one route indicator on the map to match. Initialize sets the owner and makes
 * the first check, and Update repeats it: no mission removes the indicator, a mission without an
 * indicator gets one. A closing HUD view or the component's destruction ends this for good through
 * isClosing_, which nothing here resets.
 */
#include "hud/actions/TransportMissionTracker.hpp"

#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HudSignals.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"

namespace QMX::Hud {

namespace {
/// The colour of the planning modes' parabola, so a running flight reads like the one that was planned.
constexpr engine::Color kParabolaColour{0, 0.709f, 0.8f, 0.8f};
} // namespace

void TransportMissionTracker::Inject(engine::Container& container)
{
    transportManager_ = &container.Get<Transport::TransportManager>();
    decorSlot_ = &container.Get<MapObjects::MapObjectDecorSlot>();
    signalBus_ = &container.Get<engine::SignalBus>();
}

void TransportMissionTracker::Initialize(const std::string& ownerId)
{
    ownerId_ = ownerId;
    isInitialized_ = true;
    if (signalBus_ && signalBus_->IsDeclared<HudViewClosingSignal>())
        onViewClosing_ =
            signalBus_->Subscribe<HudViewClosingSignal>([this](const HudViewClosingSignal&) { Dispose(); });
    EvalIndicator();
}

Transport::TransportMission* TransportMissionTracker::CurrentMission() const
{
    if (!isInitialized_ || !transportManager_) return nullptr;
    Transport::TransportMission* mission = transportManager_->GetTransportMissionForOwner(ownerId_);
    // An ended mission lingers until the manager's next tick: it counts as none.
    return mission && mission->Status() != Transport::MissionStatus::Ended ? mission : nullptr;
}

void TransportMissionTracker::Update()
{
    if (isInitialized_) EvalIndicator();
}

void TransportMissionTracker::CancelMission()
{
    // Asks the manager directly, not through CurrentMission(), so an ended mission that still
    // lingers is found as well.
    Transport::TransportMission* mission =
        transportManager_ ? transportManager_->GetTransportMissionForOwner(ownerId_) : nullptr;
    if (!mission) {
        engine::Log::Warning("MissionActionsTracker tried to cancel a mission for owner: {OwnerId} but the mission for "
                             "such owner does not exist.",
                             ownerId_);
        return;
    }
    // The mission changes its own state first, then the manager is told. The pointer is not used
    // after that: EvalIndicator looks the mission up again and removes the indicator at once if
    // none counts any more.
    mission->CancelMission();
    transportManager_->OnMissionCancelled(*mission);
    EvalIndicator();
}

void TransportMissionTracker::Dispose()
{
    if (!isInitialized_) return;
    // The flag keeps the indicator away: without it the next Update could find the mission still
    // running and spawn a new one.
    isClosing_ = true;
    DestroyIndicator();
}

void TransportMissionTracker::EvalIndicator()
{
    if (isClosing_) return;
    Transport::TransportMission* mission = CurrentMission();
    if (!mission) {
        DestroyIndicator();
        return;
    }
    if (!spawnedIndicator_) SpawnMissionIndicator(*mission);
}

MapObjects::MapObjectDecorSystem* TransportMissionTracker::Decor() const
{
    // The slot is read on each call, so a decor system that is set later is picked up by a later
    // frame's try.
    return decorSlot_ ? decorSlot_->Value() : nullptr;
}

void TransportMissionTracker::SpawnMissionIndicator(Transport::TransportMission& mission)
{
    // Without a vehicle yet the kind of route is unknown: the next frame tries again.
    if (mission.VehiclesOnMission().empty() || !mission.PickPlace() || !mission.DropPlace()) return;
    MapObjects::MapObjectDecorSystem* decor = Decor();
    if (!decor) return;
    const Transport::TransporterVehicle* first = mission.VehiclesOnMission().front();
    // The first vehicle's way of moving decides for the whole mission: a road line or an arc.
    // Other modes draw nothing.
    switch (first->Movement().MovementType()) {
    case Economy::DistanceCalculationMode::Driving:
        spawnedIndicator_ = &decor->SpawnRoadLineConnection(mission.PickPlace()->EntrancePosition(),
                                                            mission.DropPlace()->EntrancePosition());
        break;
    case Economy::DistanceCalculationMode::Flying: {
        const engine::Vec3 from = mission.PickPlace()->ParaboleTouchPoint();
        const engine::Vec3 to = mission.DropPlace()->ParaboleTouchPoint();
        const float d = engine::Vec3::Distance(from, to);
        // Short flights get a lower arc: a distance of 50 gives 170 * 50 / 100 = 85. From 100 on
        // the height stays at 170, and the two branches meet there without a jump.
        const float height = d < ParabolicIndicatorMaxHeightAtDistance
                                 ? ParabolicIndicatorHeight * d / ParabolicIndicatorMaxHeightAtDistance
                                 : ParabolicIndicatorHeight;
        spawnedIndicator_ =
            &decor->SpawnParabolicTargetIndicator(from, to, height, ParabolicIndicatorThickness, kParabolaColour);
        break;
    }
    default:
        break;
    }
}

void TransportMissionTracker::DestroyIndicator()
{
    if (engine::SceneObject* indicator = spawnedIndicator_.Get()) indicator->Destroy();
    spawnedIndicator_ = {};
}

void TransportMissionTracker::OnDestroy()
{
    onViewClosing_ = {};
    Dispose();
}

} // namespace QMX::Hud
