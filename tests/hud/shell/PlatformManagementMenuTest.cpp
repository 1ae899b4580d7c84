// The account menu through taps: unfolding, its guards against presses while it moves and double presses, the
// sign-in item, the login and logout buttons and the progress of a sign-in.

#include "hud/shell/PlatformManagementMenu.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

/// The sign-in flow answering at once; it can be told to fail when it starts.
struct InstantLogin final : IPlatformLogin
{
    bool Linked = false;
    // Set between calls to make the next start throw. Calls that have already succeeded keep their
    // effect.
    bool Fails = false;
    std::vector<std::string> Calls;
    engine::Event<bool> Changed;
    bool IsLoggedIn() const override { return Linked; }
    void StartLoginProcess() override { Run("login", true); }
    void StartLogoutProcess() override { Run("logout", false); }
    engine::Event<bool>& LoginStateChanged() override { return Changed; }
    // Notes the call before it can throw, so a failed attempt still appears in Calls. A failure
    // leaves Linked as it was and raises no event, so listeners keep showing the old state.
    void Run(const char* call, bool linked)
    {
        Calls.emplace_back(call);
        if (Fails) throw std::runtime_error("the platform is not there");
        // The state changes before the event goes out, so a listener that asks IsLoggedIn() from
        // its handler gets the same answer as the event's argument.
        Linked = linked;
        Changed.Invoke(linked);
    }
};

// Keeps the messages in order for the tests to compare, and fails the running test if a toast asks
// for any duration but 3.5 seconds.
struct Toasts final : UI::IToastSystem
{
    std::vector<std::string> Shown;
    void ShowToast(const std::string& message, float seconds) override
    {
        EXPECT_FLOAT_EQ(seconds, 3.5f);
        Shown.push_back(message);
    }
};

// Builds the unfolding button, the menu column and one sign-in item on the test canvas. The raw
// pointers refer to objects that belong to the scene, so they are good only until the destructor
// unloads it.
struct MenuTest : UI::test::UiTest
{
    engine::Localization texts;
    // Moved only by Advance, apart from the frame time that Seconds runs. The tests can therefore
    // let the menu finish unfolding without using up the item's delay between presses.
    engine::ManualClock device;
    InstantLogin login;
    PlatformManagementMenuUI* menu = nullptr;
    engine::SceneObject* unwrap = nullptr;
    engine::SceneObject* item = nullptr;

    MenuTest()
    {
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        // The translator is given the address of a member of this fixture, which is why the
        // destructor has to take it back.
        UI::Translator::SetStringDatabase(&texts);
        engine::UiBuilder root(*canvasObject);
        engine::UiBuilder button = root.AddButton("Unwrap", "🖥️", {});
        // The button covers 40 to 190 on both axes and the column starts at 220, so the two do not
        // overlap.
        button.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 40}).Size({150, 150});
        engine::UiBuilder column = root.Child("Menu");
        column.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 220}).Size({500, 0});
        column.Vertical(PlatformManagementMenuUI::wrappedWindingSpacing, {}, engine::TextAnchor::LowerLeft, true,
                        false);
        auto& group = column.Add<engine::CanvasGroup>();
        engine::UiBuilder entry = column.AddButton("SignIn", "", {});
        entry.Size({500, 120});
        // The menu goes onto the column before the item goes onto its entry, because an item that
        // finds no button or no menu throws as soon as it is added.
        menu = &column.Add<PlatformManagementMenuUI>(tweens, *column.Get<engine::VerticalLayoutGroup>(), group);
        entry.Add<PlatformManagementSignInMenuItemUI>(login, device,
                                                      *entry.Object().FindChild("Label")->GetComponent<engine::Text>());
        button.Add<PlatformManagementUnwrapButton>(*menu);
        unwrap = &button.Object();
        item = &entry.Object();
        Step();
    }
    // The scene goes first, while the login, the clock and the texts that its components refer to
    // still exist. These members are destroyed after this body, but before the base class's own.
    ~MenuTest() override
    {
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Both halves of a press, for tests that do not care which half acts. Where that matters they
    // call PointerDown alone, since the item already reacts on the way down.
    void Press(engine::SceneObject& target)
    {
        PointerDown(target);
        PointerUp(target);
    }
};

TEST_F(MenuTest, TheMenuStartsFoldedAndItsItemsTakePressesOnlyOnceItHasUnfolded)
{
    // Opened before the first press, because the guards leave no other direct trace than their
    // debug messages.
    engine::ScopedMemorySink log;
    EXPECT_FALSE(menu->IsUnwrapped);
    EXPECT_FALSE(menu->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(menu->GetComponent<engine::CanvasGroup>()->Alpha(), 0);
    EXPECT_FLOAT_EQ(menu->GetComponent<engine::VerticalLayoutGroup>()->Spacing(), -150);

    // The menu counts as unwrapped and is active at once, while its items stay locked until the
    // animation has ended.
    Press(*unwrap);
    EXPECT_TRUE(menu->IsUnwrapped);
    EXPECT_TRUE(menu->Object().ActiveSelf());
    EXPECT_FALSE(menu->AreChildButtonsClickable);
    EXPECT_EQ(TextOf(*item, "Label"), texts.Get("QMXLang", "SignInLabel"));
    // This press has two effects: the item refuses it because the menu is still moving, and the
    // selection leaves the unfolding button, which folds the menu again.
    Press(*item); // while unwinding
    EXPECT_TRUE(login.Calls.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Preventing click during menu wrap animation."));
    EXPECT_FALSE(menu->IsUnwrapped) << "the touch left the button, so the menu folds";

    Press(*unwrap);
    // Long enough for the whole animation, which takes the spacing from -150 to 5 and the alpha
    // from 0 to 1. The end values are compared with a small tolerance.
    Seconds(0.3);
    EXPECT_TRUE(menu->AreChildButtonsClickable);
    EXPECT_NEAR(menu->GetComponent<engine::VerticalLayoutGroup>()->Spacing(), 5, 1e-3);
    EXPECT_NEAR(menu->GetComponent<engine::CanvasGroup>()->Alpha(), 1, 1e-3);
    // Only the down half is sent, which shows that the sign-in starts before the finger lifts. The
    // items are locked again at the same moment.
    PointerDown(*item);
    EXPECT_EQ(login.Calls, std::vector<std::string>{"login"});
    EXPECT_FALSE(menu->AreChildButtonsClickable) << "one press per unfolding";
    EXPECT_EQ(TextOf(*item, "Label"), texts.Get("QMXLang", "SignOutLabel")) << "the label follows the sign-in";
    PointerUp(*item);

    // Within a second the same item does nothing, even with the menu open again.
    Press(*unwrap);
    Seconds(0.3);
    ASSERT_TRUE(menu->AreChildButtonsClickable);
    // The device clock now stands 999 ms after the accepted press. The 0.3 s of animation does not
    // count towards the delay.
    device.Advance(std::chrono::milliseconds(999));
    PointerDown(*item);
    EXPECT_EQ(login.Calls.size(), 1u);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Debug, "Preventing double click on menu item before min delay has passed."));
    PointerUp(*item);
    Press(*unwrap);
    Seconds(0.3);
    // That makes 1001 ms since the accepted press. The refused press in between did not restart
    // the delay, otherwise only 2 ms would have passed here and this press would be refused too.
    device.Advance(std::chrono::milliseconds(2));
    PointerDown(*item);
    EXPECT_EQ(login.Calls, (std::vector<std::string>{"login", "logout"}));
    PointerUp(*item);
}

TEST_F(MenuTest, ATouchElsewhereOrASecondPressOnTheButtonFoldsTheMenu)
{
    Press(*unwrap);
    Seconds(0.3);
    Press(*unwrap);
    // The flag drops with the press, but the object stays active until the fold has played, so its
    // hiding is checked only after the wait.
    EXPECT_FALSE(menu->IsUnwrapped);
    Seconds(0.3);
    EXPECT_FALSE(menu->Object().ActiveSelf()) << "hidden once folded";
    EXPECT_NEAR(menu->GetComponent<engine::CanvasGroup>()->Alpha(), 0, 1e-3);

    Press(*unwrap);
    Seconds(0.3);
    ASSERT_TRUE(menu->IsUnwrapped);
    // A touch on the empty canvas takes the selection from the button.
    inject.Tap({2000, 1200});
    Step(3);
    EXPECT_FALSE(menu->IsUnwrapped);
}

// Puts the login and logout buttons, and a badge tied to the login state, on one canvas. The
// status handler is added only by the test that needs it.
struct LoginButtonsTest : UI::test::UiTest
{
    engine::Localization texts;
    InstantLogin login;
    Toasts toasts;
    engine::SignalBus bus;
    engine::SceneObject* in = nullptr;
    engine::SceneObject* out = nullptr;
    engine::SceneObject* shownWhileLinked = nullptr;

    LoginButtonsTest()
    {
        bus.Declare<Online::PlatformLoginProgressStatusSignal>(true); // the shell's installer's, not here
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        UI::Translator::SetStringDatabase(&texts);
        engine::UiBuilder root(*canvasObject);
        engine::UiBuilder loginButton = root.AddButton("Login", "in", {});
        // The two buttons stand 600 apart, so that a tap on one cannot land on the other.
        loginButton.Position({-300, 0});
        engine::UiBuilder logoutButton = root.AddButton("Logout", "out", {});
        logoutButton.Position({300, 0});
        root.Add<PlatformManagementLoginLogout>(login, &toasts, *loginButton.Get<engine::Button>(),
                                                *logoutButton.Get<engine::Button>());
        in = &loginButton.Object();
        out = &logoutButton.Object();
        engine::UiBuilder badge = root.Child("Badge");
        // The component sits on the very object it switches, so it has to go on hearing the login
        // event while that object is inactive. The badge appearing after the first login depends
        // on this.
        badge.Add<DisableWithoutPlatformLogin>(login, badge.Object());
        shownWhileLinked = &badge.Object();
        Step();
    }
    ~LoginButtonsTest() override
    {
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
};

TEST_F(LoginButtonsTest, OneButtonShowsAtATimeAndAFailedStartIsAToast)
{
    EXPECT_TRUE(in->ActiveSelf());
    EXPECT_FALSE(out->ActiveSelf());
    EXPECT_FALSE(shownWhileLinked->ActiveSelf());
    Tap(*in);
    EXPECT_TRUE(login.Linked);
    EXPECT_FALSE(in->ActiveSelf());
    EXPECT_TRUE(out->ActiveSelf());
    EXPECT_TRUE(shownWhileLinked->ActiveSelf());

    login.Fails = true;
    // The logout throws before the state changes, so the logout button stays visible and can be
    // tapped again below.
    Tap(*out);
    EXPECT_EQ(toasts.Shown, std::vector<std::string>{texts.Get("QMXLang", "LogoutFailedNotice")});
    EXPECT_TRUE(login.Linked) << "nothing changed";
    // A logout has to succeed here, because the login button is hidden while the account is linked
    // and could not be tapped.
    login.Fails = false;
    Tap(*out);
    login.Fails = true;
    Tap(*in);
    // Only the last toast is compared, since the one from the failed logout is still in the list.
    EXPECT_EQ(toasts.Shown.back(), texts.Get("QMXLang", "LoginFailedNotice"));
}

TEST_F(LoginButtonsTest, WhileASignInRunsTheButtonShowsItsBusyIndicatorAndTakesNoPress)
{
    engine::UiBuilder root(*canvasObject);
    engine::UiBuilder button = root.AddButton("Account", "", {});
    engine::UiBuilder icon = button.Child("Icon");
    engine::UiBuilder busy = button.Child("Busy");
    button.Add<PlatformManagementLoginLogoutStatusHandler>(bus, icon.Object(), busy.Object(),
                                                           *button.Get<engine::Button>());
    Step();
    EXPECT_FALSE(busy.Object().ActiveSelf());
    // The handler follows the signal alone. No login is started here, and the signal with false
    // restores all three parts.
    bus.Fire(Online::PlatformLoginProgressStatusSignal{true});
    EXPECT_FALSE(icon.Object().ActiveSelf());
    EXPECT_TRUE(busy.Object().ActiveSelf());
    EXPECT_FALSE(button.Get<engine::Button>()->Interactable());
    bus.Fire(Online::PlatformLoginProgressStatusSignal{false});
    EXPECT_TRUE(icon.Object().ActiveSelf());
    EXPECT_FALSE(busy.Object().ActiveSelf());
    EXPECT_TRUE(button.Get<engine::Button>()->Interactable());
}

TEST_F(MenuTest, AnItemWithoutAButtonOrAMenuIsRefused)
{
    // The object hangs directly from the canvas, with no button on it and no menu above it. The
    // label is a real one, so a missing text cannot be the reason for the throw.
    engine::UiBuilder stray = engine::UiBuilder(*canvasObject).Child("Stray");
    EXPECT_THROW(stray.Add<PlatformManagementSignInMenuItemUI>(
                     login, device, *engine::UiBuilder(stray).Child("L").Label("", 10).Get<engine::Text>()),
                 std::logic_error);
}

} // namespace
} // namespace QMX::Hud
