#pragma once
/// Runs one minigame at a time over the running game: takes the picture of the game, loads the minigame's scene
/// next to the main scene, links the minigame to the game, and unloads it when it exits; each stage is announced
/// with MinigameStateChangedSignal.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"
#include "minigames/core/MinigameBase.hpp"

namespace engine {
class IScreenCapture;
class Scene;
class SceneManager;
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::Minigames {

class MinigameSystem
{
public:
    static constexpr const char* MainSceneName = "MainScene";

    MinigameSystem(engine::SignalBus& bus, IMinigameAudioSystem& audio, engine::SceneManager& scenes,
                   engine::IScreenCapture& capture)
        : bus_(bus), audio_(audio), scenes_(scenes), capture_(capture)
    {}

    /// The minigame `TGame` of the scene named `sceneName`, loaded and linked; null when another minigame is in
    /// progress. The caller initialises it and listens to its result; exit and unloading are the host's. A scene
    /// that cannot load, or has no root object with a `TGame`, fails the task and leaves the host idle.
    template <class TGame> engine::Task<TGame*> StartGame(std::string sceneName)
    {
        MinigameBehaviour* game =
            co_await StartScene(std::move(sceneName), [](engine::SceneObject& root) -> MinigameBehaviour* {
                return root.GetComponent<TGame>();
            });
        co_return static_cast<TGame*>(game);
    }
    bool IsMinigameInProgress() const { return isMinigameInProgress_; }
    /// The picture of the game the running minigame shows; none while idle.
    const std::shared_ptr<engine::Texture>& GameSnapshot() const { return gameSnapshotTexture_; }

private:
    using GameFinder = std::function<MinigameBehaviour*(engine::SceneObject&)>;

    engine::Task<MinigameBehaviour*> StartScene(std::string sceneName, GameFinder find);
    std::shared_ptr<engine::Texture> CaptureGameScreen();
    MinigameBehaviour& LoadScene(const std::string& sceneName, const GameFinder& find);
    void HandleMinigameExit(const std::string& sceneName);
    engine::Task<> UnloadLater(std::string sceneName);
    /// After a failed start: what was loaded goes, the hidden parts come back, and the host is idle again.
    void Recover(const std::string& sceneName);
    void Fire(MinigameState state);

    engine::SignalBus& bus_;
    IMinigameAudioSystem& audio_;
    engine::SceneManager& scenes_;
    engine::IScreenCapture& capture_;
    bool isMinigameInProgress_ = false;
    std::shared_ptr<engine::Texture> gameSnapshotTexture_;
    engine::Subscription onExit_;
    // The game scene may go between a start and its next frame: nothing of the host is resumed then.
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::Minigames
