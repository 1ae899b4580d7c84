#pragma once

/// Components that animate their object without code of their own: a dimming background, a fade-in each time
/// it is shown, a looped sway, a popup scale-in, list items fading in one after another, a scale punch; the
/// pulsing outline, the two-level notification highlight, and the notch-aware layouts.

#include <functional>

#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {
class CanvasGroup;
class HorizontalOrVerticalLayoutGroup;
class Image;
class RectTransform;
} // namespace engine

namespace QMX::UI {

/// The tweens a component uses, from its container.
class TweeningComponent : public engine::Component
{
public:
    void SetTweens(engine::TweenManager* tweens) { tweens_ = tweens; }

protected:
    void Inject(engine::Container& container) override;
    engine::TweenManager* tweens_ = nullptr;
};

class BackgroundDimmingAnimation final : public TweeningComponent
{
public:
    BackgroundDimmingAnimation() = default;
    BackgroundDimmingAnimation(engine::Image& image, engine::Color colour)
        : BackgroundDimming(&image), DimmingColor(colour)
    {}
    static constexpr float AnimTime = 0.25f;
    engine::Image* BackgroundDimming = nullptr;
    engine::Color DimmingColor{0, 0, 0, 0.6f};

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::TweenHandle dimmingTween_;
};

class EnabledFadeInAnimation final : public TweeningComponent
{
public:
    float StartingAlpha = 0;
    float ShowUpSpeed = 0.75f;
    engine::CanvasGroup& Group() const { return *canvasGroup_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::CanvasGroup* canvasGroup_ = nullptr;
    engine::TweenHandle fadeAnimation_;
};

class LoopedSwayingAnimation final : public engine::Component
{
public:
    float SwayRadius = 20;
    float SwaySpeed = 3;
    bool SwayX = true, SwayY = false, InvertX = false, InvertY = false;
    void ProvideSwaySource(std::function<float()> source) { swaySource_ = std::move(source); }

protected:
    void Update() override;

private:
    float timeline_ = 0;
    std::function<float()> swaySource_;
};

class PopupWindowAnimation final : public TweeningComponent
{
public:
    static constexpr float PopDelay = 0.05f;
    static constexpr float PopSeconds = 0.2f;
    bool IsPopping() const { return popTween_.IsActive(); }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::TweenHandle popTween_;
};

class SpawnFadeInAnimation final : public TweeningComponent
{
public:
    static constexpr float ItemDelay = 0.05f;
    engine::CanvasGroup& Group() const { return *canvasGroup_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::CanvasGroup* canvasGroup_ = nullptr;
    engine::TweenHandle fadeAnimation_;
};

class StandardDoPunchScaleAnimation final : public TweeningComponent
{
public:
    /// Restarts a running punch, or starts a new one.
    void Punch();
    bool IsPunching() const { return punchTween_.IsActive(); }

protected:
    void OnDestroy() override;

private:
    engine::TweenHandle punchTween_;
};

/// A popup window's entrance, each time it is shown: its full-screen background dims in to the colour it was
/// given and its panel scales in.
void AnimatePopupWindow(engine::SceneObject& dimmer, engine::SceneObject& panel);

/// A breathing outline: four copies of the graphic around it at a distance that pulses between two values.
class UIHighlight final : public engine::Shadow
{
public:
    float Speed = 1;
    float MaxDistance = 5;
    float MinDistance = 2;
    void ModifyMesh(engine::UiMesh& mesh) override;
    /// The outline's distance at a phase (seconds of `Speed` 1).
    static float DistanceAt(float time, float minDistance, float maxDistance);
    float CurrentTime() const { return currentTime_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float currentTime_ = 0;
    double enabledAt_ = 0;
};

class NotificationHighlightEffectUI final : public engine::Component
{
public:
    engine::SceneObject* Effect1 = nullptr;
    engine::SceneObject* Effect2 = nullptr;
    void SetEffectLevel(int level);
};

/// Keeps UI clear of a screen notch: resizes when the screen's safe area changes.
class NotchAwareBase : public engine::Component
{
public:
    virtual void Resize(float left, float right) = 0;
    /// The insets of a safe area on a screen of this width.
    static std::pair<float, float> Insets(engine::Rect safeArea, float screenWidth);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Rect lastSafeArea_{};
};

class NotchAwareLayoutGroup final : public NotchAwareBase
{
public:
    engine::HorizontalOrVerticalLayoutGroup* LayoutGroup = nullptr;
    void Resize(float left, float right) override;

protected:
    void Start() override;

private:
    int originalLeft_ = 0, originalRight_ = 0, originalTop_ = 0, originalBottom_ = 0;
};

class NotchAwareRectTransform final : public NotchAwareBase
{
public:
    engine::RectTransform* Rect = nullptr;
    void Resize(float left, float right) override;
};

} // namespace QMX::UI
