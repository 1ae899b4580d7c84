#pragma once
/// Animated rounded corners: one image whose corners swing for as long as the scene runs, one that a button
/// reshapes, and a button that punches its scale.

#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class RoundedImage;
}

namespace QMX::UI {
class StandardDoPunchScaleAnimation;
}

namespace QMX::DevTools {

class RoundedImageScenePerformanceTest final : public engine::Component
{
public:
    explicit RoundedImageScenePerformanceTest(engine::TweenManager& tweens) : tweens_(tweens) {}

    engine::RoundedImage* cornerConstant = nullptr;
    engine::RoundedImage* cornerClick = nullptr;
    UI::StandardDoPunchScaleAnimation* standardPunchAnim = nullptr;

    /// Reshapes `cornerClick`'s corners in two steps.
    void ButtonPrimary();
    /// Punches the scale.
    void ButtonAccent();
    const engine::TweenHandle& ConstantTween() const { return constant_; }

protected:
    void Start() override;

private:
    engine::TweenerHandle<engine::Vec4> CornersTo(engine::RoundedImage& image, engine::Vec4 radii, float duration);

    engine::TweenManager& tweens_;
    engine::TweenHandle constant_;
};

} // namespace QMX::DevTools
