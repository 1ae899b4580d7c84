#pragma once

/// An arrow near the screen's edge that turns towards a pointable target while the target is off the screen.

#include "core/contracts/TutorialMarks.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "guidance/tutorial/PointerViews.hpp"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

namespace QMX::Guidance {

class DirectionArrowViewModel final : public engine::Component
{
public:
    /// The direction the arrow's picture points at without a roll, on the ground plane: towards the viewer's
    /// bottom, as the picture's own arrow does.
    static constexpr engine::Vec2 FacingDirection{0, 1};
    /// The arrow never leaves this middle part of the screen, in fractions of its width and height.
    static constexpr float EdgeMin = 0.2f, EdgeMax = 0.8f;

    DirectionArrowViewModel(MainCameraSource mainCamera, engine::RectTransform& pointerRect)
        : cameraSource_(std::move(mainCamera)), pointerRect_(&pointerRect)
    {}

    /// Follows `pointed` from now on; the arrow stays hidden until its next frame has placed it.
    void StartTracking(Core::PointableObject& pointed);
    void StopTracking();
    Core::PointableObject* Target() const { return target_.Get(); }
    bool Shown() const { return shown_; }

    /// The roll in degrees that turns the arrow towards a target `delta` away from the camera on the ground.
    static float RollTowards(engine::Vec2 delta);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool shown);

    MainCameraSource cameraSource_;
    engine::RectTransform* pointerRect_;
    engine::Camera* mainCamera_ = nullptr; // taken when the arrow starts
    engine::Ref<Core::PointableObject> target_;
    bool shown_ = false;
};

} // namespace QMX::Guidance
