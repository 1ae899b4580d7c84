/*
 * Works on cameras in two directions: screen points into viewport coordinates, where 0 to 1 is the
 * visible span, and world points onto the screen.
 */
#include "core/geometry/scene/CameraUtils.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

bool CameraUtils::IsScreenPointInViewport(const engine::Camera& camera, engine::Vec3 point, float margin)
{
    const engine::Vec3 v = camera.ScreenToViewportPoint(point);
    return -margin < v.x && v.x < 1 + margin && -margin < v.y && v.y < 1 + margin;
}

engine::Vec2 CameraUtils::WorldToScreenPointProjected(const engine::Camera& camera, engine::Vec3 worldPos)
{
    const engine::Transform& t = camera.Transform();
    const engine::Vec3 forward = t.Forward();
    const float d = engine::Vec3::Dot(forward, worldPos - t.Position());
    // Depth -10 moves the point 10.1 along forward, to depth 0.1.
    if (d <= 0) worldPos += forward * (-1.01f * d);
    return camera.WorldToScreenPoint(worldPos).xy();
}

} // namespace QMX::Core
