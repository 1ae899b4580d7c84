#pragma once
/// The persistence test scene: the persistence installer alone, with a save store of the scene's own, and a
/// scene object that loads that save or starts a new one and saves it at the press of a button.

#include <filesystem>
#include <memory>

#include "devtools/testscenes/TestScenes.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Container;
class Scene;
class SignalBus;
} // namespace engine

namespace QMX::Online {
class IAccountPlatform;
}

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::DevTools {

/// The persistence installer and nothing else. Its save store keeps its save in "test-scene-save" below the data
/// folder: it never opens, uploads or deletes the player's save.
struct TestInstaller
{
    static constexpr const char* SaveFolderName = "test-scene-save";

    std::filesystem::path DataDir;

    /// Throws std::invalid_argument without a data folder; a save folder that cannot be made stops the start.
    void Install(engine::Container& container) const;
};

/// Logs in and loads the scene's save, or starts a new one when there is none, as the game's start-up does (a
/// save is signed with the account's key and stamped with the server's time); SaveNow (the scene's button) saves it. A
/// save needs a world branch, and this scene has no world: a new save gets an empty one, a loaded save keeps its own.
class PersistenceTestScene final : public engine::Component
{
public:
    PersistenceTestScene(Persistence::IPersistenceSystem& persistence, Online::IAccountPlatform& account,
                         engine::SignalBus& bus);
    ~PersistenceTestScene() override { *alive_ = false; }

    /// Logs in, prepares the load, then loads the save found or starts a new one.
    engine::Task<> LoadOrCreate();
    /// Saves locally, after a save still in flight; refused (logged) before the save is loaded or made.
    void SaveNow();
    bool IsReady() const { return ready_; }

private:
    Persistence::IPersistenceSystem& persistence_;
    Online::IAccountPlatform& account_;
    engine::Subscription onSave_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool ready_ = false;
};

/// The save button over the scene, from a container TestInstaller filled.
BuiltTestScene BuildPersistenceTest(engine::Scene& scene, engine::Container& container);

} // namespace QMX::DevTools
