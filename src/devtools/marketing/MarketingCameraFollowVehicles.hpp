#pragma once
/// Makes the map camera track one vehicle after another, the ambient traffic's or the player's, at a key press.

#include <cstdint>
#include <vector>

namespace engine {
class Input;
}

namespace QMX::World {
class IMapCameraController;
}

namespace QMX::Transport {
class IVehicleSystem;
class Vehicle;
} // namespace QMX::Transport

namespace QMX::DevTools {

class MarketingCameraFollowVehicles
{
public:
    MarketingCameraFollowVehicles(Transport::IVehicleSystem& vehicleSystem, World::IMapCameraController& camera)
        : vehicleSystem_(vehicleSystem), cameraController_(camera)
    {}

    /// Once a frame: O and P step through the ambient vehicles, K and L through the player's, on release.
    void Update(const engine::Input& input);
    void FollowPreviousExtra();
    void FollowNextExtra();
    void FollowPreviousPlayerVehicle();
    void FollowNextPlayerVehicle();
    void StopFollow();
    void Dispose() { StopFollow(); }

    int32_t LastTrackedVehicleIndex() const { return lastTrackedVehicleIndex_; }

private:
    std::vector<Transport::Vehicle*> Eligible(bool playerVehicles) const;
    void Follow(bool playerVehicles, int step);

    Transport::IVehicleSystem& vehicleSystem_;
    World::IMapCameraController& cameraController_;
    // One index for both lists: switching kinds goes on from the last position used.
    int32_t lastTrackedVehicleIndex_ = 0;
};

} // namespace QMX::DevTools
