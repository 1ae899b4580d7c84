#pragma once
/// Camera maths for pointers and indicators: is a screen point in view, and where an off-screen or
/// behind-the-camera world point lands on screen.

#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"

namespace QMX::Core {

class CameraUtils
{
public:
    /// Strictly inside the viewport widened by `margin` on every side.
    static bool IsScreenPointInViewport(const engine::Camera& camera, engine::Vec3 point, float margin);
    /// Points on or behind the camera plane are first moved just in front of it along the forward axis.
    static engine::Vec2 WorldToScreenPointProjected(const engine::Camera& camera, engine::Vec3 worldPos);
};

} // namespace QMX::Core
