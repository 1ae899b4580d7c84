/*
 * Builds map orientations from two fixed turns, 180 degrees about y and 90 about x; the look-at
 * methods first make an engine look rotation, then convert it.
 */
#include "core/geometry/scene/OrientationUtility.hpp"

#include <cmath>

namespace QMX::Core {

namespace {
const engine::Quaternion& Y180()
{
    static const engine::Quaternion q = engine::Quaternion::AngleAxis(180, {0, 1, 0});
    return q;
}
const engine::Quaternion& X90()
{
    static const engine::Quaternion q = engine::Quaternion::AngleAxis(90, {1, 0, 0});
    return q;
}
} // namespace

engine::Quaternion OrientationUtility::EngineOrientationToQMXWorld(engine::Quaternion rotation)
{
    // The rightmost factor acts first, so after conversion local +y points against the old forward
    // axis and local +z against the old up axis.
    return rotation * Y180() * X90();
}

engine::Vec3 OrientationUtility::EngineOrientationToQMXWorld(engine::Vec3 direction)
{
    // Here the y turn acts first: (0, 0, 1) becomes (0, 0, -1), then (0, 1, 0).
    return X90() * (Y180() * direction);
}

void OrientationUtility::EngineOrientationToQMXWorld(engine::Transform& transform)
{
    transform.SetRotation(EngineOrientationToQMXWorld(transform.Rotation()));
}

engine::Quaternion OrientationUtility::LookAtWithQMXOrientation(engine::Vec3 lookDirection)
{
    return EngineOrientationToQMXWorld(LookRotation(lookDirection, WorldUp));
}

void OrientationUtility::LookAtWithQMXOrientation(engine::Vec3 lookDirection, engine::Transform& transform)
{
    transform.SetRotation(engine::Quaternion::Identity());
    transform.SetRotation(LookAtWithQMXOrientation(lookDirection));
}

engine::Quaternion OrientationUtility::LookRotation(engine::Vec3 forward, engine::Vec3 up)
{
    return engine::Quaternion::LookRotation(forward, up);
}

} // namespace QMX::Core
