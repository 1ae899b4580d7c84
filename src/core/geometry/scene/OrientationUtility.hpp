#pragma once
/// Conversions between the engine's orientation conventions and the map's (up is -z, forward is -y).

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Transform.hpp"

namespace QMX::Core {

class OrientationUtility
{
public:
    static constexpr engine::Vec3 WorldUp{0, 0, -1};
    static constexpr engine::Vec3 WorldForward{0, -1, 0};

    /// rotation * R(180 degrees about y) * R(90 degrees about x).
    static engine::Quaternion EngineOrientationToQMXWorld(engine::Quaternion rotation);
    /// R(90 about x) applied to (R(180 about y) applied to the vector).
    static engine::Vec3 EngineOrientationToQMXWorld(engine::Vec3 direction);
    static void EngineOrientationToQMXWorld(engine::Transform& transform);
    /// The converted look rotation towards `lookDirection` with WorldUp as the up hint.
    static engine::Quaternion LookAtWithQMXOrientation(engine::Vec3 lookDirection);
    static void LookAtWithQMXOrientation(engine::Vec3 lookDirection, engine::Transform& transform);

    /// The rotation that turns +z to `forward` and +y as close to `up` as it can.
    static engine::Quaternion LookRotation(engine::Vec3 forward, engine::Vec3 up);
};

} // namespace QMX::Core
