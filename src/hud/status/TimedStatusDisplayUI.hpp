#pragma once

/// The strip of running boosts: a row per active timed effect with its icon and remaining time, a tooltip while
/// a row is held and for a few seconds after it is tapped, and an expander whose state the settings store keeps.

#include <string>
#include <utility>
#include <vector>

#include "economy/effects/IEffect.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {
class Button;
class CanvasGroup;
class IFrameClock;
class ISettingsStore;
class Localization;
class RectTransform;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
class ITimeSystem;
} // namespace QMX::Core

namespace QMX::Economy {
class IEffectSystem;
}

namespace QMX::Hud {

struct TimedStatusServices
{
    const Core::ITimeSystem& Time;
    const engine::IFrameClock& Frames;
    Core::ISharedResources* Shared = nullptr;
    const engine::Localization* Texts = nullptr;
};

/// The icon, time and (optionally) description of one effect.
class TimedStatusUI final : public engine::Component
{
public:
    static constexpr float RefreshSeconds = 0.5f;
    engine::Text* statusIcon = nullptr;
    engine::Text* statusTimerLabel = nullptr;
    engine::Text* statusDescription = nullptr;

    explicit TimedStatusUI(TimedStatusServices services) : services_(services) {}
    /// A non-expirable effect throws InvalidOperationError.
    void Initialize(Economy::EffectPtr trackedEffect, bool useLongerTimeFormat);
    /// Rewrites the time when its whole seconds changed.
    void RefreshTime();

protected:
    void Update() override;

private:
    TimedStatusServices services_;
    Economy::EffectPtr effect_;
    bool useLongerTimeFormat_ = false;
    int previousSecond_ = 0;
    float sinceRefresh_ = 0;
};

class TimedStatusDisplayItemUI final : public engine::Component,
                                       public engine::IPointerDownHandler,
                                       public engine::IPointerUpHandler,
                                       public engine::IPointerExitHandler
{
public:
    TimedStatusUI* timedStatusUI = nullptr;

    void Initialize(Economy::EffectPtr trackedEffect, std::function<void()> onExpirationAction);
    const Economy::EffectPtr& Effect() const { return effect_; }
    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    /// Whether the row was let go where it was pressed since the last call: a tap, not a hold that slid off.
    bool TakeTap() { return std::exchange(tapped_, false); }

    void OnPointerDown(engine::PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(engine::PointerEventData&) override
    {
        tapped_ = pressed_;
        pressed_ = false;
    }
    void OnPointerExit(engine::PointerEventData&) override { pressed_ = false; }

protected:
    void Update() override;

private:
    Economy::EffectPtr effect_;
    std::function<void()> onExpirationAction_;
    bool isInitialized_ = false;
    bool pressed_ = false;
    bool tapped_ = false;
};

class TimedStatusTooltipUI final : public engine::Component
{
public:
    static constexpr float FadeInTime = 0.25f;
    float fadeAlphaGain = 4;
    engine::CanvasGroup* canvasGroup = nullptr;
    TimedStatusUI* timedStatusUI = nullptr;

    TimedStatusTooltipUI(const engine::IFrameClock& frames) : frames_(frames) {}
    void Show(const Economy::EffectPtr& effect);
    void Hide();
    bool IsShowing() const { return isShowing_; }
    const Economy::EffectPtr& DisplayedEffect() const { return displayedEffect_; }

protected:
    void Start() override;
    void Update() override;

private:
    const engine::IFrameClock& frames_;
    Economy::EffectPtr displayedEffect_;
    bool isShowing_ = false;
};

class StatusDisplayExpander final : public engine::Component
{
public:
    static constexpr int StatusesCountToShowExpanderButton = 7;
    static constexpr float StatusDisplayWidth = 775.0f;
    static constexpr float SingleLineBuffsHeight = 150.0f;
    static constexpr const char* ExpanderStatePrefsKey = "StatusDisplayExpanderState";

    engine::RectTransform* displayStatusesContent = nullptr;
    engine::Button* expandButton = nullptr;
    engine::SceneObject* buttonImage = nullptr;

    explicit StatusDisplayExpander(engine::ISettingsStore* settings) : settings_(settings) {}
    bool IsExpanded() const { return isExpanded_; }
    void Expand();
    void Collapse();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { onToggle_ = {}; }

private:
    engine::ISettingsStore* settings_;
    engine::RectTransform* expanderRect_ = nullptr;
    bool isExpanded_ = true;
    engine::Subscription onToggle_;
};

class TimedStatusDisplayUI final : public engine::Component
{
public:
    engine::SceneObject* trackersDisplayHost = nullptr;
    TimedStatusTooltipUI* tooltipUI = nullptr;

    TimedStatusDisplayUI(const Economy::IEffectSystem& effects, engine::SignalBus& bus, TimedStatusServices services)
        : effects_(effects), bus_(bus), services_(services)
    {}
    /// How long a tapped row's tooltip stays, long enough to read it; a held row's stays while it is held.
    static constexpr float TappedTooltipSeconds = 4;
    /// A press this long is a hold, not a tap.
    static constexpr float HoldSeconds = 0.5f;

    const std::vector<engine::Ref<TimedStatusDisplayItemUI>>& SpawnedStatusUIs() const { return spawned_; }
    void RespawnAll();

    /// The row template under a parent.
    static TimedStatusDisplayItemUI& CreateRow(engine::SceneObject& parent, TimedStatusServices services);
    /// The strip, its tooltip and its expander under a parent (the HUD's map mode).
    static TimedStatusDisplayUI& Build(engine::SceneObject& parent, const Economy::IEffectSystem& effects,
                                       engine::SignalBus& bus, engine::ISettingsStore* settings,
                                       TimedStatusServices services);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AddRow(const Economy::EffectPtr& effect);

    const Economy::IEffectSystem& effects_;
    engine::SignalBus& bus_;
    TimedStatusServices services_;
    std::vector<engine::Ref<TimedStatusDisplayItemUI>> spawned_;
    std::vector<engine::Subscription> subscriptions_;
    Economy::EffectPtr tappedEffect_;
    float tappedShowsFor_ = 0;
    float heldFor_ = 0;
};

} // namespace QMX::Hud
