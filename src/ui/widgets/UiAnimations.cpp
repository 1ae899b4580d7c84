/*
 * Drives small interface effects in two ways. The fades, the popup and the punch start a tween
 * from a lifecycle method or a call, keep its handle and kill it in OnDestroy so that it does not
 * write to a destroyed object. The sway, the pulsing outline and the notch layouts work in Update
 * instead, from the frame time or the screen's safe area. Without a tween manager the tweened
 * effects start no tween.
 */
#include "ui/widgets/UiAnimations.hpp"

#include <algorithm>
#include <cmath>

#include "engine/di/Container.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace QMX::UI {

namespace {
// A group already on the object is reused, so its alpha is shared with whatever else uses it.
engine::CanvasGroup& TakeGroup(engine::SceneObject& o)
{
    if (auto* g = o.GetComponent<engine::CanvasGroup>()) return *g;
    return o.AddComponent<engine::CanvasGroup>();
}
} // namespace

void TweeningComponent::Inject(engine::Container& container)
{
    // A manager given earlier through SetTweens is kept.
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

// ---- dimming ----

void BackgroundDimmingAnimation::OnEnable()
{
    if (!BackgroundDimming || !tweens_) return;
    // Starts from the target colour with alpha 0, so only the opacity changes during the fade.
    BackgroundDimming->SetColor({DimmingColor.r, DimmingColor.g, DimmingColor.b, 0});
    dimmingTween_.Kill();
    dimmingTween_ = engine::UiTweens(*tweens_).Colour(*BackgroundDimming, DimmingColor, AnimTime);
    dimmingTween_.SetId("BackgroundDimmingAnimation");
}

void BackgroundDimmingAnimation::OnDestroy()
{
    dimmingTween_.Kill();
}

// ---- fade in when shown ----

void EnabledFadeInAnimation::Awake()
{
    canvasGroup_ = &TakeGroup(Object());
    canvasGroup_->SetAlpha(StartingAlpha);
}

void EnabledFadeInAnimation::OnEnable()
{
    if (!canvasGroup_) return;
    canvasGroup_->Interactable = true;
    fadeAnimation_.Kill();
    // Set again on each showing, because the last fade or OnDisable left another alpha behind.
    canvasGroup_->SetAlpha(StartingAlpha);
    if (!tweens_) return;
    // ShowUpSpeed is passed as the duration in seconds, so a larger value makes the fade slower.
    fadeAnimation_ = engine::UiTweens(*tweens_).Fade(*canvasGroup_, 1, ShowUpSpeed);
    fadeAnimation_.SetEase(engine::Ease::OutSine).SetId("OnEnableFadeInAnimation.FadeIn");
}

void EnabledFadeInAnimation::OnDisable()
{
    if (!canvasGroup_) return;
    // A hidden object takes no input through its group and starts from full transparency; OnEnable
    // reverses both.
    canvasGroup_->Interactable = false;
    canvasGroup_->SetAlpha(0);
}

void EnabledFadeInAnimation::OnDestroy()
{
    fadeAnimation_.Kill();
}

// ---- sway ----

void LoopedSwayingAnimation::Update()
{
    // The phase is in radians: with SwaySpeed 3 a full swing of the sine takes 2π / 3, about 2.1
    // seconds.
    timeline_ += engine::UiSystem::DeltaTime() * SwaySpeed;
    // A provided source replaces the sine; its value is multiplied by the radius in the same way.
    const float a = swaySource_ ? swaySource_() : std::sin(timeline_);
    // The sign is negative unless inverted: a = 0.5 with radius 20 gives x = -10, or 10 with
    // InvertX. An axis that is off is written as 0, so any other anchored position of the object
    // is overwritten.
    const float x = SwayX ? a * SwayRadius * (InvertX ? 1.0f : -1.0f) : 0;
    const float y = SwayY ? a * SwayRadius * (InvertY ? 1.0f : -1.0f) : 0;
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({x, y});
}

// ---- popup ----

void PopupWindowAnimation::OnEnable()
{
    if (!tweens_) return;
    // A running pop is not killed: a re-shown window starts again from nothing and both end at full size.
    Transform().SetLocalScale({0, 0, 0});
    popTween_ = engine::TransformTweens(*tweens_).Scale(Transform(), {1, 1, 1}, PopSeconds);
    // The window stays at size zero for the delay of 0.05 seconds, then grows for 0.2.
    popTween_.SetEase(engine::Ease::InOutSine).SetDelay(PopDelay).SetId("PopupWindowAnimation");
}

void PopupWindowAnimation::OnDestroy()
{
    popTween_.Kill();
}

void AnimatePopupWindow(engine::SceneObject& dimmer, engine::SceneObject& panel)
{
    // The image's present colour becomes the target of the dimming, so it must be set before this
    // call. Without an image only the panel is animated.
    if (auto* image = dimmer.GetComponent<engine::Image>())
        dimmer.AddComponent<BackgroundDimmingAnimation>(*image, image->GetColor());
    panel.AddComponent<PopupWindowAnimation>();
}

// ---- staggered fade in ----

void SpawnFadeInAnimation::Awake()
{
    canvasGroup_ = &TakeGroup(Object());
    // Hidden from the start, so the item does not show before its delayed fade begins.
    canvasGroup_->SetAlpha(0);
}

void SpawnFadeInAnimation::Start()
{
    if (!tweens_) {
        // With nothing to fade it in, the item must be made visible here.
        canvasGroup_->SetAlpha(1);
        return;
    }
    // Sibling index 1 starts at once and index 4 after 0.15 seconds. Index 0 gives -0.05, which
    // the check below turns into no delay.
    const float delay = static_cast<float>(Object().SiblingIndex() - 1) * ItemDelay;
    fadeAnimation_ = engine::UiTweens(*tweens_).Fade(*canvasGroup_, 1, 0.75f);
    fadeAnimation_.SetEase(engine::Ease::OutSine).SetId("SpawnFadeInAnimation");
    if (delay > 0) fadeAnimation_.SetDelay(delay);
}

void SpawnFadeInAnimation::OnDestroy()
{
    fadeAnimation_.Kill();
}

// ---- punch ----

void StandardDoPunchScaleAnimation::Punch()
{
    // Restarting the running tween avoids two punches writing the same scale.
    if (punchTween_.IsActive()) {
        punchTween_.Restart();
        return;
    }
    if (!tweens_) return;
    punchTween_ = engine::TransformTweens(*tweens_).PunchScale(Transform(), {0.2f, 0.2f, 0.2f}, 0.2f, 10, 1);
    punchTween_.SetId("StandardDoPunchScaleAnimation");
}

void StandardDoPunchScaleAnimation::OnDestroy()
{
    punchTween_.Kill();
}

// ---- pulsing outline ----

float UIHighlight::DistanceAt(float time, float minDistance, float maxDistance)
{
    // Wraps the time into a period of 2, folds it into a ramp from 0 up to 1 and back, and smooths
    // the ends with 3t² - 2t³. With distances 2 and 5, time 0 gives 2, time 0.5 gives 3.5, time 1
    // gives 5 and time 2 is back at 2.
    const float r = std::clamp(time - 2 * std::floor(time / 2), 0.0f, 2.0f);
    const float t = std::clamp(1 - std::abs(r - 1), 0.0f, 1.0f);
    const float e = 3 * t * t - 2 * t * t * t;
    return minDistance * (1 - e) + maxDistance * e;
}

void UIHighlight::ModifyMesh(engine::UiMesh& mesh)
{
    const engine::Vec2 d = EffectDistance;
    // One copy towards each diagonal corner, which together surround the graphic.
    const engine::Vec2 o[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, o);
}

void UIHighlight::OnEnable()
{
    Shadow::OnEnable();
    currentTime_ = 0; // the phase starts when the outline is switched on
}

void UIHighlight::Update()
{
    currentTime_ += engine::UiSystem::DeltaTime() * Speed;
    const float distance = DistanceAt(currentTime_, MinDistance, MaxDistance);
    EffectDistance = {distance, distance};
    // The distance is used only in ModifyMesh, so the mesh has to be rebuilt each frame for the
    // pulse to show.
    if (auto* g = GetComponent<engine::Graphic>()) g->SetVerticesDirty();
}

// ---- notification highlight ----

void NotificationHighlightEffectUI::SetEffectLevel(int level)
{
    // Level 1 shows the first effect, 2 and above show both, 0 and below none.
    if (Effect1) Effect1->SetActive(level > 0);
    if (Effect2) Effect2->SetActive(level > 1);
}

// ---- notch ----

std::pair<float, float> NotchAwareBase::Insets(engine::Rect safeArea, float screenWidth)
{
    // A safe area at x 90 and 2250 wide on a screen of 2400 gives 90 on the left and 60 on the
    // right.
    return {safeArea.X, screenWidth - (safeArea.X + safeArea.Width)};
}

// Resizes once whatever the safe area is, as Update reacts only to later changes.
void NotchAwareBase::Start()
{
    lastSafeArea_ = engine::Screen::SafeArea();
    const auto [left, right] = Insets(lastSafeArea_, static_cast<float>(engine::Screen::Width()));
    Resize(left, right);
}

void NotchAwareBase::Update()
{
    const engine::Rect safe = engine::Screen::SafeArea();
    if (safe == lastSafeArea_) return;
    lastSafeArea_ = safe;
    const auto [left, right] = Insets(safe, static_cast<float>(engine::Screen::Width()));
    Resize(left, right);
}

void NotchAwareLayoutGroup::Start()
{
    // The padding must be read before the base Start, which calls Resize and overwrites it.
    if (LayoutGroup) {
        const engine::RectOffset p = LayoutGroup->Padding();
        originalLeft_ = static_cast<int>(p.Left);
        originalRight_ = static_cast<int>(p.Right);
        originalTop_ = static_cast<int>(p.Top);
        originalBottom_ = static_cast<int>(p.Bottom);
    }
    NotchAwareBase::Start();
}

void NotchAwareLayoutGroup::Resize(float left, float right)
{
    if (!LayoutGroup) return;
    // Adds to the original padding and not the current one, so repeated changes do not pile up: 20
    // with an inset of 90 becomes 110, and 20 again when the inset is 0. Fractions of an inset are
    // cut off.
    LayoutGroup->SetPadding({static_cast<float>(originalLeft_ + static_cast<int>(left)),
                             static_cast<float>(originalRight_ + static_cast<int>(right)),
                             static_cast<float>(originalTop_), static_cast<float>(originalBottom_)});
}

void NotchAwareRectTransform::Resize(float left, float right)
{
    if (!Rect) return;
    const engine::Vec2 min = Rect->OffsetMin(), max = Rect->OffsetMax();
    Rect->SetOffsetMin({left, min.y});
    // The right inset is negated because the offset is measured from the right anchor, where
    // inwards is negative: 60 becomes -60. The horizontal offsets are replaced and the vertical
    // ones kept.
    Rect->SetOffsetMax({-right, max.y});
}

} // namespace QMX::UI
