/*
 * Turns active timed effects into rows that count down, remove themselves on expiry and drive a
 * shared tooltip. Build wires the object tree, and signals from the bus then make
 * TimedStatusDisplayUI rebuild its rows or add one. Each row polls its effect, and on expiry calls
 * back into the display to leave spawned_ before destroying its object. The display reads the
 * rows' press and tap state every frame and tells the tooltip what to show, while
 * StatusDisplayExpander separately sizes the strip. TimedStatusUI writes the texts for both rows
 * and tooltip, so its Initialize has to run before a time appears.
 */
#include "hud/status/TimedStatusDisplayUI.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/effects/EffectDescriptionResolver.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kRow{0.1f, 0.13f, 0.2f, 0.85f};
const engine::Color kTooltip{0.97f, 0.96f, 0.93f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};

} // namespace

void TimedStatusUI::Initialize(Economy::EffectPtr trackedEffect, bool useLongerTimeFormat)
{
    if (!trackedEffect || !trackedEffect->IsExpirable())
        throw Core::InvalidOperationError("Cannot use non-expirable effects with TimedStatusUI");
    effect_ = std::move(trackedEffect);
    useLongerTimeFormat_ = useLongerTimeFormat;
    // Forgets the second shown for the previous effect, so that the RefreshTime below writes the
    // new time at once even when the component is reused, as the tooltip does.
    previousSecond_ = 0;
    if (statusIcon) statusIcon->SetText(Economy::EffectDescriptionResolver::GetEffectIcon(*effect_, services_.Shared));
    if (statusDescription && services_.Texts)
        statusDescription->SetText(
            Economy::EffectDescriptionResolver::GetEffectDescription(*effect_, {}, *services_.Texts));
    RefreshTime();
}

void TimedStatusUI::RefreshTime()
{
    if (!effect_ || effect_->IsExpired() || !statusTimerLabel) return;
    const double left = effect_->EndTime() - services_.Time.RealTime();
    // Truncates, so 65.9 and 65.2 seconds both give 65 and the label is formatted once for the
    // two.
    const int second = static_cast<int>(left);
    if (second == previousSecond_) return;
    previousSecond_ = second;
    statusTimerLabel->SetText(useLongerTimeFormat_ ? Core::TimeFormatter::SecondsToTimeString(left)
                                                   : Core::TimeFormatter::SecondsToShortTimeString(left));
}

// Runs on unscaled frame time, so the countdown text keeps refreshing whatever the game's time
// scale is.
void TimedStatusUI::Update()
{
    // The HUD's half-second tick.
    sinceRefresh_ += services_.Frames.UnscaledDeltaTime();
    if (sinceRefresh_ < RefreshSeconds) return;
    sinceRefresh_ = 0;
    RefreshTime();
}

void TimedStatusDisplayItemUI::Initialize(Economy::EffectPtr trackedEffect, std::function<void()> onExpirationAction)
{
    if (!trackedEffect || !trackedEffect->IsExpirable())
        throw Core::InvalidOperationError("Cannot use non-expirable effects with TimedStatusDisplayItemUI");
    effect_ = std::move(trackedEffect);
    onExpirationAction_ = std::move(onExpirationAction);
    // Passes a copy of the pointer because the row keeps its own for the expiry check and for
    // Effect(). The flag below is set last: Update dereferences effect_ as soon as it is true.
    if (timedStatusUI) timedStatusUI->Initialize(effect_, false);
    isInitialized_ = true;
}

void TimedStatusDisplayItemUI::Update()
{
    if (!isInitialized_ || !effect_->IsExpired()) return;
    // Cleared first so the expiration action runs once, even if another Update arrives before the
    // object is gone. The action comes before Destroy, while the row is still there to be matched
    // in the display's list.
    isInitialized_ = false;
    if (onExpirationAction_) onExpirationAction_();
    Object().Destroy();
}

void TimedStatusTooltipUI::Start()
{
    if (canvasGroup) canvasGroup->SetAlpha(0);
}

// Called every frame while a row is held or its tap lingers; the early return keeps the texts from
// being set up again each time. A different effect switches the contents without restarting the
// fade.
void TimedStatusTooltipUI::Show(const Economy::EffectPtr& effect)
{
    if (effect == displayedEffect_) return;
    displayedEffect_ = effect;
    isShowing_ = true;
    if (timedStatusUI && effect) timedStatusUI->Initialize(effect, true);
}

void TimedStatusTooltipUI::Hide()
{
    // Forgetting the effect lets the next Show of the same one pass the equality check and raise
    // isShowing_ again. The texts are left alone, so they stay readable during the fade-out.
    displayedEffect_ = nullptr;
    isShowing_ = false;
}

void TimedStatusTooltipUI::Update()
{
    if (!canvasGroup) return;
    // With a gain of 4, a 0.05 s frame moves alpha by 0.2, so a full fade takes 0.25 s. The clamp
    // holds it at 0 or 1 once there, and a reversal continues from the current alpha.
    const float step = fadeAlphaGain * frames_.UnscaledDeltaTime() * (isShowing_ ? 1.0f : -1.0f);
    canvasGroup->SetAlpha(std::clamp(canvasGroup->Alpha() + step, 0.0f, 1.0f));
}

void StatusDisplayExpander::Start()
{
    expanderRect_ = GetComponent<engine::RectTransform>();
    if (expandButton) onToggle_ = expandButton->OnClick.Subscribe([this] { isExpanded_ ? Collapse() : Expand(); });
    // A missing store or an unsaved state counts as 1, expanded; a stored value other than 1
    // collapses.
    const int state = settings_ ? settings_->GetInt(ExpanderStatePrefsKey, 1) : 1;
    if (state == 1)
        Expand();
    else
        Collapse();
}

void StatusDisplayExpander::Expand()
{
    isExpanded_ = true;
    // The content's height may still change as rows come and go; Update follows it while the strip
    // is expanded.
    if (expanderRect_ && displayStatusesContent)
        expanderRect_->SetSizeDelta({StatusDisplayWidth, displayStatusesContent->GetRect().Height});
    if (buttonImage) buttonImage->Transform().SetLocalScale({1, 1, 1});
    if (settings_) settings_->SetInt(ExpanderStatePrefsKey, 1);
}

void StatusDisplayExpander::Collapse()
{
    isExpanded_ = false;
    if (expanderRect_) expanderRect_->SetSizeDelta({StatusDisplayWidth, SingleLineBuffsHeight});
    // The negative y scale flips the arrow upside down; Expand restores it.
    if (buttonImage) buttonImage->Transform().SetLocalScale({1, -1, 1});
    if (settings_) settings_->SetInt(ExpanderStatePrefsKey, 0);
}

void StatusDisplayExpander::Update()
{
    if (!displayStatusesContent) return;
    int rows = 0;
    // Rows already being destroyed are left out, so an expired row doesn't keep the button
    // visible. With the threshold at 7, the button appears from the eighth row.
    for (const engine::SceneObject& child : displayStatusesContent->Object().Children())
        rows += child.ActiveSelf() && !child.IsDestroying();
    const bool arrow = rows > StatusesCountToShowExpanderButton;
    if (expandButton && expandButton->Object().ActiveSelf() != arrow) expandButton->Object().SetActive(arrow);
    if (isExpanded_ && expanderRect_) {
        const float h = displayStatusesContent->GetRect().Height;
        if (expanderRect_->SizeDelta().y != h) expanderRect_->SetSizeDelta({StatusDisplayWidth, h});
    }
}

void TimedStatusDisplayUI::Start()
{
    // Both signals rebuild the whole list, so they may arrive in either order or repeatedly
    // without duplicating rows.
    subscriptions_.push_back(bus_.Subscribe<Core::GameReadySignal>([this](const auto&) { RespawnAll(); }));
    subscriptions_.push_back(
        bus_.Subscribe<Economy::OnEffectSystemLoadedSignal>([this](const auto&) { RespawnAll(); }));
    subscriptions_.push_back(
        bus_.Subscribe<Economy::OnEffectChangedSignal>([this](const Economy::OnEffectChangedSignal& s) {
            // A change to an effect that already has a row needs nothing here, because the row
            // reads EndTime from the same effect object on its next refresh. Expired effects are
            // ignored too: their rows remove themselves.
            if (!s.Effect || !s.Effect->IsExpirable() || s.Effect->IsExpired()) return;
            for (const auto& row : spawned_)
                if (row && row->Effect() == s.Effect) return;
            AddRow(s.Effect);
        }));
}

void TimedStatusDisplayUI::RespawnAll()
{
    if (trackersDisplayHost)
        for (engine::SceneObject& child : trackersDisplayHost->Children())
            if (!child.IsDestroying()) child.Destroy();
    // Destroying a row here bypasses its expiration action, which runs from the row's own Update,
    // so the references have to be dropped by hand.
    spawned_.clear();
    for (const Economy::EffectPtr& effect : effects_.GetActiveExpirableEffects())
        AddRow(effect);
}

void TimedStatusDisplayUI::AddRow(const Economy::EffectPtr& effect)
{
    if (!trackersDisplayHost) return;
    TimedStatusDisplayItemUI& row = CreateRow(*trackersDisplayHost, services_);
    engine::Ref<TimedStatusDisplayItemUI> ref(&row);
    // The action holds a Ref rather than the bare row, and also sweeps out entries whose row no
    // longer exists. It runs from a later row Update, never inside Initialize, so adding the row
    // to the list afterwards is in time.
    row.Initialize(effect, [this, ref] {
        spawned_.erase(std::remove_if(spawned_.begin(), spawned_.end(),
                                      [&ref](const auto& r) { return !r || r.Get() == ref.Get(); }),
                       spawned_.end());
    });
    spawned_.push_back(ref);
}

// Chooses the tooltip's effect in order of priority: a pressed row, then a recently tapped one,
// then none. If several rows are pressed, the last in the list wins.
void TimedStatusDisplayUI::Update()
{
    if (!tooltipUI) return;
    const float dt = services_.Frames.UnscaledDeltaTime();
    TimedStatusDisplayItemUI* pressed = nullptr;
    for (const auto& row : spawned_) {
        if (!row) continue;
        if (row->IsPressed()) pressed = row.Get();
        // A tap is over before the tooltip has faded in: it stays a while for the player to read. A hold showed
        // it already and lets it go with the button.
        if (row->TakeTap() && heldFor_ < HoldSeconds) {
            tappedEffect_ = row->Effect();
            tappedShowsFor_ = TappedTooltipSeconds;
        }
    }
    // Updated after the loop on purpose: in the frame of release no row is pressed, yet the loop
    // still needs the length of the press that just ended. A press of 0.3 s is therefore taken as
    // a tap and shows for 4 s, while one of 0.8 s is not.
    heldFor_ = pressed ? heldFor_ + dt : 0;
    // A new press cancels the lingering tap, so releasing a hold doesn't bring back the tooltip of
    // a row tapped earlier.
    if (pressed) tappedEffect_ = nullptr;
    tappedShowsFor_ -= dt;
    if (tappedEffect_ && (tappedShowsFor_ <= 0 || tappedEffect_->IsExpired())) tappedEffect_ = nullptr;
    if (pressed)
        tooltipUI->Show(pressed->Effect());
    else if (tappedEffect_)
        tooltipUI->Show(tappedEffect_);
    else
        tooltipUI->Hide();
}

void TimedStatusDisplayUI::OnDestroy()
{
    // The handlers capture this, so they must be dropped before the component goes away.
    subscriptions_.clear();
}

// Builds an empty row; the caller has to Initialize it with an effect. The icon's 80 and the
// time's 50 fill the height of 130, and statusDescription stays null, which makes TimedStatusUI
// skip that text.
TimedStatusDisplayItemUI& TimedStatusDisplayUI::CreateRow(engine::SceneObject& parent, TimedStatusServices services)
{
    engine::UiBuilder row = engine::UiBuilder(parent).Child("TimedStatus");
    row.LayoutSize(180, 130).Image(kRow);
    engine::UiBuilder icon = row.Child("Icon");
    icon.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 80}).Label("", 56);
    engine::UiBuilder time = row.Child("Time");
    time.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 50}).Label("", 30);
    auto& status = row.Add<TimedStatusUI>(services);
    status.statusIcon = icon.Get<engine::Text>();
    status.statusTimerLabel = time.Get<engine::Text>();
    auto& item = row.Add<TimedStatusDisplayItemUI>();
    item.timedStatusUI = &status;
    return item;
}

TimedStatusDisplayUI& TimedStatusDisplayUI::Build(engine::SceneObject& parent, const Economy::IEffectSystem& effects,
                                                  engine::SignalBus& bus, engine::ISettingsStore* settings,
                                                  TimedStatusServices services)
{
    engine::UiBuilder strip = engine::UiBuilder(parent).Child("TimedStatusDisplay");
    strip.Anchors({0, 1}, {0, 1})
        .Pivot({0, 1})
        .Position({40, -190})
        .Size({StatusDisplayExpander::StatusDisplayWidth, StatusDisplayExpander::SingleLineBuffsHeight});
    // Clips the rows beyond the strip's height, which is what makes collapsing hide them.
    strip.Add<engine::RectMask>();
    engine::UiBuilder content = strip.Child("Content");
    content.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Size({0, 0});
    // Four cells of 180 with three gaps of 10 take 750, which fits the strip's width of 775.
    content.Grid({180, 130}, {10, 10}, 4);
    // The content grows with its rows, and the expander copies that height to the strip when
    // expanded.
    content.Fit(engine::ContentSizeFitter::FitMode::Unconstrained, engine::ContentSizeFitter::FitMode::PreferredSize);
    // A sibling of the strip, not a child, so the mask doesn't cut it off. Its x comes to 40 + 775
    // + 10 = 825, just right of the strip.
    engine::UiBuilder toggle = engine::UiBuilder(parent).Child("TimedStatusExpand");
    toggle.Anchors({0, 1}, {0, 1})
        .Pivot({0, 1})
        .Position({40 + StatusDisplayExpander::StatusDisplayWidth + 10, -190})
        .Size({90, 90})
        .Image(kRow);
    toggle.Add<engine::Button>().SetTargetGraphic(toggle.Get<engine::Image>());
    engine::UiBuilder arrow = toggle.Child("Arrow");
    arrow.Stretch().Label("🔼", 50);
    auto& expander = strip.Add<StatusDisplayExpander>(settings);
    expander.displayStatusesContent = &content.Rect();
    expander.expandButton = toggle.Get<engine::Button>();
    expander.buttonImage = &arrow.Object();

    engine::UiBuilder tip = engine::UiBuilder(parent).Child("TimedStatusTooltip");
    // The collapsed strip ends at -190 - 150 = -340, so the tooltip starts 20 below it; an
    // expanded strip can reach underneath.
    tip.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({40, -360}).Size({775, 200}).Image(kTooltip);
    tip.Add<engine::CanvasGroup>();
    engine::UiBuilder tipIcon = tip.Child("Icon");
    tipIcon.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({20, 0}).Size({120, 0}).Label("", 80);
    engine::UiBuilder tipText = tip.Child("Description");
    tipText.Stretch({160, 20, 20, 80}).Label("", 32, kText, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder tipTime = tip.Child("Time");
    tipTime.Anchors({0, 0}, {1, 0}).Pivot({0, 0}).Position({160, 10}).Size({-180, 60});
    tipTime.Label("", 34, kText, engine::TextAnchor::MiddleLeft);
    auto& tipStatus = tip.Add<TimedStatusUI>(services);
    tipStatus.statusIcon = tipIcon.Get<engine::Text>();
    tipStatus.statusDescription = tipText.Get<engine::Text>();
    tipStatus.statusTimerLabel = tipTime.Get<engine::Text>();
    auto& tooltip = tip.Add<TimedStatusTooltipUI>(services.Frames);
    tooltip.canvasGroup = tip.Get<engine::CanvasGroup>();
    tooltip.timedStatusUI = &tipStatus;
    // Keeps the tooltip from taking pointer events from rows it overlaps, which could otherwise
    // end the very press that shows it. Runs after all the tooltip's graphics have been created,
    // so that none is missed.
    for (engine::Graphic* g : tip.Object().GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;

    auto& display = strip.Add<TimedStatusDisplayUI>(effects, bus, services);
    display.trackersDisplayHost = &content.Object();
    display.tooltipUI = &tooltip;
    return display;
}

} // namespace QMX::Hud
