// The whole start-up of the real composition, headless, against the game's own backend on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRunner.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/startup/StartupScreens.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/controls/Button.hpp"
#include "online/account/IAccountPlatform.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

/// Steps frames until the condition holds; false when it did not within a generous bound of real time (the
/// session runs on the real clocks).
bool RunUntil(QMX::App::GameSession& game, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        game.RunFrame();
    }
    return condition();
}

QMX::Core::PrivacyPolicyWindowUI* ShownPrivacyWindow(QMX::App::GameSession& game)
{
    auto* window = game.Scenes().FindObjectOfType<QMX::Core::PrivacyPolicyWindowUI>();
    return window && window->IsShown() ? window : nullptr;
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
        auto* accept = ShownPrivacyWindow(game)->Object().GetComponentInChildren<engine::Button>();
        ASSERT_NE(accept, nullptr);
        accept->Press();
        EXPECT_EQ(game.Project().Get<engine::ISettingsStore>().GetInt("PrivacyPoliceAcceptance"), 2);

        ASSERT_TRUE(RunUntil(game, [&] { return ready; })) << "GameReadySignal after the login and the new game";
        const auto& account = game.Project().Get<QMX::Online::IAccountPlatform>().AccountInfo();
        ASSERT_TRUE(account.has_value()) << "the login created the account";
        EXPECT_FALSE(account->PlayFabId.empty());
        auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
        EXPECT_TRUE(RunUntil(game, [&] { return !loading.ShouldShowLoadingScreen(); })) << "the loading screen goes";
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
    second.args = {"--headless", "--frames", "240", "--data-dir", data.Path().string(), "--log-level", "debug"};
    second.deadline = std::chrono::seconds(60);
    const auto run = RunProgram(kProgram, second);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_EQ(Find(out, "Save data not available"), std::string::npos) << out;
    const std::size_t transforming = Find(out, "Transforming save state into game state.");
    ASSERT_NE(transforming, std::string::npos) << out;
    std::size_t at = transforming;
    // The effect system restores its own branch; the others are still kept for their systems to come.
    for (const std::string line :
         {"Loaded the statistics branch", "EffectSystem loading (effect count: ", "Loaded the world branch",
          "Loaded the global vehicles branch", "Loaded the transport branch", "Loaded the player guidance branch"}) {
        const std::size_t next = Find(out, line, at);
        ASSERT_NE(next, std::string::npos) << line << ": each branch is loaded in its place\n" << out;
        at = next;
    }
    EXPECT_NE(Find(out, "Time skip of "), std::string::npos) << "the offline break is skipped\n" << out;
    EXPECT_NE(Find(out, "Loading complete @ "), std::string::npos) << out;
}

TEST(Startup, AnUnreachableBackendEndsOnTheCrashScreenWithTheNoInternetCode)
{
    TempDir data;
    {
        std::ofstream settings(data.Path() / "settings.json");
        settings << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    }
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
