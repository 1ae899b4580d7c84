#pragma once
/// A camera's projection: world <-> viewport <-> screen, and rays through screen points.
/// Camera space looks down +z with +y up; screen points are pixels from the bottom-left corner.

#include <optional>

#include "engine/math/Matrix4.hpp"

namespace engine {

struct Ray
{
    Vec3 Origin;
    Vec3 Direction; // unit length

    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
    /// Where the ray meets the plane z = planeZ, if in front of its origin.
    std::optional<Vec3> IntersectPlaneZ(float planeZ = 0) const;
};

/// A rectangle in pixels or normalised units.
struct Rect
{
    float X = 0, Y = 0, Width = 1, Height = 1;
    bool operator==(const Rect&) const = default;
};

class CameraProjection
{
public:
    // Pose
    Vec3 Position;
    Quaternion Rotation;

    // Lens
    bool Orthographic = false;
    float FieldOfView = 60;     // vertical, degrees
    float OrthographicSize = 5; // half the view's height in world units
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;

    /// Size of what the camera renders into (the screen or a render target), in pixels.
    int TargetWidth = 1920, TargetHeight = 1080;
    /// The part of the target the camera draws into, normalised 0..1.
    Rect ViewportRect;

    Rect PixelRect() const;
    float Aspect() const;

    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    /// Clip space from world space: what the renderer projects vertices with.
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    /// x, y in pixels; z the distance in front of the camera along its forward axis.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// x, y normalised 0..1 over the viewport; z as above.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// The inverse: a point at screen x, y and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    /// A ray from the near plane through a screen point.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    Vec3 Forward() const { return Rotation * Vec3{0, 0, 1}; }
};

} // namespace engine
