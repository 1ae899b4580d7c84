#pragma once
/// The inset on screen, styled as a small television: it slides in from above with a noisy picture that clears
/// once it has arrived, and on closing loses its signal before sliding out.

#include <functional>
#include <memory>

#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace QMX::World {

class PipSystem;

class PipView final : public engine::Component
{
public:
    static constexpr const char* StaticNoiseProperty = "_StaticNoise";
    static constexpr const char* MovingNoiseProperty = "_MovingNoise";

    explicit PipView(engine::TweenManager& tweens) : tweens_(tweens) {}
    ~PipView() override;

    engine::Ref<engine::RawImage> targetImage;
    engine::Ref<PipSystem> pipSystem;
    engine::Ref<engine::SceneObject> jumpIntoButton;
    std::shared_ptr<engine::Material> pipViewMaterial;
    engine::Ref<engine::RectTransform> pipContent;
    float staticNoiseBad = 0.01f, movingNoiseBad = 0.03f;
    float staticNoiseGood = 0.003f, movingNoiseGood = 0;
    float signalAcquisitionSpeed = 1;

    /// The render texture shown, or null when the image shows something else.
    std::shared_ptr<engine::RenderTexture> Texture() const;
    void SetTexture(std::shared_ptr<engine::RenderTexture> texture);
    engine::RawImage* TargetImage() const { return targetImage.Get(); }
    engine::Vec2 TvShownPosition() const { return {0, 0}; }
    engine::Vec2 TvHiddenPosition() const;
    bool IsJumpIntoButtonVisible() const;
    void SetJumpIntoButtonVisible(bool visible);
    /// The view's own copy of the noise material.
    engine::Material* InstancedMaterial() const { return instancedPipMaterial_.get(); }

    void SetVisible(bool isVisible, float duration, std::function<void()> onCompleted = {});
    /// Closes the inset as a tap does.
    void Dismiss();
    /// The jump-into button: closes the inset and takes the main camera to the filmed place.
    void JumpInto();
    /// Makes a button's clicks call JumpInto for as long as the view lives.
    void BindJumpIntoButton(engine::Event<>& onClick);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowTv(float duration, std::function<void()> onCompleted);
    void HideTv(float duration, std::function<void()> onCompleted);
    void LoseSignal(float duration);
    void AcquireSignal(float duration);
    void TweenSignal(float staticFrom, float movingFrom, float staticTo, float movingTo, float duration,
                     engine::Ease ease);

    engine::TweenManager& tweens_;
    std::shared_ptr<engine::Material> instancedPipMaterial_;
    engine::TweenHandle tvAppearSequence_;
    engine::TweenHandle staticTween_, movingTween_;
    engine::TweenHandle pendingSlideOut_;
    engine::Subscription onJumpInto_;
};

/// A touch on the inset closes it.
class PipViewClickHandler final : public engine::Component, public engine::IPointerDownHandler
{
public:
    engine::Ref<PipView> view;
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

/// Draws static and moving noise over the inset's picture, as strong as its material's two noise values say.
class PipNoiseOverlay final : public engine::Graphic
{
public:
    /// Noise alpha per unit of "_StaticNoise" and of "_MovingNoise".
    static constexpr float StaticNoiseGain = 40;
    static constexpr float MovingNoiseGain = 25;

    PipNoiseOverlay();
    engine::Ref<PipView> view;
    /// Rolls the moving noise on; the view calls it every frame.
    void Advance(float dt);

protected:
    void PopulateMesh(engine::UiMesh& mesh) override;
    void Update() override;

private:
    std::shared_ptr<engine::Texture> noise_;
    float roll_ = 0;
    float lastStatic_ = -1, lastMoving_ = -1;
};

} // namespace QMX::World
