/*
 * Checks rotations by what they do to vectors, not by comparing quaternion components. Single
 * turns fix the direction of each axis, and further tests cover the way to Euler angles and back,
 * the inverse, and interpolation.
 */
#include "engine/math/Quaternion.hpp"

#include <gtest/gtest.h>

using engine::Quaternion;
using engine::Vec3;

namespace {

// The tolerance leaves room for float rounding in the sines, cosines and products.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Quaternion, RotatesAboutEachAxis)
{
    struct Case
    {
        Vec3 euler, in, out;
    } const cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 180}, {1, 2, 3}, {-1, -2, 3}},
    };
    // A turn of 90 degrees takes x to y about z, y to z about x, and z to x about y.
    for (auto const& c : cases)
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

TEST(Quaternion, EulerAnglesRoundTrip)
{
    const Vec3 cases[] = {{10, 20, 30}, {0, 0, 0}, {45, 300, 10}, {90, 30, 0}, {270, 10, 0}, {0, 0, 359}};
    for (auto const& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Compare by effect on vectors: several Euler triples name one rotation.
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
            ExpectNear(q * v, back * v);
    }
}

TEST(Quaternion, InverseAndSlerp)
{
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    ExpectNear(q.Inverse() * (q * Vec3{1, 2, 3}), {1, 2, 3});
    const Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 0, 90), 0.5f);
    // Halfway to 90 degrees is 45, where sine and cosine are both about 0.7071.
    ExpectNear(half * Vec3{1, 0, 0}, {0.70710678f, 0.70710678f, 0});
}
