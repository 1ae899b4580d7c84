/*
 * Each update picks one enabled virtual camera from the shared registry, advances it, then copies
 * its pose to this object's transform and its field of view to the Camera found in Awake.
 */
#include "engine/vcam/CameraBrain.hpp"

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

void CameraBrain::Awake()
{
    camera_ = GetComponent<Camera>();
}

void CameraBrain::LateUpdate()
{
    ManualUpdate(frames_.DeltaTime());
}

void CameraBrain::ManualUpdate(float dt)
{
    VirtualCameraBase* best = nullptr;
    for (VirtualCameraBase* c : VirtualCameraBase::Live()) {
        if (c->IsChildOfBlendList() || !c->IsActiveAndEnabled()) continue;
        // With equal priorities of 10 and serials 3 and 5, serial 5 wins.
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->EnabledSerial() > best->EnabledSerial()))
            best = c;
    }
    active_ = best;
    if (!best) return;
    // Only the winner is advanced here, before its pose is read.
    best->Advance(dt);
    Camera* camera = camera_.Get();
    const float aspect = camera ? camera->Aspect() : 16.0f / 9.0f;
    const CameraPose pose = best->State(aspect);
    Object().Transform().SetPosition(pose.Position);
    Object().Transform().SetRotation(pose.Rotation);
    if (camera) camera->FieldOfView = pose.FieldOfView;
}

} // namespace engine
