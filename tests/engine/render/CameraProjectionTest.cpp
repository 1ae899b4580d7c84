#include "engine/render/CameraProjection.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/// The map camera: above the plane at negative z, looking towards +z, tilted about its x axis.
CameraProjection MapCamera(bool ortho, float tiltDeg)
{
    CameraProjection c;
    c.Position = {10, 20, -100};
    c.Rotation = Quaternion::Euler(tiltDeg, 0, 0);
    c.Orthographic = ortho;
    c.FieldOfView = 40;
    c.OrthographicSize = 50;
    c.NearClipPlane = 1;
    c.FarClipPlane = 3500;
    c.TargetWidth = 2560;
    c.TargetHeight = 1440;
    return c;
}

} // namespace

TEST(CameraProjection, WorldScreenWorldRoundTrips)
{
    const Vec3 points[] = {{10, 20, 0}, {-40, 70, 0}, {120, -30, 5}, {10, 20, -50}};
    for (bool ortho : {false, true})
        for (float tilt : {0.0f, -30.0f, 25.0f}) {
            const CameraProjection cam = MapCamera(ortho, tilt);
            for (Vec3 p : points) {
                const Vec3 s = cam.WorldToScreenPoint(p);
                ExpectNear(cam.ScreenToWorldPoint(s), p, 2e-3f * (1 + p.Length()));
                const Vec3 v = cam.WorldToViewportPoint(p);
                ExpectNear(cam.ViewportToScreenPoint(v), s, 1e-2f);
            }
        }
}

TEST(CameraProjection, ScreenCentreAndEdges)
{
    const CameraProjection cam = MapCamera(false, 0);
    // Straight below the camera lands in the middle of the screen, at the camera's height as depth.
    ExpectNear(cam.WorldToScreenPoint({10, 20, 0}), {1280, 720, 100}, 1e-3f);
    // A point on the top edge of the field of view lands on the top row.
    const float halfHeight = std::tan(20 * Quaternion::kDegToRad) * 100;
    EXPECT_NEAR(cam.WorldToScreenPoint({10, 20 + halfHeight, 0}).y, 1440, 1e-2f);
    // A narrower viewport rectangle maps into its own pixels.
    CameraProjection inset = cam;
    inset.ViewportRect = {0.5f, 0.5f, 0.5f, 0.5f};
    ExpectNear(inset.WorldToScreenPoint({10, 20, 0}), {1920, 1080, 100}, 1e-3f);
}

TEST(CameraProjection, RaysThroughScreenHitTheGround)
{
    for (bool ortho : {false, true})
        for (float tilt : {0.0f, -20.0f}) {
            const CameraProjection cam = MapCamera(ortho, tilt);
            const Vec3 ground{35, 5, 0};
            const Vec3 s = cam.WorldToScreenPoint(ground);
            const Ray ray = cam.ScreenPointToRay({s.x, s.y});
            EXPECT_NEAR(ray.Direction.Length(), 1, 1e-5f);
            const auto hit = ray.IntersectPlaneZ(0);
            ASSERT_TRUE(hit.has_value()) << ortho << " " << tilt;
            ExpectNear(*hit, ground, 1e-2f);
        }
    // A ray pointing away from the plane never meets it.
    EXPECT_FALSE((Ray{{0, 0, -10}, {0, 0, -1}}.IntersectPlaneZ(0)).has_value());
    EXPECT_FALSE((Ray{{0, 0, -10}, {1, 0, 0}}.IntersectPlaneZ(0)).has_value());
}

TEST(CameraProjection, ClipSpaceDepthSpansNearToFar)
{
    const CameraProjection cam = MapCamera(false, 0);
    const Mat4 vp = cam.ViewProjectionMatrix();
    EXPECT_NEAR(vp.MultiplyPoint({10, 20, -99}).z, -1, 1e-4f); // on the near plane
    EXPECT_NEAR(vp.MultiplyPoint({10, 20, 3400}).z, 1, 1e-3f); // on the far plane
    EXPECT_NEAR((vp * Vec4{10, 20, 0, 1}).w, 100, 1e-3f);      // w is the depth
}

TEST(Mat4, InverseUndoesTransform)
{
    const Mat4 m = Mat4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    const Mat4 back = m.Inverse() * m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(back.m[i][j], i == j ? 1 : 0, 1e-5f);
    EXPECT_EQ(Mat4::Scale({0, 1, 1}).Inverse(), Mat4::Identity()) << "a singular matrix gives the identity";
}
