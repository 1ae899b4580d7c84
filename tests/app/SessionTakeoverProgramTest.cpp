// One account's game on two computers, in the real programs over the real backend on loopback: the first plays
// on while a second computer starts the same game, which opens the account's cloud-save session there. The
// first's next upload is refused. Instead of ending on the crash screen, the first shows both saves and says
// why; the player keeps this computer's, and the game goes on with it and takes the session back.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "backend/Store.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/ui/Text.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

std::string GameId(QMX::App::GameSession& game)
{
    const QMX::Persistence::SaveWrapper* save = game.Project().Get<QMX::Persistence::IPersistenceSystem>().SaveData();
    return save && save->MetaData && save->MetaData->GameId ? *save->MetaData->GameId : std::string();
}

std::string TextUnder(QMX::App::GameSession& game, const std::string& name, const std::string& under)
{
    engine::SceneObject* o = apptest::FindActiveUnder(game, name, under);
    auto* text = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<" + name + " not shown>");
}

} // namespace

TEST(SessionTakeoverProgram, AGameOpenedOnAnotherComputerAsksWhichSaveGoesOnAndKeepsThisOne)
{
    apptest::TempDir backendData;
    std::unique_ptr<backend::BackendService> service =
        backend::StartEmbeddedBackend(backend::EmbeddedOptions(backendData.Path()));
    const std::string url = service->BaseUrl();

    // A game played on the first computer until its autosave, a minute after the load, has gone to the cloud.
    apptest::TempDir first;
    apptest::AcceptTerms(first.Path());
    {
        QMX::App::GameSession game({.DataDir = first.Path(), .BackendUrl = url});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        const std::optional<std::string> account = game.Project().Get<QMX::Online::ISaveAccount>().PlayFabId();
        ASSERT_TRUE(account);
        ASSERT_TRUE(apptest::RunUntil(
            game, [&] { return service->Data().CloudSave(*account).has_value(); }, 120));
        game.Quit();
    }
    // The second computer has the same game and the same account: its folder is a copy of the first's.
    apptest::TempDir second;
    for (const auto& file : std::filesystem::directory_iterator(first.Path()))
        if (file.is_regular_file()) std::filesystem::copy_file(file.path(), second.Path() / file.path().filename());

    QMX::App::GameSession game({.DataDir = first.Path(), .BackendUrl = url});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    ASSERT_TRUE(apptest::RunUntil(game, [&] {
        return !apptest::FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
               !apptest::FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas");
    }));
    game.Project().Get<engine::Input>().SetMousePresent(true);
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    const std::optional<std::string> account = game.Project().Get<QMX::Online::ISaveAccount>().PlayFabId();
    ASSERT_TRUE(account);
    const std::optional<backend::CloudSessionRecord> ours = service->Data().CloudSession(*account);
    ASSERT_TRUE(ours) << "the first computer holds the account's session";
    const std::string localGame = GameId(game);
    ASSERT_FALSE(localGame.empty());

    // The second computer starts the game and plays a while, then quits.
    const apptest::ProgramRun run = apptest::RunProgram(
        kProgram, {.args = {"--headless", "--data-dir", second.Path().string(), "--backend", url, "--frames", "900"},
                   .deadline = std::chrono::seconds(120)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::optional<backend::CloudSessionRecord> theirs = service->Data().CloudSession(*account);
    ASSERT_TRUE(theirs);
    ASSERT_NE(theirs->TokenHash, ours->TokenHash) << "the second computer took the session over";

    // The first computer's next upload (its autosave, a minute after the load) is refused; it asks instead.
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "PickButton", "SaveConflictWindow") != nullptr; }, 150))
        << "both saves are shown";
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    using QMX::UI::Translations;
    using QMX::UI::Translator;
    EXPECT_EQ(TextUnder(game, "Question", "SaveConflictWindow"), Translator::Get(Translations::SaveTakenOverQuestion));
    EXPECT_EQ(TextUnder(game, "SaveType", "LocalSave"), Translator::Get(Translations::LocalSaveLabel));
    EXPECT_EQ(TextUnder(game, "SaveType", "CloudSave"), Translator::Get(Translations::CloudSaveLabel));
    EXPECT_EQ(service->Data().CloudSession(*account)->TokenHash, theirs->TokenHash)
        << "nothing is taken back before the player picks";

    ASSERT_TRUE(apptest::TapWhenShown(game, pointer, "PickButton", "LocalSave")) << "this computer's save";
    ASSERT_TRUE(apptest::TapWhenShown(game, pointer, "Confirm", "ConfirmDialog")) << "the pick asks to be confirmed";
    EXPECT_TRUE(apptest::RunUntil(
        game, [&] { return apptest::FindActiveUnder(game, "PickButton", "SaveConflictWindow") == nullptr; }, 10))
        << "the window closes";
    EXPECT_TRUE(apptest::RunUntil(
        game,
        [&] {
            const std::optional<backend::CloudSessionRecord> now = service->Data().CloudSession(*account);
            const std::optional<backend::CloudSaveRecord> save = service->Data().CloudSave(*account);
            return now && now->TokenHash != theirs->TokenHash && save &&
                   save->BlobPath.find(now->DropId) != std::string::npos;
        },
        30))
        << "this computer takes the session back and uploads its save";
    for (int i = 0; i < 60; ++i)
        game.RunFrame();
    EXPECT_EQ(GameId(game), localGame) << "the game goes on with this computer's save";
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
