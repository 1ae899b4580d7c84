/*
 * Holds a 4x4 float matrix with the ways to build, combine and apply it. Vectors are columns, so a
 * translation sits in the last column and the right-hand factor of a product acts first. The
 * builders start from Identity and overwrite their own entries, and TRS chains three of them.
 */
#pragma once
/// 4x4 matrices for transforms and projections (column vectors: p' = M * p).

#include <array>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"

namespace engine {

struct Mat4
{
    // m[row][col]
    std::array<std::array<float, 4>, 4> m{};

    static constexpr Mat4 Identity()
    {
        // The member initialiser zeroes all the entries, so writing the diagonal is enough.
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            r.m[i][i] = 1;
        return r;
    }

    static Mat4 Translate(Vec3 t)
    {
        Mat4 r = Identity();
        r.m[0][3] = t.x;
        r.m[1][3] = t.y;
        r.m[2][3] = t.z;
        return r;
    }

    static Mat4 Rotate(Quaternion q)
    {
        // Expects a unit quaternion; another length would distort the result. For 90 degrees about
        // z, z and w are both about 0.7071, so m[0][0] is 0, m[0][1] is -1 and m[1][0] is 1, which
        // turns +x into +y.
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        Mat4 r = Identity();
        r.m[0][0] = 1 - 2 * (y * y + z * z);
        r.m[0][1] = 2 * (x * y - w * z);
        r.m[0][2] = 2 * (x * z + w * y);
        r.m[1][0] = 2 * (x * y + w * z);
        r.m[1][1] = 1 - 2 * (x * x + z * z);
        r.m[1][2] = 2 * (y * z - w * x);
        r.m[2][0] = 2 * (x * z - w * y);
        r.m[2][1] = 2 * (y * z + w * x);
        r.m[2][2] = 1 - 2 * (x * x + y * y);
        return r;
    }

    static Mat4 Scale(Vec3 s)
    {
        Mat4 r = Identity();
        r.m[0][0] = s.x;
        r.m[1][1] = s.y;
        r.m[2][2] = s.z;
        return r;
    }

    // Scales first, then rotates, then moves. With t = (5, 0, 0), no rotation and a scale of 2,
    // the point (1, 0, 0) ends at (7, 0, 0).
    static Mat4 TRS(Vec3 t, Quaternion q, Vec3 s) { return Translate(t) * Rotate(q) * Scale(s); }

    Mat4 operator*(const Mat4& o) const
    {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
        return r;
    }

    Vec4 operator*(Vec4 v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
                m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
    }

    /// Affine transform of a point (ignores the bottom row).
    Vec3 MultiplyPoint3x4(Vec3 p) const
    {
        // Matches MultiplyPoint only while the bottom row is 0, 0, 0, 1; a projection needs the
        // full version.
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }

    /// Full transform of a point with the perspective divide.
    Vec3 MultiplyPoint(Vec3 p) const
    {
        const Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        // A w of 0 has no finite point, so the coordinates are returned undivided instead of as
        // infinities or NaN.
        const float w = r.w != 0 ? r.w : 1.0f;
        return {r.x / w, r.y / w, r.z / w};
    }

    // Leaves out the last column, so a direction is rotated and scaled but not moved. The result
    // is not normalised again.
    Vec3 MultiplyVector(Vec3 v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    /// General inverse; the identity when the matrix cannot be inverted.
    Mat4 Inverse() const;

    bool operator==(const Mat4&) const = default;
};

} // namespace engine
