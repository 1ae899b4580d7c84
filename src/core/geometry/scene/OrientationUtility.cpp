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
    return rotation * Y180() * X90();
}

engine::Vec3 OrientationUtility::EngineOrientationToQMXWorld(engine::Vec3 direction)
{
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
    const engine::Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return engine::Quaternion::Identity();
    engine::Vec3 r = engine::Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-12f) // up parallel to forward: any perpendicular will do
        r = engine::Vec3::Cross(std::fabs(f.x) < 0.9f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0}, f);
    r = r.Normalized();
    const engine::Vec3 u = engine::Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    engine::Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

} // namespace QMX::Core
