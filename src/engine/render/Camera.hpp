#pragma once
/// The engine camera on a scene object: what it sees, where it draws, and its screen maths.

#include <memory>

#include "engine/render/CameraProjection.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

enum class CameraClearFlags
{
    SolidColor,
    Nothing, // draws over what is there (an overlay camera)
};

class Camera final : public Component
{
public:
    ~Camera() override;

    bool Orthographic = false;
    float FieldOfView = 60;
    float OrthographicSize = 5;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    Rect ViewportRect;
    /// Cameras draw from the lowest depth up; ones with a target texture first.
    float Depth = 0;
    std::uint32_t CullingMask = 0xFFFFFFFFu;
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};
    std::shared_ptr<RenderTexture> TargetTexture;
    /// For a camera that shows only UI in its target: the world pass leaves it alone, and the UI system clears
    /// and redraws the target only in frames where what it shows changed.
    bool RedrawOnChange = false;
    /// Whether the active post-processing volume's effects apply to what this camera draws.
    bool RenderPostProcessing = false;

    /// The projection as it stands now: the object's pose, and the target's size.
    CameraProjection Projection() const;
    float Aspect() const { return Projection().Aspect(); }
    int PixelWidth() const;
    int PixelHeight() const;

    Vec3 WorldToScreenPoint(Vec3 world) const { return Projection().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return Projection().ScreenToWorldPoint(screen); }
    Vec3 WorldToViewportPoint(Vec3 world) const { return Projection().WorldToViewportPoint(world); }
    Vec3 ViewportToWorldPoint(Vec3 viewport) const { return Projection().ViewportToWorldPoint(viewport); }
    Vec3 ScreenToViewportPoint(Vec3 screen) const { return Projection().ScreenToViewportPoint(screen); }
    Vec3 ViewportToScreenPoint(Vec3 viewport) const { return Projection().ViewportToScreenPoint(viewport); }
    Ray ScreenPointToRay(Vec2 screen) const { return Projection().ScreenPointToRay(screen); }
    Ray ViewportPointToRay(Vec2 viewport) const { return Projection().ViewportPointToRay(viewport); }

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
