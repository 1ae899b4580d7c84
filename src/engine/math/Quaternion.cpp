/*
 * Builds a rotation from a viewing direction by making three perpendicular axes with cross
 * products and converting the matrix they form into a quaternion.
 */
#include "engine/math/Quaternion.hpp"

#include <cmath>

namespace engine {

Quaternion Quaternion::LookRotation(Vec3 forward, Vec3 up)
{
    const Vec3 f = forward.Normalized();
    // Normalized returns zero for tiny vectors, so those end here too.
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    // The 0.9 test picks an axis well away from f, so this second cross product cannot vanish as
    // well.
    if (r.SqrLength() < 1e-12f) // up parallel to forward: any perpendicular will do
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, f);
    r = r.Normalized();
    const Vec3 u = Vec3::Cross(f, r);
    // The rotation matrix with columns right, up, forward, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component well away from zero, since s is four times that
    // component and divides the others. At a half turn w is 0, so the first form would not do.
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
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

} // namespace engine
