#pragma once
/// The account menu of the game-services platform: a button that unfolds a column of items (sign in and out
/// first), the login and logout buttons, the progress of a sign-in, and objects shown only while signed in.

#include <chrono>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {
class Button;
class CanvasGroup;
class IDeviceClock;
class Image;
class SignalBus;
class Text;
class VerticalLayoutGroup;
} // namespace engine

namespace QMX::UI {
class IToastSystem;
}

namespace QMX::Hud {

/// What the menu needs of the platform's sign-in flow.
class IPlatformLogin
{
public:
    virtual ~IPlatformLogin() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual void StartLoginProcess() = 0;
    virtual void StartLogoutProcess() = 0;
    /// Raised with the new state after each sign-in or sign-out.
    virtual engine::Event<bool>& LoginStateChanged() = 0;
};

class PlatformManagementMenuUI final : public engine::Component
{
public:
    static constexpr float wrappedWindingSpacing = -150;
    static constexpr float unwrappedWindingSpacing = 5;

    PlatformManagementMenuUI(engine::TweenManager& tweens, engine::VerticalLayoutGroup& layout,
                             engine::CanvasGroup& opacity);
    void Awake() override;
    void OnDestroy() override;

    void Unwrap();
    void Wrap();
    bool IsUnwrapped = false;
    bool AreChildButtonsClickable = false;

private:
    void StopWinding();

    engine::TweenManager& tweens_;
    engine::Ref<engine::VerticalLayoutGroup> layout_;
    engine::Ref<engine::CanvasGroup> opacity_;
    engine::SequenceHandle winding_;
};

/// Unfolds and folds the menu; a touch elsewhere folds it.
class PlatformManagementUnwrapButton final : public engine::Component,
                                             public engine::IPointerUpHandler,
                                             public engine::IDeselectHandler
{
public:
    explicit PlatformManagementUnwrapButton(PlatformManagementMenuUI& menu);
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDeselect(engine::BaseEventData& e) override;

private:
    engine::Ref<PlatformManagementMenuUI> menu_;
};

/// An item of the menu: clickable once the menu has unfolded, once per second; an item that needs the
/// platform account starts the sign-in while there is none.
class PlatformManagementMenuItemUIBase : public engine::Component
{
public:
    static constexpr auto MinClickDelay = std::chrono::milliseconds(1000);

    PlatformManagementMenuItemUIBase(IPlatformLogin& login, const engine::IDeviceClock& clock, bool requiresLogin);
    void Awake() override;
    void OnDestroy() override;
    /// What the item's pointer-down trigger runs.
    void OnPointerDown();

protected:
    virtual void OnClick() {}
    IPlatformLogin& login_;

private:
    const engine::IDeviceClock& clock_;
    bool requiresLogin_;
    engine::Ref<engine::Button> button_;
    engine::Ref<PlatformManagementMenuUI> menu_;
    std::optional<std::chrono::system_clock::time_point> lastClickTime_;
};

/// Signs in while signed out and out while signed in; its label follows.
class PlatformManagementSignInMenuItemUI final : public PlatformManagementMenuItemUIBase
{
public:
    PlatformManagementSignInMenuItemUI(IPlatformLogin& login, const engine::IDeviceClock& clock, engine::Text& label);
    void Start() override;
    void OnDestroy() override;

protected:
    void OnClick() override;

private:
    void Refresh();
    engine::Ref<engine::Text> label_;
    engine::Subscription changed_;
};

/// The separate login and logout buttons: one shows at a time.
class PlatformManagementLoginLogout final : public engine::Component
{
public:
    PlatformManagementLoginLogout(IPlatformLogin& login, UI::IToastSystem* toasts, engine::Button& loginButton,
                                  engine::Button& logoutButton);
    void Start() override;
    void OnDestroy() override;
    void Login();
    void Logout();

private:
    void Refresh();
    IPlatformLogin& login_;
    UI::IToastSystem* toasts_;
    engine::Ref<engine::Button> loginButton_, logoutButton_;
    engine::Subscription changed_, onLogin_, onLogout_;
};

/// While a sign-in or sign-out runs: the busy indicator instead of the platform icon, the button off.
class PlatformManagementLoginLogoutStatusHandler final : public engine::Component
{
public:
    PlatformManagementLoginLogoutStatusHandler(engine::SignalBus& bus, engine::SceneObject& platformIcon,
                                               engine::SceneObject& loadingIndicator, engine::Button& button);
    void Start() override;
    void OnDestroy() override;

private:
    engine::SignalBus& bus_;
    engine::Ref<engine::SceneObject> icon_, loading_;
    engine::Ref<engine::Button> button_;
    engine::Subscription progress_;
};

/// Keeps its object active exactly while the platform account is linked.
class DisableWithoutPlatformLogin final : public engine::Component
{
public:
    DisableWithoutPlatformLogin(IPlatformLogin& login, engine::SceneObject& target);
    void Awake() override;
    void OnDestroy() override;

private:
    IPlatformLogin& login_;
    engine::Ref<engine::SceneObject> target_;
    engine::Subscription changed_;
};

} // namespace QMX::Hud
