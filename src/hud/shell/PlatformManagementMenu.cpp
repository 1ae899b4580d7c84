/*
 * Runs a folding platform account menu and the controls around it. The unwrap button toggles the
 * menu, which animates its spacing and opacity and lets its items react once it has fully opened.
 * An item passes a press through the menu's click flag and a minimum delay, then either starts the
 * login or does its own work. The sign-in views read the login state afresh whenever it changes,
 * while the status handler follows progress signals from the bus. Tween and trigger callbacks hold
 * Refs that they test first; state subscriptions are dropped in OnDestroy.
 */
#include "hud/shell/PlatformManagementMenu.hpp"

#include <stdexcept>
#include <utility>

#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventTrigger.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {
constexpr float kToastSeconds = 3.5f;
}

// ---- the menu ----

PlatformManagementMenuUI::PlatformManagementMenuUI(engine::TweenManager& tweens, engine::VerticalLayoutGroup& layout,
                                                   engine::CanvasGroup& opacity)
    : tweens_(tweens), layout_(&layout), opacity_(&opacity)
{}

// Puts the menu in its wrapped state without animating. Unwrap tweens from the values it finds, so
// spacing and alpha have to start at their wrapped ends.
void PlatformManagementMenuUI::Awake()
{
    IsUnwrapped = false;
    AreChildButtonsClickable = false;
    if (opacity_) opacity_->SetAlpha(0);
    if (layout_) layout_->SetSpacing(wrappedWindingSpacing);
    Object().SetActive(false);
}

void PlatformManagementMenuUI::StopWinding()
{
    // Called before each new sequence, so that two of them never drive the same spacing and alpha
    // against each other.
    if (winding_.IsActive()) winding_.Kill();
    winding_ = {};
}

void PlatformManagementMenuUI::Unwrap()
{
    // Set when the animation starts, not when it ends, so a press on the unwrap button halfway
    // through reverses the movement.
    IsUnwrapped = true;
    StopWinding();
    Object().SetActive(true);
    // The tween manager runs these callbacks later, when the menu may be gone, so they capture
    // Refs and test them instead of using this.
    engine::Ref<engine::VerticalLayoutGroup> layout = layout_;
    engine::Ref<engine::CanvasGroup> opacity = opacity_;
    engine::Ref<PlatformManagementMenuUI> self(this);
    winding_ = tweens_.NewSequence();
    winding_.SetId("PlatformManagementMenu.Sequence");
    // The start value comes from the getter, not from a constant: a menu caught halfway through
    // wrapping opens from where it stands, without a jump.
    auto spacing = tweens_.To<float>([layout] { return layout ? layout->Spacing() : 0.0f; },
                                     [layout](float v) {
                                         if (layout) layout->SetSpacing(v);
                                     },
                                     unwrappedWindingSpacing, 0.25f);
    spacing.SetEase(engine::Ease::InOutQuad).SetId("PlatformManagementMenu.Unwrap");
    auto fade = tweens_.To<float>([opacity] { return opacity ? opacity->Alpha() : 0.0f; },
                                  [opacity](float v) {
                                      if (opacity) opacity->SetAlpha(v);
                                  },
                                  1.0f, 0.1f);
    fade.SetId("PlatformManagementMenu.FadeIn");
    // Both tweens start together. The fade is done after 0.1 s and the spacing after 0.25 s, so
    // the sequence completes, and the items become clickable, at 0.25 s.
    winding_.Insert(0, spacing).Insert(0, fade);
    winding_.OnComplete([self] {
        if (self) self->AreChildButtonsClickable = true;
    });
}

void PlatformManagementMenuUI::Wrap()
{
    IsUnwrapped = false;
    StopWinding();
    engine::Ref<engine::VerticalLayoutGroup> layout = layout_;
    engine::Ref<engine::CanvasGroup> opacity = opacity_;
    engine::Ref<engine::SceneObject> object(&Object());
    winding_ = tweens_.NewSequence();
    winding_.SetId("PlatformManagementMenu.Sequence");
    auto spacing = tweens_.To<float>([layout] { return layout ? layout->Spacing() : 0.0f; },
                                     [layout](float v) {
                                         if (layout) layout->SetSpacing(v);
                                     },
                                     wrappedWindingSpacing, 0.25f);
    spacing.SetEase(engine::Ease::InOutQuad).SetId("PlatformManagementMenu.Wrap");
    // The object is switched off when the spacing tween ends. Doing it at the start of Wrap would
    // hide the menu before its animation could be seen.
    spacing.OnComplete([object] {
        if (object) object->SetActive(false);
    });
    auto fade = tweens_.To<float>([opacity] { return opacity ? opacity->Alpha() : 0.0f; },
                                  [opacity](float v) {
                                      if (opacity) opacity->SetAlpha(v);
                                  },
                                  0.0f, 0.1f);
    fade.SetId("PlatformManagementMenu.FadeOut");
    // The fade waits so that the menu folds visibly first: it starts at 0.15 s, lasts 0.1 s and
    // ends at 0.25 s together with the spacing.
    winding_.Insert(0, spacing).Insert(0.15f, fade);
}

void PlatformManagementMenuUI::OnDestroy()
{
    // The sequence belongs to the tween manager and would otherwise run on after the menu is
    // destroyed.
    StopWinding();
}

// ---- the unwrap button ----

PlatformManagementUnwrapButton::PlatformManagementUnwrapButton(PlatformManagementMenuUI& menu) : menu_(&menu) {}

void PlatformManagementUnwrapButton::OnPointerUp(engine::PointerEventData&)
{
    if (!menu_) return;
    if (menu_->IsUnwrapped)
        menu_->Wrap();
    else
        menu_->Unwrap();
}

void PlatformManagementUnwrapButton::OnDeselect(engine::BaseEventData&)
{
    // Losing the selection closes an open menu. The check keeps a menu that is already wrapping
    // from starting its animation again.
    if (menu_ && menu_->IsUnwrapped) menu_->Wrap();
}

// ---- items ----

PlatformManagementMenuItemUIBase::PlatformManagementMenuItemUIBase(IPlatformLogin& login,
                                                                   const engine::IDeviceClock& clock,
                                                                   bool requiresLogin)
    : login_(login), clock_(clock), requiresLogin_(requiresLogin)
{}

// Finds the item's button and the menu above it, then listens for presses on the button. Either
// one missing is an error in the layout and throws, as the item couldn't work without them.
void PlatformManagementMenuItemUIBase::Awake()
{
    auto* button = Object().GetComponentInChildren<engine::Button>(true);
    if (!button)
        throw std::logic_error("PlatformMenuUI - One of the buttons is missing Button component in its structure.");
    button_ = engine::Ref<engine::Button>(button);
    auto* menu = Object().GetComponentInParent<PlatformManagementMenuUI>(true);
    if (!menu) throw std::logic_error("PlatformMenuUI - " + Object().Name() + " has no menu among its parents.");
    menu_ = engine::Ref<PlatformManagementMenuUI>(menu);
    auto* trigger = button->Object().GetComponent<engine::EventTrigger>();
    // A trigger already on the button is reused, so other listeners on it stay in place.
    if (!trigger) trigger = &button->Object().AddComponent<engine::EventTrigger>();
    engine::Ref<PlatformManagementMenuItemUIBase> self(this);
    trigger->AddListener(engine::EventTriggerType::PointerDown, [self](engine::BaseEventData&) {
        if (self) self->OnPointerDown();
    });
}

// Lets a press through if the menu accepts clicks and enough time has passed since the last
// accepted one. It acts on pointer down, not on the button's own click event.
void PlatformManagementMenuItemUIBase::OnPointerDown()
{
    if (!menu_ || !menu_->AreChildButtonsClickable) {
        engine::Log::Debug("Preventing click during menu wrap animation.");
        return;
    }
    const auto now = clock_.UtcNow();
    if (lastClickTime_ && now - *lastClickTime_ < MinClickDelay) {
        engine::Log::Debug("Preventing double click on menu item before min delay has passed.");
        return;
    }
    // Recorded for accepted presses alone. A press refused by the delay doesn't extend it, so
    // repeated tapping can't lock the item out.
    lastClickTime_ = now;
    // One press is accepted per opening: the flag is shared by all items of the menu and is set
    // again when Unwrap completes.
    menu_->AreChildButtonsClickable = false;
    // Without a login the press starts the sign-in instead of the item's action. The action isn't
    // remembered, so the player has to press again once signed in.
    if (requiresLogin_ && !login_.IsLoggedIn()) {
        login_.StartLoginProcess();
        return;
    }
    OnClick();
}

void PlatformManagementMenuItemUIBase::OnDestroy()
{
    // This removes all PointerDown listeners from the button's trigger, including those that other
    // code has added.
    if (button_)
        if (auto* trigger = button_->Object().GetComponent<engine::EventTrigger>())
            trigger->RemoveAll(engine::EventTriggerType::PointerDown);
}

PlatformManagementSignInMenuItemUI::PlatformManagementSignInMenuItemUI(IPlatformLogin& login,
                                                                       const engine::IDeviceClock& clock,
                                                                       engine::Text& label)
    : PlatformManagementMenuItemUIBase(login, clock, false), label_(&label)
{}

void PlatformManagementSignInMenuItemUI::Start()
{
    changed_ = login_.LoginStateChanged().Subscribe([this](bool) { Refresh(); });
    // The event reports later changes; the label for the current state has to be set here.
    Refresh();
}

void PlatformManagementSignInMenuItemUI::Refresh()
{
    if (label_)
        label_->SetText(
            UI::Translator::Get(login_.IsLoggedIn() ? UI::Translations::SignOutLabel : UI::Translations::SignInLabel));
}

void PlatformManagementSignInMenuItemUI::OnClick()
{
    // The direction is decided at the moment of the press, from the same state that chose the
    // label.
    if (login_.IsLoggedIn())
        login_.StartLogoutProcess();
    else
        login_.StartLoginProcess();
}

void PlatformManagementSignInMenuItemUI::OnDestroy()
{
    changed_ = {};
    // The base removes the press listener. An override that left this call out would leave it on
    // the trigger.
    PlatformManagementMenuItemUIBase::OnDestroy();
}

// ---- login and logout buttons ----

PlatformManagementLoginLogout::PlatformManagementLoginLogout(IPlatformLogin& login, UI::IToastSystem* toasts,
                                                             engine::Button& loginButton, engine::Button& logoutButton)
    : login_(login), toasts_(toasts), loginButton_(&loginButton), logoutButton_(&logoutButton)
{}

void PlatformManagementLoginLogout::Start()
{
    changed_ = login_.LoginStateChanged().Subscribe([this](bool) { Refresh(); });
    if (loginButton_) onLogin_ = loginButton_->OnClick.Subscribe([this] { Login(); });
    if (logoutButton_) onLogout_ = logoutButton_->OnClick.Subscribe([this] { Logout(); });
    Refresh();
}

// Shows exactly one of the two buttons, when both are present: login while signed out, logout
// while signed in.
void PlatformManagementLoginLogout::Refresh()
{
    const bool linked = login_.IsLoggedIn();
    if (loginButton_) loginButton_->Object().SetActive(!linked);
    if (logoutButton_) logoutButton_->Object().SetActive(linked);
}

void PlatformManagementLoginLogout::Login()
{
    // The button may still be pressed just before Refresh hides it, so a login that has already
    // happened is ignored.
    if (login_.IsLoggedIn()) return;
    try {
        login_.StartLoginProcess();
    } catch (const std::exception& e) {
        engine::Log::Warning("Starting the sign-in failed: {Reason}", std::string(e.what()));
        if (toasts_) toasts_->ShowToast(UI::Translator::Get(UI::Translations::LoginFailedNotice), kToastSeconds);
    }
}

void PlatformManagementLoginLogout::Logout()
{
    // Mirrors Login: nothing happens when already signed out, and a start that throws ends in a
    // log entry and a toast.
    if (!login_.IsLoggedIn()) return;
    try {
        login_.StartLogoutProcess();
    } catch (const std::exception& e) {
        engine::Log::Warning("Starting the sign-out failed: {Reason}", std::string(e.what()));
        if (toasts_) toasts_->ShowToast(UI::Translator::Get(UI::Translations::LogoutFailedNotice), kToastSeconds);
    }
}

void PlatformManagementLoginLogout::OnDestroy()
{
    changed_ = {};
    onLogin_ = {};
    onLogout_ = {};
}

// ---- status ----

PlatformManagementLoginLogoutStatusHandler::PlatformManagementLoginLogoutStatusHandler(
    engine::SignalBus& bus, engine::SceneObject& platformIcon, engine::SceneObject& loadingIndicator,
    engine::Button& button)
    : bus_(bus), icon_(&platformIcon), loading_(&loadingIndicator), button_(&button)
{}

void PlatformManagementLoginLogoutStatusHandler::Start()
{
    using Signal = Online::PlatformLoginProgressStatusSignal;
    // No signal has come yet, so the indicator is hidden by hand. After that each signal swaps
    // icon and indicator and blocks the button while the process runs, which prevents a second
    // start.
    if (loading_) loading_->SetActive(false);
    progress_ = bus_.Subscribe<Signal>([this](const Signal& s) {
        if (icon_) icon_->SetActive(!s.IsInProgress);
        if (loading_) loading_->SetActive(s.IsInProgress);
        if (button_) button_->SetInteractable(!s.IsInProgress);
    });
}

void PlatformManagementLoginLogoutStatusHandler::OnDestroy()
{
    progress_ = {};
}

DisableWithoutPlatformLogin::DisableWithoutPlatformLogin(IPlatformLogin& login, engine::SceneObject& target)
    : login_(login), target_(&target)
{}

void DisableWithoutPlatformLogin::Awake()
{
    auto apply = [this](bool linked) {
        if (target_) target_->SetActive(linked);
    };
    // The subscription lasts until OnDestroy and isn't tied to the target being active, so a
    // target hidden while signed out can be shown again by a later login.
    changed_ = login_.LoginStateChanged().Subscribe(apply);
    // Applies the present state at once; otherwise the target would keep its layout state until
    // the first change.
    apply(login_.IsLoggedIn());
}

void DisableWithoutPlatformLogin::OnDestroy()
{
    changed_ = {};
}

} // namespace QMX::Hud
