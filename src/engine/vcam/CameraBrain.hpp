#pragma once
/// Drives the engine camera on its own object from the live virtual camera with the highest priority.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/vcam/VirtualCamera.hpp"

namespace engine {

class Camera;
class IFrameClock;

class CameraBrain final : public Component
{
public:
    explicit CameraBrain(const IFrameClock& frames) : frames_(frames) {}

    /// The virtual camera shown in the last frame, or null while none is live (the camera is left alone then).
    VirtualCameraBase* ActiveVirtualCamera() const { return active_.Get(); }
    /// Picks, advances and applies the live camera now (the late update does this each frame).
    void ManualUpdate(float dt);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    const IFrameClock& frames_;
    Ref<Camera> camera_;
    Ref<VirtualCameraBase> active_;
};

} // namespace engine
