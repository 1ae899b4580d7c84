// Two played games of one games account in the real program, headless, with the mouse: a first computer plays,
// and its save goes to the cloud; a second computer plays a game of its own, then signs in with the same games
// account from the account menu. Both saves were played too long for the game to drop either, so a window
// shows them side by side; the player picks this computer's save and confirms, the account is linked, and the
// game goes on with the save that was picked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "hud/shell/PlatformManagementMenu.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

using apptest::RunUntil;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

/// Longer than a brief try of the game, after which a save is never dropped without asking.
constexpr double PlayedSeconds = 400;
constexpr const char* Corner = "HUD/ModeViews/MapView/ShellCorner";

nlohmann::json Settings(const std::filesystem::path& dataDir)
{
    std::ifstream in(dataDir / "settings.json");
    return nlohmann::json::parse(in);
}

/// The folder's save, played for `PlayedSeconds`, as a game played that long writes it.
void PlayedLong(const std::filesystem::path& dataDir, const std::string& key)
{
    P::SaveWrapper save = apptest::ReadCurrentSave(dataDir);
    save.Model()->Time->PlayTime = PlayedSeconds;
    apptest::WriteCurrentSave(dataDir, save, key);
}

/// A new game started and quit in the folder; the key that signs its saves.
std::string FirstStart(const std::filesystem::path& dataDir)
{
    QMX::App::GameSession game({.DataDir = dataDir});
    EXPECT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    const std::string key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
    game.Quit();
    return key;
}

class Computer
{
public:
    explicit Computer(const std::filesystem::path& dataDir)
        : game_(std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{.DataDir = dataDir}))
    {
        // Loaded, and the loading screen and a first start's device check gone from the screen.
        ready_ = apptest::StartAndWaitUntilPlayable(*game_) && RunUntil(*game_, [&] {
            return !apptest::FindActiveUnder(*game_, "LoadingScreen", "LoadingScreenCanvas") &&
                   !apptest::FindActiveUnder(*game_, "BenchmarkCover", "BenchmarkCanvas");
        });
        game_->Project().Get<engine::Input>().SetMousePresent(true);
        pointer_ = std::make_unique<engine::InputInjector>(game_->Project().Get<engine::Input>());
    }
    ~Computer() { game_->Quit(); }
    bool Ready() const { return ready_; }
    QMX::App::GameSession& Game() { return *game_; }
    engine::SceneObject* Find(const std::string& path)
    {
        engine::Scene* scene = game_->Scenes().GetSceneByName("MainScene");
        return scene ? scene->Find(path) : nullptr;
    }
    bool Tap(engine::SceneObject& target) { return apptest::TapUi(*game_, *pointer_, target); }
    bool Click(const std::string& name, const std::string& under, double seconds = 15)
    {
        return apptest::TapWhenShown(*game_, *pointer_, name, under, seconds);
    }
    std::string TextUnder(const std::string& name, const std::string& under)
    {
        engine::SceneObject* o = apptest::FindActiveUnder(*game_, name, under);
        auto* text = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<" + name + " not shown>");
    }
    std::string GameId()
    {
        const P::SaveWrapper* save = game_->Project().Get<P::IPersistenceSystem>().SaveData();
        return save && save->MetaData && save->MetaData->GameId ? *save->MetaData->GameId : std::string();
    }

private:
    std::unique_ptr<QMX::App::GameSession> game_;
    std::unique_ptr<engine::InputInjector> pointer_;
    bool ready_ = false;
};

} // namespace

TEST(SaveConflictProgram, TwoLongPlayedGamesOfOneAccountAreShownSideBySideAndThePickedOneGoesOn)
{
    // The first computer: a game played a while, its save sent to the cloud.
    TempDir first;
    apptest::AcceptTerms(first.Path());
    PlayedLong(first.Path(), FirstStart(first.Path()));
    std::string cloudGame;
    {
        Computer c(first.Path());
        ASSERT_TRUE(c.Ready());
        cloudGame = c.GameId();
        c.Game().Project().Get<engine::ConsoleRegistry>().Execute("saveonline");
        c.Game().RunFrame();
        for (int i = 0; i < 60; ++i)
            c.Game().RunFrame();
    }
    const nlohmann::json firstSettings = Settings(first.Path());
    ASSERT_TRUE(firstSettings["values"].contains("games_player_id")) << firstSettings.dump();

    // The second computer knows the same backend (its database, copied) and the same games account, but has a
    // device, and a game, of its own; it does not sign in with the games account by itself.
    TempDir second;
    for (const auto& file : std::filesystem::directory_iterator(first.Path()))
        if (file.path().filename().string().starts_with("quorblen-backend"))
            std::filesystem::copy_file(file.path(), second.Path() / file.path().filename());
    {
        nlohmann::json settings;
        settings["version"] = 1;
        settings["values"]["PrivacyPoliceAcceptance"] = {{"type", "int"}, {"value", 2}};
        settings["values"]["games_player_id"] = firstSettings["values"]["games_player_id"];
        settings["values"]["platform_auto_login"] = {{"type", "int"}, {"value", 0}};
        std::ofstream(second.Path() / "settings.json") << settings.dump();
    }
    PlayedLong(second.Path(), FirstStart(second.Path()));

    Computer c(second.Path());
    ASSERT_TRUE(c.Ready());
    auto& account = c.Game().Project().Get<QMX::Online::IAccountPlatform>();
    ASSERT_FALSE(account.IsPlatformAccountLinked()) << "this computer has not signed in with the games account";
    const std::string localGame = c.GameId();
    ASSERT_FALSE(localGame.empty());
    ASSERT_NE(localGame, cloudGame) << "two games";

    const std::string corner = Corner;
    c.Game().RunFrame();
    ASSERT_TRUE(c.Tap(*c.Find(corner + "/AccountButton")));
    auto* menu = c.Find(corner + "/AccountMenu")->GetComponent<QMX::Hud::PlatformManagementMenuUI>();
    ASSERT_TRUE(RunUntil(c.Game(), [&] { return menu->AreChildButtonsClickable; })) << "the menu unfolds";
    engine::SceneObject& item = *c.Find(corner + "/AccountMenu/SignInItem");
    EXPECT_EQ(item.FindChild("Label")->GetComponent<engine::Text>()->GetText(), "Sign in");
    ASSERT_TRUE(c.Tap(item));

    ASSERT_TRUE(RunUntil(
        c.Game(), [&] { return apptest::FindActiveUnder(c.Game(), "PickButton", "SaveConflictWindow") != nullptr; },
        20))
        << "the two saves are shown side by side";
    EXPECT_EQ(c.TextUnder("SaveType", "LocalSave"), QMX::UI::Translator::Get(QMX::UI::Translations::LocalSaveLabel));
    EXPECT_EQ(c.TextUnder("SaveType", "CloudSave"), QMX::UI::Translator::Get(QMX::UI::Translations::CloudSaveLabel));
    EXPECT_FALSE(account.IsPlatformAccountLinked()) << "nothing is linked before the player picks";

    ASSERT_TRUE(c.Click("PickButton", "LocalSave")) << "this computer's save";
    ASSERT_TRUE(c.Click("Confirm", "ConfirmDialog")) << "the pick asks to be confirmed";
    EXPECT_TRUE(RunUntil(
        c.Game(), [&] { return apptest::FindActiveUnder(c.Game(), "PickButton", "SaveConflictWindow") == nullptr; },
        10))
        << "the window closes";
    EXPECT_TRUE(RunUntil(
        c.Game(), [&] { return account.IsPlatformAccountLinked(); }, 20))
        << "the games account now belongs to this computer's";
    EXPECT_EQ(c.GameId(), localGame) << "and the game goes on with the save that was picked";
    for (int i = 0; i < 60; ++i)
        c.Game().RunFrame();
    EXPECT_EQ(c.GameId(), localGame);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}
