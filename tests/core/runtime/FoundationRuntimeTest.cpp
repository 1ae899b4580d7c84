/*
 * Starts the foundation runtime in a container, as a game would, and drives it frame by frame on
 * hand-moved clocks. Services are bound and signals declared first, then the runtime is installed,
 * the container initialized and the bootstrap scene built. From there the tests watch the console
 * commands, the loading screen, the first benchmark and the crash report file. Teardown runs the
 * other way, with scenes unloaded before the container is disposed.
 */
#include "core/runtime/FoundationRuntime.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/TestFolder.hpp"
#include "core/shared/SharedSignals.hpp"

namespace {

// Holds what the runtime needs as plain members. Declaration order matters: the scheduler is built
// from the two clocks and the runtime from the container and the scenes, so those come first and
// are destroyed last.
struct Run : ::testing::Test
{
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{frames, monotonic};
    engine::SignalBus bus;
    // Starts empty for each test, so the runtime sees a first start with no video settings stored.
    engine::MemorySettingsStore store;
    engine::ConsoleRegistry console;
    engine::Localization texts;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    engine::Container project;
    QMX::Core::FoundationRuntime runtime{project, scenes, {.Texts = &texts}};

    void SetUp() override
    {
        // The handler keeps state for the whole process, so it is reset both here and in the
        // teardown to keep tests from affecting each other.
        QMX::Core::ExceptionHandler::ResetForTests();
        engine::Screen::SetSize(640, 360);
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        project.BindInstance<engine::IFrameClock>(frames);
        project.BindInstance<engine::IMonotonicClock>(monotonic);
        project.BindInstance(bus);
        project.BindInstance<engine::ISettingsStore>(store);
        project.BindInstance(console);
        // The save store's signals, which the clock hears: the game declares them before the foundation.
        bus.Declare<QMX::Persistence::SaveSignal>();
        bus.Declare<QMX::Persistence::LoadSignal>();
        bus.Declare<QMX::Core::GameReadySignal>();
        // Install comes after the bindings and declarations above, and the bootstrap scene is
        // built only once the container is initialized.
        runtime.Install();
        project.Initialize();
        runtime.BuildBootstrapScene();
    }
    void TearDown() override
    {
        // The scenes go first, while the services in the container that their components may use
        // still exist.
        scenes.UnloadAll();
        project.Dispose();
        QMX::Core::ExceptionHandler::ResetForTests();
    }
    // Plays one frame in a fixed order: both clocks move first so everything after them sees the
    // new time, then the container, the scenes, the scheduler and the UI run, and the end of the
    // frame comes last.
    void Frame()
    {
        frames.Advance(1.0 / 60);
        // A sixtieth of a second is about 16.7 ms, given here as 17 whole milliseconds.
        monotonic.Advance(std::chrono::milliseconds(17));
        project.Tick();
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
        ui.Update(1.0f / 60);
        scenes.EndOfFrame();
    }
};

TEST_F(Run, EveryRuntimeCommandIsRegistered)
{
    Frame(); // the crash handler registers its commands when it starts
    for (const char* name : {"loading", "finish_loading", "postprocess", "shadows", "benchmark", "quality", "fps",
                             "dpi", "renderscale", "error", "errort", "freeze", "freezet", "pause", "unpause"})
        EXPECT_TRUE(console.Has(name)) << name;
}

TEST(FoundationRuntime, ShippedBuildTracesTheStartUpIntoTheDataFolder)
{
    // Supplies commit data through a process-wide reader. It is replaced by an empty one near the
    // end, so later tests don't see this commit.
    QMX::Core::BuildInfo::SetResourceReader([] { return std::string(R"({"CommitCount": 3, "CommitHash": "abc"})"); });
    qmxtest::TestFolder data;
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{frames, monotonic};
    engine::SignalBus bus;
    engine::MemorySettingsStore store;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    {
        // The container and the runtime live in this inner block, so both are destroyed before the
        // report file is read below.
        engine::Container project;
        project.BindInstance<engine::IFrameClock>(frames);
        project.BindInstance<engine::IMonotonicClock>(monotonic);
        project.BindInstance(bus);
        project.BindInstance<engine::ISettingsStore>(store);
        QMX::Core::FoundationRuntime runtime(project, scenes, {.CrashReportFolder = data.Path()});
        // The save store's signals, which the clock hears: the game declares them before the foundation.
        bus.Declare<QMX::Persistence::SaveSignal>();
        bus.Declare<QMX::Persistence::LoadSignal>();
        bus.Declare<QMX::Core::GameReadySignal>();
        runtime.Install();
        project.Initialize();
        runtime.BuildBootstrapScene();
        runtime.Loading().OnGameInitialized();
        bool gone = false;
        auto sub = runtime.Loading().Disappeared.Subscribe([&] { gone = true; });
        // The limit of 600 frames is about ten simulated seconds, so a loading screen that never
        // leaves fails the test instead of hanging it.
        for (int i = 0; i < 600 && !gone; ++i) {
            frames.Advance(1.0 / 60);
            monotonic.Advance(std::chrono::milliseconds(17));
            project.Tick();
            scenes.Update();
            scenes.LateUpdate();
            scheduler.Pump();
            scenes.EndOfFrame();
        }
        ASSERT_TRUE(gone);
        QMX::Core::CrashReportProfiler::FinishLoading(); // as the main scene's loader does
        engine::Log::Error("Something went wrong with {DeviceId}", std::string("dev-123"));
        scenes.UnloadAll();
        project.Dispose();
    }
    QMX::Core::BuildInfo::SetResourceReader({});
    std::ifstream in(data.Path() / "crash-reports.jsonl");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"("op":"loading.root")"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("op":"finishing")"), std::string::npos) << all;
    // The template's DeviceId argument must be masked in the report, so the message ends in ***
    // and the raw value appears nowhere in the file.
    EXPECT_NE(all.find("Something went wrong with ***"), std::string::npos) << all;
    EXPECT_EQ(all.find("dev-123"), std::string::npos) << "nothing that logs a player in";
}

TEST_F(Run, LoadingScreenShowsFromTheFirstFrameAndTheClockTicks)
{
    Frame();
    EXPECT_TRUE(runtime.Loading().ShouldShowLoadingScreen());
    EXPECT_GT(project.Get<QMX::Core::ITimeSystem>().RealTime(), 0.0);
    // The loading screen leaves only after it is told that the game is initialized, and even then
    // it may take several frames.
    runtime.Loading().OnGameInitialized();
    int frames = 0;
    bool disappeared = false;
    auto sub = runtime.Loading().Disappeared.Subscribe([&] { disappeared = true; });
    // Gives up after 600 frames, about ten seconds on the frame clock. The local counter hides the
    // fixture's clock of the same name, which Frame still uses.
    while (!disappeared && frames++ < 600)
        Frame();
    EXPECT_TRUE(disappeared);
    // A first start: the benchmark takes over behind its cover and stores its choice.
    for (int i = 0; i < 60 * 8; ++i)
        Frame();
    // By now another 480 frames, or eight seconds, have passed, enough for the benchmark to finish
    // and mark its choice as stored.
    EXPECT_TRUE(runtime.Video().WereVideoSettingsAutoSet());
}

} // namespace
