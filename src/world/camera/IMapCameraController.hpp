#pragma once
/// The map camera as the rest of the game reaches it: input locks, pan limits, position, zoom and centring.

#include <optional>

#include "engine/math/Vector.hpp"

namespace engine {
class Transform;
}

namespace QMX::World {

class IMapCameraController
{
public:
    virtual ~IMapCameraController() = default;

    virtual bool IsMovable() const = 0;
    virtual void SetIsMovable(bool movable) = 0;
    virtual bool TutorialCameraLock() const = 0;
    virtual void SetTutorialCameraLock(bool locked) = 0;
    virtual engine::Vec2 CameraPanLimitsLeftCorner() const = 0;
    virtual engine::Vec2 CameraPanLimitsRightCorner() const = 0;
    /// The camera's (x, y, 0).
    virtual engine::Vec3 CameraPosition() const = 0;
    virtual double CurrentZoomFactor() const = 0;
    /// Ground corners: top-left and bottom-right.
    virtual void ChangeCameraPanLimits(engine::Vec2 leftCorner, engine::Vec2 rightCorner) = 0;
    /// Looks at a ground point; `animSpeed` is the centring's progress per second.
    virtual void CenterCameraOn(engine::Vec2 targetWorldSpace, bool animate, std::optional<float> zoom = {},
                                float animSpeed = 1) = 0;
    /// Follows the transform until called with none.
    virtual void TrackTransform(engine::Transform* transformToTrack) = 0;
    /// Sets the zoom without clamping and applies it.
    virtual void SetCameraZoom(double zoomFactor) = 0;
    virtual void CancelCenteringAnimation() = 0;
};

} // namespace QMX::World
