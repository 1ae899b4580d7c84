/*
 * Builds the tutorial through its installer, as a scene's container would, and plays it from a
 * definition file on disk. The order is fixed: the signals for loading, saving and game ready are
 * declared, the services are bound, Install runs, the presentation services are bound after it,
 * and then the container is initialised. From there the tests fire signals on the bus and read the
 * outcome from the kit's fakes. Some tests leave out a binding or the files, to show when the gap
 * is noticed and what is said about it.
 */
#include "guidance/tutorial/TutorialSystemInstaller.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/Scene.hpp"
#include "guidance/tutorial/TutorialTestKit.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Guidance;
using namespace QMX::Guidance::Testing;

// The smallest definition that still touches each stage: text from a table, a trigger, one script
// and one unlock. The id has to be the one the engine starts by itself at game ready, otherwise
// the scene test would find no tutorial running.
constexpr const char* CameraBasics = R"({
  "kind": "TutorialDefinition", "tutorialId": "CameraBasicsTutorial",
  "parts": [
    {"name": "CameraBasicsPart1", "dialogString": {"table": "TutorialDialogs", "entry": "CameraBasicsPart1"},
     "character": "🧑", "trigger": "CameraZoom", "scriptsToRun": ["GoToMapView"],
     "unlockOnEntrance": ["CameraZoom"]}
  ]
})";

/// The game scene's container as far as the tutorial reaches, on the kit's fakes (the kit's own bus and engine
/// stay unused).
struct Composition
{
    TutorialKit kit;
    engine::SignalBus bus;
    // Declared above the asset store that reads from it, so the folder is removed only after the
    // store is gone.
    qmxtest::TestFolder files{"tutorial-installer"};
    engine::Localization texts;
    std::unique_ptr<engine::AssetStore> assets;
    engine::Container container;

    explicit Composition(bool withProgress = true)
    {
        // These three signals belong to other systems and are not declared by the installer, so
        // they have to be on the bus before the tutorial is set up.
        bus.Declare<QMX::Persistence::LoadSignal>();
        bus.Declare<QMX::Persistence::SaveSignal>();
        bus.Declare<QMX::Core::GameReadySignal>();
        files.Write("Definitions/Tutorials/CameraBasics.json", CameraBasics);
        texts.AddEntry("en", "TutorialDialogs", "CameraBasicsPart1", "Drag the map.");
        // Created only after the definition has been written to the folder, so the file is there
        // whenever the store looks for it.
        assets = std::make_unique<engine::AssetStore>(files.Path());
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::AssetStore>(*assets);
        container.BindInstance<engine::Localization>(texts);
        // The progress system is the one service a test can leave out, to see what initialisation
        // does without it.
        if (withProgress) container.BindInstance<QMX::Economy::IProgressSystem>(kit.Progress);
        container.BindInstance<QMX::Persistence::IPersistenceSystem>(kit.Persistence);
        container.BindInstance<QMX::Core::ITimeSystem>(kit.Clock);
        container.BindInstance<QMX::Online::IAnalyticsQueue>(kit.Analytics);
        container.BindInstance<engine::ConsoleRegistry>(kit.Console);
        TutorialSystemInstaller::Install(container);
    }
    /// What the overlay's and the scripts' installers bind after the tutorial's.
    void BindPresentation()
    {
        // These bindings come after Install on purpose: the installer must not need them while it
        // runs, only once a part is shown.
        container.BindInstance<ITutorialOverlayFactory>(kit.Overlays);
        container.BindInstance<IUnmaskElements>(kit.UnmaskElements);
        container.BindInstance<ISelectableDisabler>(kit.Selectables);
        container.BindInstance<IObjectPointerSystem>(kit.Pointers);
        container.BindInstance<ITutorialScriptFactory>(kit.Scripts);
    }
};

TEST(TutorialSystemInstaller, DeclaresTheSignalsAndBindsOneEngineAsTheTutorialStateAndTheDialogControl)
{
    Composition c;
    c.BindPresentation();
    for (bool declared : {c.bus.IsDeclared<QMX::Core::StartTutorialSignal>(),
                          c.bus.IsDeclared<QMX::Core::FireTutorialTriggerSignal>(),
                          c.bus.IsDeclared<QMX::Core::FireTutorialBackTriggerSignal>(),
                          c.bus.IsDeclared<QMX::Core::PointableObjectSpawnedSignal>(),
                          c.bus.IsDeclared<QMX::Core::TutorialUnmaskElementSpawnedSignal>()})
        EXPECT_TRUE(declared);
    // The container is initialised with all bindings in place. The engine and its console command
    // are expected to exist after this point.
    c.container.Initialize();
    auto& system = c.container.Get<TutorialSystem>();
    // Each interface pointer is compared with the engine cast to that same interface. With several
    // base classes the raw addresses may differ, so the cast is needed for a fair comparison. Two
    // separate engines would split the state: the dialog calls would reach one that runs no part.
    EXPECT_EQ(&c.container.Get<QMX::Core::ITutorialState>(), static_cast<QMX::Core::ITutorialState*>(&system));
    EXPECT_EQ(&c.container.Get<ITutorialDialogControl>(), static_cast<ITutorialDialogControl*>(&system));
    EXPECT_TRUE(c.kit.Console.Has("tutskip"));
}

TEST(TutorialSystemInstaller, TheGameScenePlaysTheFirstTutorialFromItsFileAndItsObjectDrivesTheScripts)
{
    Composition c;
    c.BindPresentation();
    c.container.Initialize();
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("MainScene");
    // The engine is not updated by the bus or the container. This object in the scene passes the
    // frame on, and without it the scripts would start but never be updated.
    TutorialSystemInstaller::BuildSceneObject(scene, c.container);

    // No tutorial is requested here. Game ready alone makes the engine pick the first one, which
    // must then come from the JSON file.
    c.bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(c.container.Get<QMX::Core::ITutorialState>().CurrentTutorial(), "CameraBasicsTutorial");
    EXPECT_TRUE(c.kit.Progress.Held.contains({QMX::Core::ProgressUnlockType::CameraZoom, 0}));
    // Drops the lines written while the part started, so only those of the one frame below remain.
    c.kit.Lines.clear();
    scenes.Update();
    scenes.LateUpdate();
    EXPECT_EQ(c.kit.Lines, (Journal{"GoToMapView#1.Update", "GoToMapView#1.LateUpdate"}));
}

TEST(TutorialSystemInstaller, AServiceMissingAtStartOrAtTheFirstPartStopsLoudlyNamingIt)
{
    {
        // Here the gap is found by Initialize itself, before any signal is fired. The message has
        // to name the interface, since a bare failure would not tell which binding is absent.
        Composition c(/*withProgress=*/false);
        c.BindPresentation();
        try {
            c.container.Initialize();
            ADD_FAILURE() << "the engine needs the progress system";
        } catch (const std::exception& ex) {
            EXPECT_NE(std::string(ex.what()).find("IProgressSystem"), std::string::npos) << ex.what();
        }
    }
    {
        Composition c;
        // Initialising without the presentation services must pass, as it stands outside the try
        // block. They are first needed when a part is to be displayed, and the exception then
        // comes out through the call to Fire.
        c.container.Initialize();
        try {
            c.bus.Fire(QMX::Core::StartTutorialSignal{"CameraBasicsTutorial"});
            ADD_FAILURE() << "the first part needs the overlay";
        } catch (const std::exception& ex) {
            EXPECT_NE(std::string(ex.what()).find("ITutorialOverlayFactory"), std::string::npos) << ex.what();
        }
    }
}

TEST(TutorialSystemInstaller, WithoutTutorialFilesTheGameStillStartsAndLogsTheMissingFirstTutorial)
{
    Composition c;
    // Only the definitions are deleted. The folder itself stays, so the second store has a valid
    // root with nothing to find in it.
    std::filesystem::remove_all(c.files / "Definitions");
    // A second container and bus are set up, separate from those of the composition, which are
    // never initialised here. Neither the console nor the presentation services are bound, so
    // initialising must also work without them.
    engine::Container container;
    engine::SignalBus bus;
    bus.Declare<QMX::Core::GameReadySignal>();
    bus.Declare<QMX::Persistence::LoadSignal>();
    bus.Declare<QMX::Persistence::SaveSignal>();
    engine::AssetStore empty(c.files.Path());
    container.BindInstance<engine::SignalBus>(bus);
    container.BindInstance<engine::AssetStore>(empty);
    container.BindInstance<engine::Localization>(c.texts);
    container.BindInstance<QMX::Economy::IProgressSystem>(c.kit.Progress);
    container.BindInstance<QMX::Persistence::IPersistenceSystem>(c.kit.Persistence);
    container.BindInstance<QMX::Core::ITimeSystem>(c.kit.Clock);
    container.BindInstance<QMX::Online::IAnalyticsQueue>(c.kit.Analytics);
    TutorialSystemInstaller::Install(container);
    container.Initialize();
    // The sink is opened after Initialize, so it holds just the errors caused by game ready. Since
    // the full list is compared, one further error would fail the test.
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(container.Get<QMX::Core::ITutorialState>().CurrentTutorial(), std::nullopt);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "Could not run tutorial with id CameraBasicsTutorial. No such id exists on the list."});
}

} // namespace
