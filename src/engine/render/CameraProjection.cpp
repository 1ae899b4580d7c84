/*
 * Converts points between world, viewport and screen space, and builds rays from the same steps.
 * World points pass through the camera and projection matrices to the viewport, then PixelRect
 * scales them to pixels; the way back solves the lens equations directly instead of inverting a
 * matrix. Both ways must therefore agree on lens and aspect. Depth stays in world units along the
 * forward axis throughout.
 */
#include "engine/render/CameraProjection.hpp"

#include <cmath>

namespace engine {

std::optional<Vec3> Ray::IntersectPlaneZ(float planeZ) const
{
    // A ray almost parallel to the plane would divide by nearly zero. Otherwise, from z = -10 with
    // Direction.z = 0.5, the plane z = 0 is met at t = 20.
    if (std::fabs(Direction.z) < 1e-12f) return std::nullopt;
    const float t = (planeZ - Origin.z) / Direction.z;
    if (t < 0) return std::nullopt;
    return GetPoint(t);
}

Rect CameraProjection::PixelRect() const
{
    return {ViewportRect.X * static_cast<float>(TargetWidth), ViewportRect.Y * static_cast<float>(TargetHeight),
            ViewportRect.Width * static_cast<float>(TargetWidth),
            ViewportRect.Height * static_cast<float>(TargetHeight)};
}

float CameraProjection::Aspect() const
{
    const Rect r = PixelRect();
    return r.Height > 0 ? r.Width / r.Height : 1.0f;
}

Mat4 CameraProjection::WorldToCameraMatrix() const
{
    // The inverse of the camera's pose: the position is taken off first, then the rotation undone.
    return Mat4::Rotate(Rotation.Inverse()) * Mat4::Translate(-Position);
}

Mat4 CameraProjection::ProjectionMatrix() const
{
    const float n = NearClipPlane, f = FarClipPlane, aspect = Aspect();
    Mat4 p;
    if (Orthographic) {
        p.m[0][0] = 1.0f / (OrthographicSize * aspect);
        p.m[1][1] = 1.0f / OrthographicSize;
        p.m[2][2] = 2.0f / (f - n);
        // Together with the scale above, maps depth n to -1 and f to 1, so the two planes must
        // differ.
        p.m[2][3] = -(f + n) / (f - n);
        p.m[3][3] = 1;
        return p;
    }
    const float focal = 1.0f / std::tan(FieldOfView * Quaternion::kDegToRad * 0.5f);
    p.m[0][0] = focal / aspect;
    p.m[1][1] = focal;
    p.m[2][2] = (f + n) / (f - n);
    p.m[2][3] = -2.0f * f * n / (f - n);
    p.m[3][2] = 1; // w is the depth in front of the camera
    return p;
}

Vec3 CameraProjection::WorldToViewportPoint(Vec3 world) const
{
    const Vec3 cam = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Mat4 p = ProjectionMatrix();
    const Vec4 clip = p * Vec4{cam.x, cam.y, cam.z, 1};
    // Keeps a point level with the camera from dividing by zero. Behind it w is negative and x and
    // y come out mirrored, so callers need z to tell.
    const float w = Orthographic ? 1.0f : (clip.w != 0 ? clip.w : 1e-12f);
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, cam.z};
}

Vec3 CameraProjection::WorldToScreenPoint(Vec3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 CameraProjection::ViewportToWorldPoint(Vec3 viewport) const
{
    const float ndcX = viewport.x * 2 - 1, ndcY = viewport.y * 2 - 1, depth = viewport.z;
    const float aspect = Aspect();
    Vec3 cam;
    if (Orthographic)
        cam = {ndcX * OrthographicSize * aspect, ndcY * OrthographicSize, depth};
    else {
        // Half the view's height at this depth: about 5.77 for 60 degrees at depth 10. At depth 0
        // every viewport point falls on the camera itself.
        const float halfHeight = std::tan(FieldOfView * Quaternion::kDegToRad * 0.5f) * depth;
        cam = {ndcX * halfHeight * aspect, ndcY * halfHeight, depth};
    }
    return Position + Rotation * cam;
}

Vec3 CameraProjection::ScreenToWorldPoint(Vec3 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 CameraProjection::ScreenToViewportPoint(Vec3 screen) const
{
    const Rect r = PixelRect();
    return {r.Width > 0 ? (screen.x - r.X) / r.Width : 0, r.Height > 0 ? (screen.y - r.Y) / r.Height : 0, screen.z};
}

Vec3 CameraProjection::ViewportToScreenPoint(Vec3 viewport) const
{
    const Rect r = PixelRect();
    return {r.X + viewport.x * r.Width, r.Y + viewport.y * r.Height, viewport.z};
}

Ray CameraProjection::ViewportPointToRay(Vec2 viewport) const
{
    const Vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, NearClipPlane});
    if (Orthographic) return {nearPoint, Forward().Normalized()};
    // Two points on one line of sight, a unit of depth apart, give the perspective direction.
    const Vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, NearClipPlane + 1});
    return {nearPoint, (farPoint - nearPoint).Normalized()};
}

Ray CameraProjection::ScreenPointToRay(Vec2 screen) const
{
    const Vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

} // namespace engine
