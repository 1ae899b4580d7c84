#pragma once
/// Keeps the camera's horizontal field of view at 60 degrees on portrait screens.

#include "engine/render/Camera.hpp"
#include "engine/scene/Component.hpp"

namespace QMX::Core {

class CameraFOVController final : public engine::Component
{
public:
    void Start() override;
    void Update() override;

    /// 60 on a landscape screen, else the vertical angle giving 60 degrees across at the camera's aspect.
    static float FieldOfViewFor(int screenWidth, int screenHeight, float cameraAspect);

private:
    engine::Camera* cam_ = nullptr;
};

} // namespace QMX::Core
