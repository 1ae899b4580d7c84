/*
 * Steps the map camera through the spawned vehicles, one list for the player's and one for the
 * rest. A key release or a public call ends in Follow, which builds the list afresh, moves the
 * shared index and hands the chosen vehicle's transform to the camera controller. Only the index
 * is kept between calls, so it names a position in the list and not a particular vehicle.
 */
#include "devtools/marketing/MarketingCameraFollowVehicles.hpp"

#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "transport/vehicles/IVehicleSystem.hpp"
#include "transport/vehicles/Vehicle.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::DevTools {

void MarketingCameraFollowVehicles::Update(const engine::Input& input)
{
    if (input.GetKeyUp(engine::KeyCode::O)) FollowPreviousExtra();
    if (input.GetKeyUp(engine::KeyCode::P)) FollowNextExtra();
    if (input.GetKeyUp(engine::KeyCode::K)) FollowPreviousPlayerVehicle();
    if (input.GetKeyUp(engine::KeyCode::L)) FollowNextPlayerVehicle();
}

void MarketingCameraFollowVehicles::FollowPreviousExtra()
{
    Follow(false, -1);
}

void MarketingCameraFollowVehicles::FollowNextExtra()
{
    Follow(false, 1);
}

void MarketingCameraFollowVehicles::FollowPreviousPlayerVehicle()
{
    Follow(true, -1);
}

void MarketingCameraFollowVehicles::FollowNextPlayerVehicle()
{
    Follow(true, 1);
}

void MarketingCameraFollowVehicles::StopFollow()
{
    cameraController_.TrackTransform(nullptr);
}

// Null entries and vehicles being destroyed are left out. The world-presence test applies to
// player vehicles only; the others qualify whatever their state.
std::vector<Transport::Vehicle*> MarketingCameraFollowVehicles::Eligible(bool playerVehicles) const
{
    std::vector<Transport::Vehicle*> out;
    for (Transport::Vehicle* vehicle : vehicleSystem_.SpawnedVehicles()) {
        if (!vehicle || vehicle->Object().IsDestroying()) continue;
        const bool player = vehicle->IsPlayerVehicle();
        if (player != playerVehicles) continue;
        if (player && vehicle->GetWorldPresenceState() != Core::WorldPresenceState::InTheGameWorld) continue;
        out.push_back(vehicle);
    }
    return out;
}

void MarketingCameraFollowVehicles::Follow(bool playerVehicles, int step)
{
    const std::vector<Transport::Vehicle*> vehicles = Eligible(playerVehicles);
    // With nothing to follow the camera is released, but the index stays as it was for the next
    // call.
    if (vehicles.empty()) {
        cameraController_.TrackTransform(nullptr);
        return;
    }
    const auto count = static_cast<int32_t>(vehicles.size());
    int32_t next = lastTrackedVehicleIndex_ + step;
    // Past the end after a longer list of the other kind: forwards starts over, backwards takes the last.
    if (next >= count) next = step > 0 ? 0 : count - 1;
    // With three vehicles, stepping back from 0 gives -1 and wraps to 2. An index of 7 left by a
    // longer list gives 6 going back, which the line above has already cut to 2.
    if (next < 0) next = count - 1;
    lastTrackedVehicleIndex_ = next;
    cameraController_.TrackTransform(&vehicles[static_cast<std::size_t>(next)]->Object().Transform());
}

} // namespace QMX::DevTools
