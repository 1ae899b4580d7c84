// The app shell in the real game: the settings button opens the settings with the credits, and the account
// menu signs the desktop's game-services account out through the real sign-in flow.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "hud/shell/PlatformManagementMenu.hpp"
#include "online/account/IAccountPlatform.hpp"

namespace {

using apptest::RunUntil;
using apptest::TempDir;

struct ShellGame
{
    TempDir data;
    std::unique_ptr<QMX::App::GameSession> game;

    ShellGame()
    {
        std::ofstream(data.Path() / "settings.json")
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
        game = std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{.DataDir = data.Path()});
        game->Start();
    }
    engine::SceneObject* Find(const std::string& path)
    {
        engine::Scene* scene = game->Scenes().GetSceneByName("MainScene");
        return scene ? scene->Find(path) : nullptr;
    }
    /// A click where the player sees the object, through the event system.
    void Click(engine::SceneObject& target)
    {
        game->Project().Get<engine::Input>().SetMousePresent(true);
        const engine::Rect r = target.GetComponent<engine::RectTransform>()->ScreenRect();
        engine::InputInjector(game->Project().Get<engine::Input>()).Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
        for (int i = 0; i < 4; ++i)
            game->RunFrame();
    }
    bool Ready()
    {
        // The loading screen has gone (it lingers a moment), and so has the first start's device benchmark.
        engine::Scene* bootstrap = game->Scenes().GetSceneByName("BootstrapScene");
        if (!bootstrap || !Find(kCorner)) return false;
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
    s.Click(*s.Find(std::string(ShellGame::kCorner) + "/SettingsButton"));
    ASSERT_NE(s.Find("SettingsWindow"), nullptr) << "the settings window opened";
    s.Click(*s.Find("SettingsWindow/Panel/Credits"));
    engine::SceneObject* credits = s.Find("SettingsWindow/CreditsWindow");
    ASSERT_NE(credits, nullptr);
    const std::string text = credits->FindChild("Panel/MainText")->GetComponent<engine::Text>()->GetText();
    EXPECT_NE(text.find("Noto Color Emoji"), std::string::npos) << text;
    EXPECT_NE(text.find("<size=80%>"), std::string::npos) << text;
    s.Click(*credits->FindChild("Panel/CloseButton"));
    EXPECT_EQ(s.Find("SettingsWindow/CreditsWindow"), nullptr);
    EXPECT_NE(s.Find("SettingsWindow"), nullptr) << "the settings stay open under the credits";
}

TEST(Shell, TheAccountMenuSignsTheDesktopsGamesAccountOutAndTheLabelFollows)
{
    ShellGame s;
    auto& account = s.game->Project().Get<QMX::Online::IAccountPlatform>();
    ASSERT_TRUE(RunUntil(*s.game, [&] { return s.Ready(); }));
    ASSERT_TRUE(account.IsPlatformAccountLinked()) << "the first start signs in with the desktop's account";
    s.game->RunFrame();
    const std::string corner = ShellGame::kCorner;
    s.Click(*s.Find(corner + "/AccountButton"));
    auto* menu = s.Find(corner + "/AccountMenu")->GetComponent<QMX::Hud::PlatformManagementMenuUI>();
    ASSERT_TRUE(RunUntil(*s.game, [&] { return menu->AreChildButtonsClickable; })) << "the menu unfolds";
    engine::SceneObject& item = *s.Find(corner + "/AccountMenu/SignInItem");
    auto label = [&] { return item.FindChild("Label")->GetComponent<engine::Text>()->GetText(); };
    EXPECT_EQ(label(), "Sign out");
    s.Click(item);
    ASSERT_TRUE(RunUntil(*s.game, [&] { return !account.IsPlatformAccountLinked(); })) << "signed out";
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
    auto amount = [&](int type) {
        return list->FindChild("Currency" + std::to_string(type) + "/Amount")->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(list->ChildCount(), 6u);
    EXPECT_EQ(amount(0), "1500") << "coins";
    EXPECT_EQ(amount(300), "3") << "land";
    EXPECT_EQ(amount(500), "...") << "no shop on this machine, so no diamond balance";
}
