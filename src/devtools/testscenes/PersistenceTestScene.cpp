/*
 * Loads or creates a save in a scene of its own and writes it again when a button is pressed.
 * LoadOrCreate runs in a fixed order: log in, prepare the load, then either execute it or mark a
 * new game, and only then set the ready flag that SaveNow checks. BuildPersistenceTest hands that
 * coroutine to a SceneTask and gives the button a Ref to the same component.
 */
#include "devtools/testscenes/PersistenceTestScene.hpp"

#include <stdexcept>

#include "devtools/testscenes/SceneTask.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/PersistenceInstaller.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"TestScene"};

} // namespace

void TestInstaller::Install(engine::Container& container) const
{
    // Checked first because an empty path joined with the folder name would give a relative path,
    // and the save would land in the working directory.
    if (DataDir.empty()) throw std::invalid_argument("The persistence test scene needs the data folder.");
    Persistence::PersistenceOptions options;
    options.DataDir = DataDir / SaveFolderName;
    options.BesideThePlayersSave = true;
    // Makes missing parent folders as well and accepts a folder that is already there; a failure
    // throws before anything is installed.
    std::filesystem::create_directories(options.DataDir);
    container.Install(Persistence::PersistenceInstaller{options});
}

PersistenceTestScene::PersistenceTestScene(Persistence::IPersistenceSystem& persistence,
                                           Online::IAccountPlatform& account, engine::SignalBus& bus)
    : persistence_(persistence), account_(account)
{
    // The store refuses a save without the world's branch; with no world in this scene a new save gets an empty one.
    onSave_ = bus.Subscribe<Persistence::SaveSignal>([](const Persistence::SaveSignal& signal) {
        // Uses only what the signal carries; a signal without a model is passed over.
        Persistence::SaveModel* model = signal.Model();
        if (model && !model->World) model->World.Emplace();
    });
}

engine::Task<> PersistenceTestScene::LoadOrCreate()
{
    // The coroutine's own share of the flag, which outlives the component. The destructor sets it
    // to false, so it has to be tested after each co_await before a member is touched again.
    const std::shared_ptr<bool> alive = alive_;
    // As the game's start-up: the save is signed with the account's key and stamped with the server's time.
    engine::Task<platform::LoginResult> login = account_.DoInitialLogin();
    co_await login;
    if (!*alive) co_return;
    engine::Task<> prepare = persistence_.PrepareLoad();
    co_await prepare;
    if (!*alive) co_return;
    const Persistence::SaveWrapper* save = persistence_.SaveData();
    // A wrapper without game data counts as no save and leads to a new game.
    if (save && save->GameData) {
        kLog.Information("The test scene loads its save: {SaveDescription}", save->MetaDescription());
        persistence_.ExecuteLoad();
    } else {
        kLog.Information("The test scene has no save yet and starts a new one");
        persistence_.MarkAsNewGame();
    }
    // Set last: if the login or the load throws, it stays false and SaveNow goes on refusing, so a
    // half-loaded state is not written over the save.
    ready_ = true;
}

void PersistenceTestScene::SaveNow()
{
    if (!ready_) {
        kLog.Warning("The test scene's save is not loaded yet: nothing saved");
        return;
    }
    // Nobody waits for the result: the button's handler returns while the save may still be
    // running.
    persistence_
        .Save(Persistence::CloudSyncMode::DontSendNow, Persistence::SerializationThreadMode::MainThread,
              Persistence::SaveSyncBlockingMode::NonBlocking)
        .Forget();
}

BuiltTestScene BuildPersistenceTest(engine::Scene& scene, engine::Container& container)
{
    BuiltTestScene built;
    built.MainCamera = &TestSceneCamera(scene, container);
    engine::SceneObject& object = scene.CreateObject("PersistenceTestScene");
    auto& test = object.AddComponent<PersistenceTestScene>(container.Get<Persistence::IPersistenceSystem>(),
                                                           container.Get<Online::IAccountPlatform>(),
                                                           container.Get<engine::SignalBus>());
    engine::Ref<PersistenceTestScene> model(&test);
    // SceneTask needs a task in either case, so an empty Ref gives it an empty one.
    object.AddComponent<SceneTask>([model] { return model ? model->LoadOrCreate() : engine::Task<>{}; });
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "PersistenceTest");
    canvas.Child("Buttons")
        .Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Size({200, 140})
        .Horizontal(0, {}, engine::TextAnchor::MiddleCenter, true, true)
        .AddButton("SaveNow", "\U0001F4BE", [model] {
            if (model) model->SaveNow();
        });
    return built;
}

} // namespace QMX::DevTools
