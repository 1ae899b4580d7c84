/*
 * Keeps a camera in the shared render registry while it is enabled, and builds a projection from
 * its object's pose and its own settings. Each call builds that projection anew, so a moved object
 * or resized target shows at once.
 */
#include "engine/render/Camera.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

Camera::~Camera()
{
    // The registry hands out raw pointers, so this one must be gone before the camera's memory is.
    RenderRegistry::Instance().Remove(this);
}

void Camera::OnEnable()
{
    RenderRegistry::Instance().Add(this);
}

void Camera::OnDisable()
{
    RenderRegistry::Instance().Remove(this);
}

int Camera::PixelWidth() const
{
    return TargetTexture ? TargetTexture->Width() : Screen::Width();
}

int Camera::PixelHeight() const
{
    return TargetTexture ? TargetTexture->Height() : Screen::Height();
}

CameraProjection Camera::Projection() const
{
    CameraProjection p;
    const engine::Transform& t = Object().Transform();
    p.Position = t.Position();
    p.Rotation = t.Rotation();
    p.Orthographic = Orthographic;
    p.FieldOfView = FieldOfView;
    p.OrthographicSize = OrthographicSize;
    p.NearClipPlane = NearClipPlane;
    p.FarClipPlane = FarClipPlane;
    p.TargetWidth = PixelWidth();
    p.TargetHeight = PixelHeight();
    p.ViewportRect = ViewportRect;
    return p;
}

Camera* Camera::Main()
{
    // With several matches, the registry's order decides.
    for (Camera* c : RenderRegistry::Instance().Cameras())
        if (c->IsActiveAndEnabled() && c->Object().CompareTag("MainCamera")) return c;
    return nullptr;
}

} // namespace engine
