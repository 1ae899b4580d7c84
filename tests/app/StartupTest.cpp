// The whole start-up of the real composition, headless, against the game's own backend on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/GameInstaller.hpp"
#include "app/game/StartupScenes.hpp"
#include "app/game/StartupScreens.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "backend/Store.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

QMX::App::PrivacyPolicyWindowUI* ShownPrivacyWindow(QMX::App::GameSession& game)
{
    auto* window = game.Scenes().FindObjectOfType<QMX::App::PrivacyPolicyWindowUI>();
    return window && window->IsShown() ? window : nullptr;
}

void AcceptPrivacyBeforeStart(const std::filesystem::path& dataDir)
{
    std::ofstream settings(dataDir / "settings.json");
    settings << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

std::size_t Find(const std::string& text, const std::string& what, std::size_t from = 0)
{
    return text.find(what, from);
}

} // namespace

TEST(Startup, FirstStartAsksForPrivacyLogsInSavesANewGameAndLetsTheLoadingScreenGoThenTheNextStartLoadsIt)
{
    TempDir data;
    std::chrono::steady_clock::time_point quitAt;
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        game.Start();
        bool ready = false;
        auto& bus = game.Project().Get<engine::SignalBus>();
        engine::Subscription onReady =
            bus.Subscribe<QMX::Core::GameReadySignal>([&](const QMX::Core::GameReadySignal&) { ready = true; });

        ASSERT_TRUE(RunUntil(game, [&] { return ShownPrivacyWindow(game) != nullptr; })) << "the prompt shows";
        EXPECT_FALSE(ready) << "nothing loads before the player accepted";
        game.RunFrame(); // laid out
        auto* accept = ShownPrivacyWindow(game)->Object().FindChild("Panel/AcceptButton");
        ASSERT_NE(accept, nullptr);
        // The player's click, through the event system, as in the window (where a mouse is present).
        game.Project().Get<engine::Input>().SetMousePresent(true);
        const engine::Rect r = accept->GetComponent<engine::RectTransform>()->ScreenRect();
        engine::InputInjector(game.Project().Get<engine::Input>()).Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
        ASSERT_TRUE(RunUntil(game, [&] { return ShownPrivacyWindow(game) == nullptr; })) << "the tap accepts";
        EXPECT_EQ(game.Project().Get<engine::ISettingsStore>().GetInt("PrivacyPoliceAcceptance"), 2);

        ASSERT_TRUE(RunUntil(game, [&] { return ready; })) << "GameReadySignal after the login and the new game";
        const auto& account = game.Project().Get<QMX::Online::IAccountPlatform>().AccountInfo();
        ASSERT_TRUE(account.has_value()) << "the login created the account";
        EXPECT_FALSE(account->PlayFabId.empty());
        auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
        EXPECT_TRUE(RunUntil(game, [&] { return !loading.ShouldShowLoadingScreen(); })) << "the loading screen goes";
        const auto& assets = game.Project().Get<engine::AssetStore>();
        EXPECT_EQ(assets.ParsedDefinitions().Count(), assets.List("Definitions", true, ".json").size())
            << "the start-up's preload parsed every definition file, where the game's libraries find them";
        EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
        game.Quit();
        quitAt = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "quorblen.qsave")) << "the new game was saved locally";

    // The offline time skip needs a break of more than a second since the quit save; leave a wide margin, as
    // the second run reads the break off clocks anchored at its own login.
    while (std::chrono::steady_clock::now() - quitAt < std::chrono::milliseconds(3000))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    ProgramOptions second;
    second.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"};
    second.input = "quit\n";
    second.inputWhen = "Time skip of "; // the skip runs a tick after the game is ready
    second.deadline = std::chrono::seconds(60);
    const auto run = RunProgram(kProgram, second);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_EQ(Find(out, "Save data not available"), std::string::npos) << out;
    const std::size_t transforming = Find(out, "Transforming save state into game state.");
    ASSERT_NE(transforming, std::string::npos) << out;
    std::size_t at = transforming;
    // The effect system, the world, transport and the task board restore their own branches in the save order.
    for (const std::string line : {"EffectSystem loading (effect count: ", "Loaded the world branch",
                                   "TransportManager loading (mission count: ", "Loaded the player guidance branch"}) {
        const std::size_t next = Find(out, line, at);
        ASSERT_NE(next, std::string::npos) << line << ": each branch is loaded in its place\n" << out;
        at = next;
    }
    EXPECT_NE(Find(out, "Time skip of "), std::string::npos) << "the offline break is skipped\n" << out;
    EXPECT_EQ(Find(out, "Attempted to finish process"), std::string::npos) << "the start-up trace closes once\n" << out;
    EXPECT_NE(Find(out, "Loading complete @ "), std::string::npos) << out;
}

TEST(Startup, AnUnreachableBackendEndsOnTheCrashScreenWithTheNoInternetCode)
{
    TempDir data;
    AcceptPrivacyBeforeStart(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .BackendUrl = "http://127.0.0.1:1"});
    game.Start();
    QMX::Core::ExceptionHandler* handler = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        handler = QMX::Core::ExceptionHandler::Instance();
        return handler && handler->IsScreenShown();
    })) << "the crash screen shows";
    EXPECT_NE(handler->ScreenText().find("(error 1024)"), std::string::npos) << handler->ScreenText();
    EXPECT_EQ(game.Scenes().GetSceneByName("MainScene"), nullptr) << "there is no offline play";
}

// The main scene is composed from the game's installers; with one step left out, what it bound is missing and the
// start stops there: the log names the missing service or signal and who asked for it, and the crash screen
// quits instead of restarting into the same fault.
TEST(Startup, AMissingBindingOrSignalDeclarationStopsTheStartNamingIt)
{
    struct Case
    {
        std::string LeftOut;
        std::vector<std::string> Named;
    };
    const std::vector<Case> cases = {
        {"CurrencySystemInstaller", {"No binding for type 'QMX::Economy::I", "bound by "}},
        // The task board is the first to ask whether a lesson runs.
        {"TutorialSystemInstaller",
         {"No binding for type 'QMX::Core::ITutorialState'", "bound by PlayerGuidanceInstaller"}},
        {"RegionUnlockProgressSystem", {"No binding for type 'QMX::World::IRegionUnlockProgress'"}},
        // The task board counts the products collected by hand.
        {"PlayerActionsInstaller", {"Signals used but declared by nobody: QMX::Hud::ProductCollectedSignal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LeftOut);
        QMX::Core::ExceptionHandler::ResetForTests();
        TempDir data;
        AcceptPrivacyBeforeStart(data.Path());
        engine::ScopedMemorySink log(engine::LogLevel::Error);
        QMX::App::GameSession game({.DataDir = data.Path()});
        game.Start();
        QMX::App::GameInstaller installer;
        installer.Skip = [step = c.LeftOut](std::string_view name) { return name == step; };
        engine::Container& project = game.Project();
        game.Scenes().RegisterScene("MainScene", [&project, installer](engine::Scene& scene) {
            QMX::App::BuildMainScene(project, scene, installer);
        });
        QMX::Core::ExceptionHandler* handler = nullptr;
        ASSERT_TRUE(RunUntil(game, [&] {
            handler = QMX::Core::ExceptionHandler::Instance();
            return handler && handler->IsScreenShown();
        })) << "the crash screen shows";
        EXPECT_FALSE(handler->DoAttemptToRestart());
        EXPECT_EQ(game.Scenes().GetSceneByName("MainScene"), nullptr);
        std::string stop;
        for (const std::string& line : log->Messages())
            if (line.find("The game cannot start") != std::string::npos) stop = line;
        ASSERT_FALSE(stop.empty()) << "the start-up error is logged";
        for (const std::string& part : c.Named)
            EXPECT_NE(stop.find(part), std::string::npos) << stop;
    }
    QMX::Core::ExceptionHandler::ResetForTests();
}

// The game's own backend knows the emulated game services' key, so the first start signs in with the desktop's
// games account and links the device to it. A second installation with the same device id then logs in to that
// account and opens its own cloud-save session: the first one's next upload finds its session taken over. It does
// not end on the crash screen: the cloud holding no save to choose instead, it tells the player that the game goes
// on here, and writes nothing more to the cloud until the player has read it.
TEST(Startup, ASecondInstallationTakesTheSessionOverAndTheFirstTellsThePlayerAndGoesOn)
{
    TempDir first;
    TempDir second;
    AcceptPrivacyBeforeStart(first.Path());
    QMX::App::GameSession game({.DataDir = first.Path()});
    game.Start();
    bool ready = false;
    engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
        [&](const QMX::Core::GameReadySignal&) { ready = true; });
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    ASSERT_TRUE(RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));
    EXPECT_TRUE(game.Project().Get<QMX::Online::IAccountPlatform>().IsPlatformAccountLinked())
        << "the desktop's games account is the login";
    const std::optional<std::string> account = game.Project().Get<QMX::Online::ISaveAccount>().PlayFabId();
    ASSERT_TRUE(account);
    ASSERT_NE(game.Backend(), nullptr);
    backend::Store& store = game.Backend()->Data();

    std::filesystem::copy_file(first.Path() / "settings.json", second.Path() / "settings.json");
    ProgramOptions other;
    other.args = {"--headless",  "--console",
                  "--log-level", "debug",
                  "--data-dir",  second.Path().string(),
                  "--backend",   game.Project().Get<platform::BackendConnection>().BaseUrl()};
    other.input = "quit\n";
    other.inputWhen = "Game initialized. Ready to finish."; // its session is open by then
    other.deadline = std::chrono::seconds(60);
    const auto run = RunProgram(kProgram, other);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::optional<backend::CloudSessionRecord> theirs = store.CloudSession(*account);
    ASSERT_TRUE(theirs);

    auto& persistence = game.Project().Get<QMX::Persistence::IPersistenceSystem>();
    engine::Task<> save = persistence.Save(QMX::Persistence::CloudSyncMode::SendNow,
                                           QMX::Persistence::SerializationThreadMode::MainThread,
                                           QMX::Persistence::SaveSyncBlockingMode::NonBlocking);
    save.Forget();
    const std::string notice = QMX::UI::Translator::Get(QMX::UI::Translations::SaveTakenOverNotice);
    const auto told = [&] {
        for (engine::Text* text : game.Scenes().FindObjectsOfType<engine::Text>(false))
            if (text->Object().ActiveInHierarchy() && text->GetText() == notice) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(game, told, 20)) << "the player is told why";
    QMX::Core::ExceptionHandler* handler = QMX::Core::ExceptionHandler::Instance();
    EXPECT_FALSE(handler && handler->IsScreenShown()) << "no crash screen";
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    EXPECT_EQ(store.CloudSession(*account)->TokenHash, theirs->TokenHash)
        << "nothing is taken back before the player has read it";
    EXPECT_FALSE(store.CloudSave(*account)) << "nor written over the other installation's";

    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}

// A backend that takes connections into its queue and never answers: the login stays on the wire.
class SilentBackend
{
public:
    SilentBackend()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 64);
        socklen_t length = sizeof(address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentBackend() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Quitting while the start-up call waits for its answer: the calls still on the wire end, and whatever waited
// for them finishes, before the services it uses go.
TEST(Startup, QuittingWhileTheBackendHasNotAnsweredEndsCleanly)
{
    TempDir data;
    AcceptPrivacyBeforeStart(data.Path());
    SilentBackend silent;
    {
        QMX::App::GameSession game({.DataDir = data.Path(), .BackendUrl = silent.Url()});
        game.Start();
        for (int i = 0; i < 30; ++i)
            game.RunFrame();
        game.Quit();
    }
    SUCCEED() << "the session was torn down with its calls in flight";
}
