// The app shell in the real game: the settings button opens the settings with the credits, the account menu
// signs the desktop's game-services account out through the real sign-in flow, Escape closes the window on top,
// the counters and the wallet show the same icons, and the garage says when a side is empty.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/BackButtonHandler.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/settings/AudioSettings.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "hud/shell/PlatformManagementMenu.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace {

using apptest::RunUntil;
using apptest::TempDir;

// A started session with its own data folder, one for each test. The folder is declared before the
// session, so it is destroyed after it and the session never outlives its files.
struct ShellGame
{
    TempDir data;
    std::unique_ptr<QMX::App::GameSession> game;

    // The settings must be on disk before the session is made, or the prompt for the terms would
    // wait for a press. The constructor only starts the game; each test still has to run frames
    // until Ready holds.
    ShellGame()
    {
        std::ofstream(data.Path() / "settings.json")
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
        game = std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{.DataDir = data.Path()});
        game->Start();
    }
    // Looks a path up from the root of the main scene. It gives null when the path leads nowhere
    // and also while the scene is not loaded, so results may be dereferenced directly only after
    // Ready has held.
    engine::SceneObject* Find(const std::string& path)
    {
        engine::Scene* scene = game->Scenes().GetSceneByName("MainScene");
        return scene ? scene->Find(path) : nullptr;
    }
    /// A click where the player sees the object once it shows and has come to rest (windows pop in), through the
    /// event system.
    void Click(engine::SceneObject& target)
    {
        game->Project().Get<engine::Input>().SetMousePresent(true);
        engine::InputInjector pointer(game->Project().Get<engine::Input>());
        // A failed ASSERT returns from Click alone: the test is marked as failed, but its body
        // runs on after the call.
        ASSERT_TRUE(apptest::TapUi(*game, pointer, target));
    }
    // Meant as a condition for RunUntil, so it only looks and never runs frames itself. The corner
    // is looked up in the main scene, the two covers in the bootstrap scene.
    bool Ready()
    {
        // The loading screen has gone (it lingers a moment), and so has the first start's device benchmark.
        engine::Scene* bootstrap = game->Scenes().GetSceneByName("BootstrapScene");
        if (!bootstrap || !Find(kCorner)) return false;
        // A cover that cannot be found counts as not ready: both objects must exist and be
        // switched off.
        for (const char* cover : {"LoadingScreenCanvas/LoadingScreen", "BenchmarkCanvas/BenchmarkCover"})
            if (engine::SceneObject* o = bootstrap->Find(cover); !o || o->ActiveSelf()) return false;
        return true;
    }
    static constexpr const char* kCorner = "HUD/ModeViews/MapView/ShellCorner";
};

} // namespace

TEST(Shell, TheSettingsButtonOpensTheSettingsAndTheirCreditsButtonTheCreditsWithTheLicences)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    EXPECT_TRUE(s.Find(ShellGame::kCorner)->ActiveInHierarchy()) << "the player's own buttons show to the player";
    // Click runs a few frames after the tap, so the window can be looked for right away without
    // another wait.
    s.Click(*s.Find(std::string(ShellGame::kCorner) + "/SettingsButton"));
    ASSERT_NE(s.Find("SettingsWindow"), nullptr) << "the settings window opened";

    // The sound's box: a tap takes the tick and the sound away, another brings both back.
    auto& audio = s.game->Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Core::IAudioSettings>();
    engine::SceneObject* box = s.Find("SettingsWindow/Panel/Sound/Checkbox");
    ASSERT_NE(box, nullptr);
    engine::SceneObject& tick = *box->FindChild("CheckMark");
    // The loop below expects its first tap to turn the sound off, which holds only if the sound
    // starts on.
    ASSERT_TRUE(audio.SfxToggle());
    EXPECT_TRUE(tick.ActiveSelf()) << "the sound is on: the box is ticked";
    // The first tap must give false and the second true, so the box is shown to work both ways.
    for (const bool on : {false, true}) {
        s.Click(*box);
        EXPECT_TRUE(RunUntil(*s.game, [&] { return audio.SfxToggle() == on; }, 5)) << "the tap turned the sound " << on;
        // The setting may change before the box is redrawn, so the tick gets one more frame to
        // follow.
        s.game->RunFrame();
        EXPECT_EQ(tick.ActiveSelf(), on);
    }
    EXPECT_TRUE(audio.MusicToggle()) << "the music's box is another";

    s.Click(*s.Find("SettingsWindow/Panel/Credits"));
    engine::SceneObject* credits = s.Find("SettingsWindow/CreditsWindow");
    ASSERT_NE(credits, nullptr);
    // The text is read with its markup still in it, which is why a size tag can be searched for
    // below.
    const std::string text = credits->FindChild("Panel/MainText")->GetComponent<engine::Text>()->GetText();
    EXPECT_NE(text.find("Noto Color Emoji"), std::string::npos) << text;
    EXPECT_NE(text.find("<size=80%>"), std::string::npos) << text;
    // The band behind the title takes the title's size, which is that of its text.
    const engine::Rect title = credits->FindChild("Panel/Title")->GetComponent<engine::RectTransform>()->GetRect();
    const engine::Rect band = credits->FindChild("Panel/TitleBand")->GetComponent<engine::RectTransform>()->GetRect();
    // The width depends on the title's text, so it is held between loose bounds: above 100 rules
    // out a collapsed rectangle, below 1600 one stretched far past the words.
    EXPECT_GT(title.Width, 100) << "the title is as wide as its text";
    EXPECT_LT(title.Width, 1600);
    EXPECT_FLOAT_EQ(band.Width, title.Width);
    EXPECT_FLOAT_EQ(band.Height, title.Height);
    s.Click(*credits->FindChild("Panel/CloseButton"));
    // A closed window is gone from the scene, not merely hidden, so the lookup gives null.
    EXPECT_EQ(s.Find("SettingsWindow/CreditsWindow"), nullptr);
    EXPECT_NE(s.Find("SettingsWindow"), nullptr) << "the settings stay open under the credits";
}

TEST(Shell, TheAccountMenuSignsTheDesktopsGamesAccountOutAndTheLabelFollows)
{
    ShellGame s;
    // The account comes from the project's container, which is there before the main scene has
    // loaded. Whether it is linked is asked only once the game is ready.
    auto& account = s.game->Project().Get<QMX::Online::IAccountPlatform>();
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    ASSERT_TRUE(account.IsPlatformAccountLinked()) << "the first start signs in with the desktop's account";
    s.game->RunFrame();
    const std::string corner = ShellGame::kCorner;
    s.Click(*s.Find(corner + "/AccountButton"));
    auto* menu = s.Find(corner + "/AccountMenu")->GetComponent<QMX::Hud::PlatformManagementMenuUI>();
    // The item is tapped only after the menu reports its buttons clickable, which comes later than
    // the press that opens it.
    ASSERT_TRUE(RunUntil(*s.game, [&] { return menu->AreChildButtonsClickable; })) << "the menu unfolds";
    engine::SceneObject& item = *s.Find(corner + "/AccountMenu/SignInItem");
    // Reads the label afresh at each call, since its text changes once the account is signed out.
    auto label = [&] { return item.FindChild("Label")->GetComponent<engine::Text>()->GetText(); };
    EXPECT_EQ(label(), "Sign out");
    s.Click(item);
    ASSERT_TRUE(RunUntil(*s.game, [&] { return !account.IsPlatformAccountLinked(); })) << "signed out";
    // Waited for apart from the account's state, because the label may follow in a later frame.
    EXPECT_TRUE(RunUntil(*s.game, [&] { return label() == "Sign in"; })) << label();
    EXPECT_FALSE(menu->IsUnwrapped) << "the touch on the item took the selection from the button";
}

TEST(Shell, TheWalletButtonListsTheNewGamesBalances)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    s.Click(*s.Find(std::string(ShellGame::kCorner) + "/WalletButton"));
    engine::SceneObject* list = s.Find("HUD/PopupElements/CurrencyWalletWindow/Panel/CurrencyList");
    ASSERT_NE(list, nullptr) << "the wallet opened under the popup host";
    // Rows are named by currency type, so amount(300) reads the text at "Currency300/Amount". The
    // row must exist, as the result is dereferenced unchecked.
    auto amount = [&](int type) {
        return list->FindChild("Currency" + std::to_string(type) + "/Amount")->GetComponent<engine::Text>()->GetText();
    };
    // Six rows are listed, of which the three below have their amounts checked.
    EXPECT_EQ(list->ChildCount(), 6u);
    EXPECT_EQ(amount(0), "1500") << "coins";
    EXPECT_EQ(amount(300), "3") << "land";
    EXPECT_EQ(amount(500), "0") << "the backend's diamond balance of a new game";
}

TEST(Shell, TheCountersShowMoneyAsABigNumberWithTheWalletsIcons)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    const std::string counters = "HUD/ModeViews/MapView/Counters/";
    auto text = [&](const std::string& path) {
        engine::SceneObject* o = s.Find(path);
        return o ? o->GetComponent<engine::Text>()->GetText() : std::string("<none>");
    };
    // 1500 is shown as 1.50 with the suffix "a", which here stands for thousands.
    EXPECT_EQ(text(counters + "MoneyCounter/Value"), "1.50a") << "a new game's 1500 coins";
    s.Click(*s.Find(std::string(ShellGame::kCorner) + "/WalletButton"));
    const std::string wallet = "HUD/PopupElements/CurrencyWalletWindow/Panel/CurrencyList/";
    ASSERT_NE(s.Find(wallet), nullptr) << "the wallet opened";
    // Pairs a counter on the map with the wallet row of the same currency: BusinessPointsCounter
    // with type 200 is compared with "Currency200/Icon".
    struct Case
    {
        const char* counter;
        int type;
    };
    for (const Case& c : {Case{"MoneyCounter", 0}, Case{"BusinessPointsCounter", 200}, Case{"LandsCounter", 300},
                          Case{"CertificatesCounter", 400}, Case{"PremiumCounter", 500}}) {
        // The icons are glyphs in text elements, so two icons are the same when their strings are
        // equal.
        const std::string icon = text(wallet + "Currency" + std::to_string(c.type) + "/Icon");
        EXPECT_FALSE(icon.empty()) << c.counter;
        EXPECT_EQ(text(counters + c.counter + "/Icon"), icon) << c.counter << " shows the wallet's icon";
    }
}

// Escape over a window closes that window alone: the credits over the settings, then the settings, then the
// account menu; the quit question comes only once nothing is open.
TEST(Shell, EscapeClosesTheWindowOnTopAndAsksToQuitOnlyOverTheMap)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    engine::InputInjector keys(s.game->Project().Get<engine::Input>());
    auto* back = s.game->Scenes().FindObjectOfType<QMX::App::BackButtonHandler>();
    ASSERT_NE(back, nullptr);
    // Sends one Escape and runs three frames, so that the window has reacted before the next
    // check.
    auto escape = [&] {
        keys.Key(engine::KeyCode::Escape);
        for (int i = 0; i < 3; ++i)
            s.game->RunFrame();
    };
    const std::string corner = ShellGame::kCorner;

    s.Click(*s.Find(corner + "/SettingsButton"));
    s.Click(*s.Find("SettingsWindow/Panel/Credits"));
    ASSERT_NE(s.Find("SettingsWindow/CreditsWindow"), nullptr);
    escape();
    EXPECT_EQ(s.Find("SettingsWindow/CreditsWindow"), nullptr) << "the credits closed";
    EXPECT_NE(s.Find("SettingsWindow"), nullptr) << "the settings under them stay";
    // The quit dialog is checked after each Escape, because one press that both closed a window
    // and asked to quit would otherwise go unnoticed.
    EXPECT_EQ(back->QuitDialog(), nullptr);
    escape();
    EXPECT_EQ(s.Find("SettingsWindow"), nullptr) << "the settings closed";
    EXPECT_EQ(back->QuitDialog(), nullptr) << "no quit question behind them";

    s.Click(*s.Find(corner + "/AccountButton"));
    auto* menu = s.Find(corner + "/AccountMenu")->GetComponent<QMX::Hud::PlatformManagementMenuUI>();
    // The menu counts as unwrapped as soon as it is pressed, even if its items are not clickable
    // yet, and that is enough for Escape to fold it.
    ASSERT_TRUE(menu->IsUnwrapped);
    escape();
    EXPECT_FALSE(menu->IsUnwrapped) << "the account menu folded";
    // The flag drops at once, but the panel stays active until it has folded away, so its end is
    // waited for. The next Escape must find nothing open.
    EXPECT_TRUE(RunUntil(*s.game, [&] { return !s.Find(corner + "/AccountMenu")->ActiveSelf(); }));
    EXPECT_EQ(back->QuitDialog(), nullptr);

    escape();
    EXPECT_NE(back->QuitDialog(), nullptr) << "over the bare map the quit question comes";
}

TEST(Shell, TheAccountButtonOpensAndClosesItsMenuPanel)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    const std::string corner = ShellGame::kCorner;
    engine::SceneObject& button = *s.Find(corner + "/AccountButton");
    // The panel is found while still folded: the lookup also returns inactive objects, so this
    // reference serves both rounds.
    engine::SceneObject& panel = *s.Find(corner + "/AccountMenu");
    auto* menu = panel.GetComponent<QMX::Hud::PlatformManagementMenuUI>();
    // The second round shows that a folded menu opens again, and that the first round left nothing
    // behind that blocks it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.Click(button);
        ASSERT_TRUE(RunUntil(*s.game, [&] { return menu->AreChildButtonsClickable; })) << "the menu unfolds";
        // A panel behind the item, wider and taller than it.
        const engine::Rect outer = panel.GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect item =
            s.Find(corner + "/AccountMenu/SignInItem")->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_NE(panel.GetComponent<engine::Image>(), nullptr);
        // The panel has to start left of the item and be larger both ways, so that it shows around
        // the item as a background.
        EXPECT_LT(outer.X, item.X);
        EXPECT_GT(outer.Width, item.Width);
        EXPECT_GT(outer.Height, item.Height);
        s.Click(button);
        EXPECT_FALSE(menu->IsUnwrapped) << "a second press folds it";
        EXPECT_TRUE(RunUntil(*s.game, [&] { return !panel.ActiveSelf(); })) << "and the panel goes";
    }
}

TEST(Shell, TheGaragesEmptySideSaysSo)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    s.game->RunFrame();
    s.Click(*s.Find("HUD/ModeViews/MapView/GarageButton"));
    const std::string window = "HUD/PopupElements/GarageWindow/Panel/";
    ASSERT_NE(s.Find(window), nullptr) << "the garage opened";
    // The switch is pressed only if the garage opened on the cars; pressed on the planes, it would
    // lead away from the side under test.
    if (s.Find(window + "Cars")->ActiveSelf()) s.Click(*s.Find(window + "Switch/Toggle"));
    ASSERT_TRUE(s.Find(window + "Planes")->ActiveSelf()) << "the switch shows the planes";
    engine::SceneObject* empty = s.Find(window + "Planes/Empty");
    ASSERT_NE(empty, nullptr) << "a new game has no planes";
    EXPECT_EQ(empty->GetComponent<engine::Text>()->GetText(),
              QMX::UI::Translator::Get(QMX::UI::Translations::GarageNoPlanesLabel));
    // Without this, the comparison above would also pass if the translation were missing and both
    // strings were empty.
    EXPECT_FALSE(empty->GetComponent<engine::Text>()->GetText().empty());
}

// A new game runs its first boosts: the strip shows each with its icon and time; holding a row shows its tooltip
// with the description and the longer time, letting go fades it out.
TEST(Shell, HoldingABoostsRowShowsItsTooltipUntilLetGo)
{
    ShellGame s;
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    engine::SceneObject* content = s.Find("HUD/ModeViews/MapView/TimedStatusDisplay/Content");
    ASSERT_NE(content, nullptr);
    // The strip may fill after the loading screen has gone, so the first row gets up to ten
    // seconds to appear and be active.
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return content->ChildCount() > 0 && content->Child(0).ActiveInHierarchy(); }, 10))
        << "a new game's boosts show in the strip";
    engine::SceneObject& row = content->Child(0);
    // The row's texts are joined with "|" between them, so the icon is found whichever element
    // holds it, and a failure prints the whole row.
    std::string shown;
    for (engine::Text* text : row.GetComponentsInChildren<engine::Text>())
        shown += text->GetText() + "|";
    EXPECT_NE(shown.find("⏩"), std::string::npos) << "the row shows the boost's icon: " << shown;

    engine::SceneObject* tip = s.Find("HUD/ModeViews/MapView/TimedStatusTooltip");
    ASSERT_NE(tip, nullptr);
    // The tooltip stays in the scene all the time, and its group's alpha tells whether it shows: 0
    // is hidden, 1 fully shown.
    auto* fade = tip->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->Alpha(), 0) << "no tooltip before a hold";
    s.game->Project().Get<engine::Input>().SetMousePresent(true);
    const engine::Rect r = row.GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 at{r.X + r.Width / 2, r.Y + r.Height / 2};
    // A drag that starts and ends at the same point is a press held still. The injector is a
    // temporary that is gone after this statement, while the hold plays out over the frames run
    // below.
    engine::InputInjector(s.game->Project().Get<engine::Input>()).Drag(at, at, 40);
    // The tooltip must be fully shown after these 30 frames and gone after the 40 that follow, so
    // the hold has to end, and the fade finish, between frame 30 and frame 70.
    for (int i = 0; i < 30; ++i)
        s.game->RunFrame();
    EXPECT_EQ(fade->Alpha(), 1) << "held, the row shows its tooltip";
    const auto text = [&](const char* name) { return tip->FindChild(name)->GetComponent<engine::Text>()->GetText(); };
    // Description and time depend on which boost comes first and how long it has run, so they are
    // only required not to be empty.
    EXPECT_FALSE(text("Description").empty()) << "with the boost's description";
    EXPECT_FALSE(text("Time").empty()) << "and its time left";
    for (int i = 0; i < 40; ++i)
        s.game->RunFrame();
    EXPECT_EQ(fade->Alpha(), 0) << "let go, the tooltip fades out";
}
