// The developer tools (the console with every command the game's systems register, the debug panel, the test
// scenes) are in the debug build and the tests, and not in the build players run (`./play`, the release preset):
// there the backquote opens nothing, no command is registered anywhere, and their flags are refused saying why.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/CommandLine.hpp"
#include "app/quorblen/Presentation.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "devtools/scenarios/ScenarioSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/TestFolder.hpp"
#include "world/strategic/IWorld.hpp"

namespace {

// A file that cannot be opened gives an empty string and no error. For the presets the JSON parse
// then throws, and for the play script both searches fail and print the empty text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DeveloperTools, ThePlayersBuildIsMadeWithoutThemAndEveryOtherWithThem)
{
    const std::filesystem::path source = QMX_SOURCE_DIR;
    const nlohmann::json presets = nlohmann::json::parse(ReadFile(source / "CMakePresets.json"));
    // Each configure preset's own value, or the one it inherits.
    std::function<std::string(const std::string&)> devTools = [&](const std::string& name) -> std::string {
        // The walk is recursive, which is why the lambda is held in a named std::function. A
        // preset that sets QMX_DEVTOOLS itself answers at once; one that does not is answered by
        // the preset it inherits from, however many steps up.
        for (const auto& preset : presets["configurePresets"]) {
            if (preset["name"] != name) continue;
            if (preset.contains("cacheVariables") && preset["cacheVariables"].contains("QMX_DEVTOOLS"))
                return preset["cacheVariables"]["QMX_DEVTOOLS"];
            // The parent has to be a single name: get<std::string>() throws on the list form CMake
            // also accepts. A preset with neither a value nor a parent gives "".
            return preset.contains("inherits") ? devTools(preset["inherits"].get<std::string>()) : "";
        }
        // An unknown preset name ends here, and "" equals neither "ON" nor "OFF", so a renamed
        // preset fails the expectations below instead of passing unnoticed.
        return "";
    };
    EXPECT_EQ(devTools("release"), "OFF");
    for (const char* preset : {"debug", "asan", "tsan"})
        EXPECT_EQ(devTools(preset), "ON") << preset;
    // The script is searched as text and never run. Both lines are needed: one builds the release
    // preset, the other starts the binary from that preset's folder, so what is played is what was
    // just built.
    const std::string play = ReadFile(source / "play");
    EXPECT_NE(play.find("cmake --build --preset release --target quorblen"), std::string::npos) << play;
    EXPECT_NE(play.find("exec build/release/bin/quorblen"), std::string::npos) << play;
    EXPECT_TRUE(QMX::App::DevToolsBuilt()) << "the tests run with the developer tools";
}

TEST(DeveloperTools, WithoutThemTheirFlagsAreRefusedSayingWhy)
{
    // The lists cover a tool flag alone, one after an option that is allowed, and one that takes a
    // value. Each is parsed twice, the second argument saying whether the tools are there, so both
    // answers are checked in one build.
    for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--console"},
                                                      {"--headless", "--debug-panel"},
                                                      {"--test-scene", "GameSandbox"}}) {
        const auto with = QMX::App::ParseCommandLine(args, true);
        EXPECT_TRUE(with.Ok()) << with.Error;
        const auto without = QMX::App::ParseCommandLine(args, false);
        EXPECT_FALSE(without.Ok()) << args.back();
        // The flag the error must name: after "--headless" it is the last argument, otherwise the
        // first. For "--test-scene GameSandbox" it is "--test-scene" and not the scene's name.
        const std::string flag(args.front() == "--headless" ? args.back() : args.front());
        EXPECT_NE(without.Error.find("Option '" + flag +
                                     "' is a developer tool, and this build of the game has none (no console, "
                                     "debug panel or test scenes)."),
                  std::string::npos)
            << without.Error;
    }
    for (const char* flag : {"--console", "--debug-panel", "--test-scene"}) {
        EXPECT_NE(QMX::App::HelpText(true).find(flag), std::string::npos) << flag;
        EXPECT_EQ(QMX::App::HelpText(false).find(flag), std::string::npos) << flag << " is not offered";
    }
    // An ordinary option is still listed, so the missing flags above are not just the result of an
    // empty help text.
    EXPECT_NE(QMX::App::HelpText(false).find("--headless"), std::string::npos);

    // These options go straight to the session without the command line's parser, so the session's
    // own constructor has to refuse them too.
    qmxtest::TestFolder data{"no-devtools-panel"};
    for (const QMX::App::GameSessionOptions& asked :
         {QMX::App::GameSessionOptions{.DataDir = data.Path(), .DebugPanel = true, .DevTools = false},
          QMX::App::GameSessionOptions{.DataDir = data.Path(), .TestScene = "GameSandbox", .DevTools = false}}) {
        try {
            QMX::App::GameSession game(asked);
            ADD_FAILURE() << "a developer tool was composed without the developer tools";
        } catch (const std::invalid_argument& e) {
            // Only std::invalid_argument is caught here; an exception of another type would leave
            // the test body and fail the test.
            EXPECT_NE(std::string(e.what()).find("is a developer tool, and this build of the game has none"),
                      std::string::npos)
                << e.what();
        }
    }
}

// A developer at the game's window types the coins pack into the console: with the tools it is given, without
// them the backquote opens nothing, the line reaches no command, and the game plays on.
TEST(DeveloperTools, WithoutThemTheBackquoteOpensNoConsoleAndACheatGivesNothing)
{
    apptest::KeepLessons lessons; // skipping them is a console command
    // The pass with the tools comes first and shows that the typed line really brings coins;
    // without it, a count of 0 in the second pass would prove little.
    for (const bool devTools : {true, false}) {
        SCOPED_TRACE(devTools ? "with the developer tools" : "without them");
        qmxtest::TestFolder data{"devtools-window"};
        apptest::AcceptTerms(data.Path());
        QMX::App::GameSession game({.DataDir = data.Path(), .Window = true, .DevTools = devTools});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        auto& presentation = game.Project().Get<QMX::App::Presentation>();
        EXPECT_EQ(presentation.HasConsole(), devTools);
        EXPECT_EQ(game.Project().IsBound<engine::ConsoleRegistry>(), devTools)
            << "no console for any system to register a command on";
        EXPECT_EQ(game.Scenes().FindObjectOfType<QMX::DevTools::ScenarioSystem>() != nullptr, devTools)
            << "the scenario loader, a development object, outlives the start only where the tools are";

        engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
        // Counts rises of Money alone, so spending and changes of other currencies leave it at 0.
        // It is declared before the subscription whose handler writes to it, and so outlives it.
        int deposits = 0;
        engine::Subscription onMoney = scene.Get<QMX::Economy::ICurrencyInformation>().OnCurrencyChanged().Subscribe(
            [&](const QMX::Economy::ICurrencyInformation&, const QMX::Economy::CurrencyChangedSignal& s) {
                if (s.Type == QMX::Core::CurrencyType::Money && s.ValueChange > 0) ++deposits;
            });
        apptest::WindowPlayer player(game);
        // Entering a region is itself done by console commands, so the pass without the tools
        // stays where the game started.
        if (devTools) {
            // A pack's coins go to the region being played: the developer skips the lessons and enters one first.
            player.TypeInConsole("tutskip");
            player.TypeInConsole("region 1591");
            ASSERT_TRUE(
                player.RunUntil([&] { return scene.Get<QMX::World::IWorld>().CurrentRegion() != nullptr; }, 20));
        }
        player.TypeInConsole("premium_apply_package 1767225600.currencies.coins.s");
        if (devTools) {
            // The console is asked for only in this pass, where HasConsole() was expected to be
            // true.
            const auto& output = presentation.Console().Output();
            EXPECT_NE(std::find(output.begin(), output.end(), "> premium_apply_package 1767225600.currencies.coins.s"),
                      output.end())
                << "the console echoes the line";
            EXPECT_TRUE(player.RunUntil([&] { return deposits > 0; }, 20)) << "the pack's coins came";
        } else {
            // Nothing happening cannot be waited for with a condition, so a fixed 120 frames give
            // a late deposit the time to show.
            player.Frames(120);
            EXPECT_EQ(deposits, 0) << "nothing was given";
        }
        EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    }
}
