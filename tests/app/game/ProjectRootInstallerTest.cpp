/*
 * Runs the whole project installation in a real dependency container, with a hand-driven clock,
 * in-memory settings and silent audio beneath it. EngineServices binds the engine's objects,
 * Environment describes the run, and the installer then adds the project's own bindings before the
 * container is initialised. The order matters: engine services first, InstallBindings next,
 * Initialize after that, and Dispose on the child before the parent. The tests hold the installer
 * to its sequence of steps, to its need for the premium catalog and to its refusal of a foreign
 * platform.
 */
#include "app/game/ProjectRootInstaller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game/ApplicationEvents.hpp"
#include "app/game/GameInstaller.hpp"
#include "app/game/StartupScenes.hpp"
#include "core/settings/AudioSettings.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "support/TestFolder.hpp"

namespace {

using QMX::App::GameInstaller;
using QMX::App::ProjectEnvironment;
using QMX::App::ProjectRootInstaller;

/// The engine's services a program binds before the project installer runs.
struct EngineServices
{
    // Initialisation follows declaration: the scheduler takes both clocks, the loop takes the
    // frame clock and the audio settings take the settings store, so each of these has to stand
    // below what it is built from.
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MemorySettingsStore settings;
    // A test may assign another store here, but only before BindInto, which already reads the
    // texts from it.
    engine::AssetStore assets{engine::AssetStore::FindDefaultRoot()};
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SceneManager scenes;
    engine::FrameLoop loop{frames};
    engine::ConsoleRegistry console;
    engine::Localization texts;
    engine::Input input;
    engine::TweenManager tweens;                      // the presentation's, which the HUD's toasts animate with
    engine::AudioEngine audio{false};                 // silent, as the program is without a sound device
    QMX::Core::AudioSettings audioSettings{settings}; // the foundation's, as the program binds them
    QMX::App::ApplicationEvents events;

    void BindInto(engine::Container& c)
    {
        texts.LoadFromAssets(assets); // as the program does before its installers run
        // One object is bound under its class and its interface, so both requests reach the same
        // frame count. The manual clock likewise serves as device clock and monotonic clock, and
        // advancing it moves both.
        c.BindInstance<engine::FrameClock>(frames);
        c.BindInstance<engine::IFrameClock>(frames);
        c.BindInstance<engine::IDeviceClock>(clock);
        c.BindInstance<engine::IMonotonicClock>(clock);
        c.BindInstance<engine::MainThreadScheduler>(scheduler);
        c.BindInstance<engine::ISettingsStore>(settings);
        c.BindInstance<engine::AssetStore>(assets);
        c.BindInstance<engine::SceneManager>(scenes);
        c.BindInstance<engine::FrameLoop>(loop);
        c.BindInstance<engine::ConsoleRegistry>(console);
        c.BindInstance<engine::Localization>(texts);
        c.BindInstance<engine::Input>(input);
        c.BindInstance<engine::TweenManager>(tweens);
        c.BindInstance<engine::AudioEngine>(audio);
        // Bound under the interface alone, unlike most of the services above.
        c.BindInstance<QMX::Core::IAudioSettings>(audioSettings);
        c.BindInstance<QMX::App::ApplicationEvents>(events);
    }
};

// Finds the first name that contains the part, so a qualified type name matches its short form;
// for {"A", "BC"} and "C" the result is 1. Without a match it is -1, which makes a check for
// "greater than 0" mean present and not first.
std::ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& part)
{
    const auto it = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return n.find(part) != std::string::npos; });
    return it == names.end() ? -1 : it - names.begin();
}

// With no step list, OnStep stays unset. A given list is held by pointer, so it has to outlive
// every call the installer makes to the callback.
ProjectEnvironment Environment(const std::filesystem::path& dataDir, std::vector<std::string>* steps = nullptr)
{
    ProjectEnvironment env;
    env.DataDir = dataDir;
    env.BackendUrl = "http://127.0.0.1:1"; // nothing listens: the start-up call fails quietly
    env.PlatformName = "Linux";
    env.CommandLine = {"quorblen"};
    // Quitting does nothing here, so a request for it cannot end the test process.
    env.RequestQuit = [] {};
    // The name arrives as a view and is copied into a string of its own, so the list stays valid
    // after the callback returns.
    if (steps) env.OnStep = [steps](std::string_view s) { steps->emplace_back(s); };
    return env;
}

} // namespace

TEST(ProjectRootInstaller, BindsInTheFixedOrderAndTicksTheClockFirstAndTheLoadingScreenLast)
{
    // The complete sequence, compared as a whole at the end: a step added, dropped or swapped in
    // the installer fails the test until this list follows.
    const std::vector<std::string> expected = {"InitLogger",
                                               "ServerStartupCall",
                                               "CrashReportLoadingTrace",
                                               "InitUpdateChecker",
                                               "LoadingScreenSystem",
                                               "PreLoadDefinitions",
                                               "NotificationInstaller",
                                               "SignalBusInstaller",
                                               "TimeSystemInstaller",
                                               "InstallPlatform",
                                               "PerformanceWatcher",
                                               "GameLoader",
                                               "GameConfig",
                                               "OnLocaleChangedSignal",
                                               "LocaleConfig",
                                               "PremiumCatalogDefinition",
                                               "CameraConfig",
                                               "BackendClients",
                                               "PlayfabDataUpdatedSignal",
                                               "InstallAttributer",
                                               "SqlitePersistenceSystem",
                                               "SaveSignal",
                                               "OnlineStateUpdatedSignal",
                                               "SaveServiceV3Client",
                                               "FileCacheProvider",
                                               "Atlas",
                                               "SaveDeconflicter",
                                               "GameReadySignal",
                                               "PerformanceWatcherInjection"};
    // The folder, the engine's objects and the step list stand outside the inner scope, so they
    // are still alive when the container that uses them is disposed and destroyed.
    qmxtest::TestFolder folder;
    EngineServices engine;
    std::vector<std::string> steps;
    {
        engine::Container project;
        engine.BindInto(project);
        // The installer is a temporary and is gone before Initialize runs, so nothing initialised
        // later may refer back to it.
        ProjectRootInstaller(Environment(folder.Path(), &steps)).InstallBindings(project);
        project.Initialize();

        const std::vector<std::string> ticks = project.TickOrderNames();
        // Stops here on an empty list, for which front and back would be undefined.
        ASSERT_FALSE(ticks.empty());
        EXPECT_NE(ticks.front().find("TimeSystem"), std::string::npos) << ticks.front();
        EXPECT_NE(ticks.back().find("LoadingScreenSystem"), std::string::npos) << ticks.back();
        // Strictly above 0 covers two things at once: the service is ticked at all, and it is not
        // ahead of the clock at position 0.
        EXPECT_GT(IndexOf(ticks, "SqlitePersistenceSystem"), 0);
        EXPECT_GT(IndexOf(ticks, "AccountSessionCheck"), 0);

        // The language is settled before the units default, and both before every other service.
        const std::vector<std::string>& inits = project.InitOrderNames();
        // Two entries are read by index, and a third must exist for "before every other service"
        // to mean anything.
        ASSERT_GE(inits.size(), 3u);
        EXPECT_NE(inits[0].find("LocaleConfig"), std::string::npos) << inits[0];
        EXPECT_NE(inits[1].find("GameUnitsConfig"), std::string::npos) << inits[1];

        // The main scene's context is a child resolving the project's services.
        auto scene = project.CreateChild();
        std::vector<std::string> features;
        GameInstaller installer;
        // The callback is set before the services are installed, as steps reported earlier would
        // be lost.
        installer.OnStep = [&](std::string_view s) { features.emplace_back(s); };
        QMX::App::InstallMainSceneServices(*scene, installer);
        scene->Initialize();
        // The count is asserted first because the checks below read fixed positions up to 25. A
        // new feature step changes the count and may shift those positions, so they are updated
        // together.
        ASSERT_EQ(features.size(), 30u);
        EXPECT_EQ(features.front(), "PersistenceInstaller");
        EXPECT_EQ(features[3], "IdentifiableSystem");
        EXPECT_EQ(features[25], "PremiumShopInstaller");
        EXPECT_EQ(features.back(), "PlayerActionsInstaller");
        EXPECT_TRUE(scene->IsBound<QMX::MapObjects::WorkUnitFactory>()); // the map-object components' step
        // The child goes first, while the project services it resolves still exist.
        scene->Dispose();
        project.Dispose();
    }
    EXPECT_EQ(steps, expected);
}

// The project holds the run's copy of the premium catalog, validated when the project is composed; without the
// catalog file the start stops with an error that names it.
TEST(ProjectRootInstaller, BindsTheValidatedPremiumCatalogAndStopsWithoutIt)
{
    // The two runs keep their data in separate subfolders, so the second starts without anything
    // the first has saved.
    qmxtest::TestFolder folder;
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "data2");
    {
        EngineServices engine;
        engine::Container project;
        engine.BindInto(project);
        ProjectRootInstaller(Environment(folder / "data")).InstallBindings(project);
        project.Initialize();
        // The reference is used only before Dispose, while the container still holds the catalog.
        // The lookups return null for an unknown id, so one known package and one known drop stash
        // show that the content was really read.
        const auto& catalog = project.Get<QMX::Premium::PremiumCatalogDefinition>();
        EXPECT_FALSE(catalog.Categories.empty());
        EXPECT_NE(catalog.FindPackage("qmx_diamonds_80"), nullptr);
        EXPECT_NE(catalog.FindDropStash("premium.surprise_box"), nullptr);
        project.Dispose();
    }

    // The same assets, linked rather than copied, less the catalog.
    const std::filesystem::path assets = folder / "assets";
    // Hard links make a second name for each file without copying its content. Removing the
    // catalog below therefore drops only the name in this folder and leaves the real asset in
    // place, whereas writing into a linked file would change the original too. Links also need
    // both folders on one file system.
    std::filesystem::copy(engine::AssetStore::FindDefaultRoot(), assets,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    std::filesystem::remove(assets / "Definitions/Premium/PremiumCatalog.json");
    EngineServices engine;
    // Swapped in before BindInto, so the texts and all later reads come from the reduced folder.
    engine.assets = engine::AssetStore(assets);
    engine::Container project;
    engine.BindInto(project);
    // Both calls stand inside the block, so the error may come from either composing or
    // initialising the project.
    try {
        ProjectRootInstaller(Environment(folder / "data2")).InstallBindings(project);
        project.Initialize();
        FAIL() << "the start must stop";
    } catch (const std::exception& e) {
        // Only the path has to occur in the message; its other wording is free to change.
        EXPECT_NE(std::string(e.what()).find("Definitions/Premium/PremiumCatalog.json"), std::string::npos) << e.what();
    }
}

TEST(ProjectRootInstaller, AnyOtherPlatformIsUnsupported)
{
    qmxtest::TestFolder folder;
    EngineServices engine;
    engine::Container project;
    engine.BindInto(project);
    ProjectEnvironment env = Environment(folder.Path());
    // The platform name is the single difference from the environment the other tests install
    // with, so the refusal can only be due to it.
    env.PlatformName = "Android";
    try {
        ProjectRootInstaller(std::move(env)).InstallBindings(project);
        FAIL() << "the installation must stop";
    } catch (const std::runtime_error& e) {
        // The full message is compared, so the rejected name has to appear in it. An exception
        // outside std::runtime_error is not caught here and fails the test.
        EXPECT_STREQ(e.what(), "Unsupported platform: Android");
    }
}
