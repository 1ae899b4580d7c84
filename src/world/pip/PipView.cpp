/*
 * Shows and hides the inset on screen and imitates a television finding and losing its signal. An
 * animated show slides the content in under noise and then clears it; an animated hide brings the
 * noise up first and slides the content out after. The noise levels live in the view's own copy of
 * the material, where TweenSignal writes them and PipNoiseOverlay reads them to draw matching
 * grain.
 */
#include "world/pip/PipView.hpp"

#include <cmath>
#include <random>

#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTweens.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipSystem.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Pip");

} // namespace

PipView::~PipView() = default;

std::shared_ptr<engine::RenderTexture> PipView::Texture() const
{
    const engine::RawImage* image = targetImage.Get();
    return image ? std::dynamic_pointer_cast<engine::RenderTexture>(image->GetTexture()) : nullptr;
}

void PipView::SetTexture(std::shared_ptr<engine::RenderTexture> texture)
{
    if (engine::RawImage* image = targetImage.Get()) image->SetTexture(std::move(texture));
}

engine::Vec2 PipView::TvHiddenPosition() const
{
    const engine::RectTransform* content = pipContent.Get();
    if (!content) return {0, 0};
    // Before the first layout pass the rectangle is not sized yet; a fixed-height content's size is its own.
    const bool fixedHeight = content->AnchorMin().y == content->AnchorMax().y;
    // With equal vertical anchors a content of SizeDelta 200 hides at y 200; stretched anchors
    // make SizeDelta a difference to the parent, so the laid-out height is used.
    return {0, fixedHeight ? content->SizeDelta().y : content->GetRect().Height};
}

bool PipView::IsJumpIntoButtonVisible() const
{
    const engine::SceneObject* button = jumpIntoButton.Get();
    return button && button->ActiveSelf();
}

void PipView::SetJumpIntoButtonVisible(bool visible)
{
    if (engine::SceneObject* button = jumpIntoButton.Get()) button->SetActive(visible);
}

void PipView::Awake()
{
    // A copy, so the noise written here does not change the shared material.
    instancedPipMaterial_ = std::make_shared<engine::Material>(pipViewMaterial ? *pipViewMaterial : engine::Material{});
    instancedPipMaterial_->SetFloat(StaticNoiseProperty, staticNoiseGood);
    instancedPipMaterial_->SetFloat(MovingNoiseProperty, movingNoiseGood);
    Object().SetActive(false);
    if (engine::RectTransform* content = pipContent.Get()) content->SetAnchoredPosition(TvHiddenPosition());
}

void PipView::OnDestroy()
{
    tvAppearSequence_.Kill();
    staticTween_.Kill();
    movingTween_.Kill();
    pendingSlideOut_.Kill();
}

void PipView::SetVisible(bool isVisible, float duration, std::function<void()> onCompleted)
{
    kLog.Debug("PIP view visibility set to {IsVisible} with duration {Duration}", isVisible, duration);
    // A show cancels a hide still losing its signal: its slide-out and completion would close the new inset.
    pendingSlideOut_.Kill();
    if (duration <= 0) {
        tvAppearSequence_.Kill();
        Object().SetActive(isVisible);
        if (engine::RectTransform* content = pipContent.Get())
            content->SetAnchoredPosition(isVisible ? TvShownPosition() : TvHiddenPosition());
        if (isVisible) AcquireSignal(0);
        if (onCompleted) onCompleted();
        return;
    }
    engine::Ref<PipView> self(this);
    if (isVisible) {
        Object().SetActive(true);
        // Full noise at once, so the picture slides in without a signal.
        LoseSignal(0);
        ShowTv(duration, [self, duration, onCompleted] {
            PipView* view = self.Get();
            if (!view) return;
            // The factor stretches the time: with 0.5 seconds and a factor of 2 the picture would
            // take 1 second to clear.
            view->AcquireSignal(duration * view->signalAcquisitionSpeed);
            if (onCompleted) onCompleted();
        });
        return;
    }
    LoseSignal(duration);
    // The slide-out waits for the noise, so a hide takes twice the duration: at 0.5 seconds,
    // onCompleted comes after about 1.
    pendingSlideOut_ = tweens_.DelayedCall(duration, [self, duration, onCompleted] {
        PipView* view = self.Get();
        if (!view) return;
        view->HideTv(duration, [self, onCompleted] {
            PipView* v = self.Get();
            if (!v) return;
            v->Object().SetActive(false);
            if (onCompleted) onCompleted();
        });
    });
    engine::TransformTweens::Link(pendingSlideOut_, Object());
}

void PipView::ShowTv(float duration, std::function<void()> onCompleted)
{
    tvAppearSequence_.Kill();
    engine::RectTransform* content = pipContent.Get();
    if (!content) {
        if (onCompleted) onCompleted();
        return;
    }
    tvAppearSequence_ = engine::UiTweens(tweens_).AnchorPos(*content, TvShownPosition(), duration);
    tvAppearSequence_.SetId("PipView.Appear").OnComplete([this, onCompleted] {
        if (onCompleted) onCompleted();
        tvAppearSequence_.Kill();
    });
}

void PipView::HideTv(float duration, std::function<void()> onCompleted)
{
    tvAppearSequence_.Kill();
    engine::RectTransform* content = pipContent.Get();
    // Without content there is nothing to slide, but the completion must still run, or the camera
    // would stay on after a hide.
    if (!content) {
        if (onCompleted) onCompleted();
        return;
    }
    tvAppearSequence_ = engine::UiTweens(tweens_).AnchorPos(*content, TvHiddenPosition(), duration);
    tvAppearSequence_.SetId("PipView.Hide").OnComplete([this, onCompleted] {
        if (onCompleted) onCompleted();
        tvAppearSequence_.Kill();
    });
}

void PipView::TweenSignal(float staticFrom, float movingFrom, float staticTo, float movingTo, float duration,
                          engine::Ease ease)
{
    // The old tweens write the same two properties, so they must go before new values are set.
    staticTween_.Kill();
    movingTween_.Kill();
    engine::Material* m = instancedPipMaterial_.get();
    if (!m) return;
    if (duration <= 0) {
        m->SetFloat(StaticNoiseProperty, staticTo);
        m->SetFloat(MovingNoiseProperty, movingTo);
        return;
    }
    // Starts from the given levels even if an earlier change was cut off halfway.
    m->SetFloat(StaticNoiseProperty, staticFrom);
    m->SetFloat(MovingNoiseProperty, movingFrom);
    const auto tweenOf = [&](const char* property, float to) {
        // The lambdas outlive this call, so they keep their own copy of the name; the raw material
        // pointer relies on the view killing these tweens in OnDestroy.
        const std::string name = property;
        engine::TweenerHandle<float> h = tweens_.To<float>([m, name] { return m->GetFloat(name); },
                                                           [m, name](float v) { m->SetFloat(name, v); }, to, duration);
        h.SetEase(ease);
        engine::TransformTweens::Link(h, Object());
        return engine::TweenHandle(h);
    };
    staticTween_ = tweenOf(StaticNoiseProperty, staticTo);
    movingTween_ = tweenOf(MovingNoiseProperty, movingTo);
}

void PipView::LoseSignal(float duration)
{
    TweenSignal(staticNoiseGood, movingNoiseGood, staticNoiseBad, movingNoiseBad, duration, engine::Ease::InOutExpo);
}

void PipView::AcquireSignal(float duration)
{
    TweenSignal(staticNoiseBad, movingNoiseBad, staticNoiseGood, movingNoiseGood, duration, engine::Ease::OutExpo);
}

void PipView::Dismiss()
{
    // Shorter than the usual 0.5 seconds; noise and slide together take about 0.6.
    if (PipSystem* system = pipSystem.Get()) system->HidePip(PipAnimation::QuickDismiss);
}

// Closes the inset and moves the main camera to the place the inset was showing. The result of the
// button check is not used, so it does not decide whether the jump goes on.
void PipView::JumpInto()
{
    Core::Ensure::Should(IsJumpIntoButtonVisible(), "Jump into button should be visible");
    Dismiss();
    PipSystem* system = pipSystem.Get();
    engine::Camera* main = system ? system->mainCamera.Get() : nullptr;
    auto* mainController = main ? main->Object().GetComponent<PerspectiveCameraController>() : nullptr;
    if (!Core::Ensure::Should(mainController != nullptr, "The main camera should have a perspective controller"))
        return;
    // mainController is found through system, so system is not null here. The position comes from
    // the camera component, since Dismiss has already ended the handler and its controller
    // reference.
    const PipCamera* camera = system->pipCamera.Get();
    const PerspectiveCameraController* pip = camera ? camera->controller.Get() : nullptr;
    if (!pip) return;
    mainController->CenterCameraOn(pip->GroundPosition(), true, std::nullopt, 1);
}

void PipView::BindJumpIntoButton(engine::Event<>& onClick)
{
    onJumpInto_ = onClick.Subscribe([this] { JumpInto(); });
}

void PipViewClickHandler::OnPointerDown(engine::PointerEventData&)
{
    // Reacts to the press, without waiting for the release.
    if (PipView* v = view.Get()) v->Dismiss();
}

// Noise

PipNoiseOverlay::PipNoiseOverlay()
{
    constexpr int size = 128;
    // Twice as high as wide: 128 by 256 pixels of 4 bytes, 131072 in all. One half fills the
    // picture, and the rest leaves room for the moving layer to roll.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 2 * 4));
    std::minstd_rand bits(7); // the same grain every run
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const auto v = static_cast<std::uint8_t>(bits() % 256);
        rgba[i] = rgba[i + 1] = rgba[i + 2] = v;
        rgba[i + 3] = 255;
    }
    noise_ = engine::Texture::FromPixels(size, size * 2, std::move(rgba));
    noise_->Name = "PipNoise";
    noise_->Smooth = false;
    // Takes no pointer hits, so the grain does not catch a press meant for something under it.
    RaycastTarget = false;
}

void PipNoiseOverlay::Advance(float dt)
{
    // Wraps within half the texture: 0.45 after a step of 0.1 seconds becomes 0.62 and so 0.12.
    // The full half is covered in about 0.29 seconds.
    roll_ = std::fmod(roll_ + dt * 1.7f, 0.5f);
}

void PipNoiseOverlay::Update()
{
    const PipView* v = view.Get();
    const engine::Material* m = v ? v->InstancedMaterial() : nullptr;
    const float s = m ? m->GetFloat(PipView::StaticNoiseProperty) : 0;
    const float moving = m ? m->GetFloat(PipView::MovingNoiseProperty) : 0;
    // A frame time of zero counts as a sixtieth of a second, so the bands keep moving.
    if (moving > 0) Advance(engine::UiSystem::DeltaTime() > 0 ? engine::UiSystem::DeltaTime() : 1.0f / 60);
    // Moving noise changes the picture at each update. The comparison also catches the update on
    // which both levels reach zero, so the last grain is removed.
    if (s != lastStatic_ || moving != lastMoving_ || moving > 0) SetVerticesDirty();
    lastStatic_ = s;
    lastMoving_ = moving;
}

void PipNoiseOverlay::PopulateMesh(engine::UiMesh& mesh)
{
    mesh.Clear();
    const engine::Rect r = Rect() ? Rect()->GetRect() : engine::Rect{};
    const float s = lastStatic_ > 0 ? lastStatic_ : 0;
    const float moving = lastMoving_ > 0 ? lastMoving_ : 0;
    const engine::Vec2 min{r.X, r.Y}, max{r.X + r.Width, r.Y + r.Height};
    mesh.UseTexture(noise_.get());
    const float staticAlpha = std::min(1.0f, s * StaticNoiseGain);
    if (staticAlpha > 0) mesh.AddQuad(min, max, {0, 0}, {1, 0.5f}, {1, 1, 1, staticAlpha});
    // With roll_ at 0.3 this layer samples from 0.2 to 0.7; since roll_ stays below 0.5, the range
    // does not leave the texture.
    const float movingAlpha = std::min(1.0f, moving * MovingNoiseGain);
    // Rolling bands: the lower half of the grain slides under the picture.
    if (movingAlpha > 0) mesh.AddQuad(min, max, {0, 0.5f - roll_}, {1, 1 - roll_}, {1, 1, 1, movingAlpha});
}

} // namespace QMX::World
