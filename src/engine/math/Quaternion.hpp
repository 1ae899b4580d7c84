#pragma once
/// Rotations as unit quaternions, with Euler angles in degrees (applied z, then x, then y).

#include <cmath>

#include "engine/math/Vector.hpp"

namespace engine {

struct Quaternion
{
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {}; }

    static Quaternion AngleAxis(float degrees, Vec3 axis)
    {
        const Vec3 n = axis.Normalized();
        const float half = degrees * 0.5f * kDegToRad;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg)
    {
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    static Quaternion Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The rotation whose forward (+z) is `forward` and whose up leans towards `up`; identity for a zero
    /// forward, any perpendicular up when `up` is parallel to it.
    static Quaternion LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

    /// Euler angles in degrees, each in [0, 360), the inverse of Euler().
    Vec3 EulerAngles() const
    {
        const float sinX = 2 * (w * x - y * z);
        float ex, ey, ez;
        if (std::fabs(sinX) >= 0.99999f) {
            ex = std::copysign(90.0f, sinX);
            // At the pole y and z turn about the same axis; fold z into y.
            ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRadToDeg;
            ez = 0;
        } else {
            ex = std::asin(sinX) * kRadToDeg;
            ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * kRadToDeg;
            ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * kRadToDeg;
        }
        return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
    }

    constexpr Quaternion operator*(Quaternion q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    constexpr Vec3 operator*(Vec3 v) const
    {
        const Vec3 u{x, y, z};
        const Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }

    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    constexpr bool operator==(const Quaternion&) const = default;

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quaternion Slerp(Quaternion a, Quaternion b, float t)
    {
        float d = Dot(a, b);
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        if (d > 0.9995f) {
            Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
            const float l = std::sqrt(Dot(r, r));
            return {r.x / l, r.y / l, r.z / l, r.w / l};
        }
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    static constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    static constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

private:
    static float Wrap360(float deg)
    {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        if (r >= 359.9995f) r = 0;
        return r;
    }
};

} // namespace engine
