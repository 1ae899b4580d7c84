/*
 * Carries a minigame from start to exit as a coroutine: claim the host, announce the picture, wait
 * a frame, capture, load, link, announce the start. The exit subscription made while loading then
 * ends the run, while an exception during capture, loading or linking goes through the recovery
 * instead. Both endings drop the picture, make the main scene active again, announce the end and
 * only then free the host.
 */
#include "minigames/host/MinigameSystem.hpp"

#include <stdexcept>

#include "engine/log/Log.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::Minigames {

namespace {
const engine::Logger kLog{"MinigameSystem"};
} // namespace

void MinigameSystem::Fire(MinigameState state)
{
    bus_.Fire(Core::MinigameStateChangedSignal{state});
}

engine::Task<MinigameBehaviour*> MinigameSystem::StartScene(std::string sceneName, GameFinder find)
{
    if (isMinigameInProgress_) {
        kLog.Warning("Attempted to load minigame while another minigame is in progress.");
        co_return nullptr;
    }
    // Set before the first wait: a second start in the same frame is refused.
    isMinigameInProgress_ = true;
    Fire(MinigameState::GameScreenshot);
    // The parts hidden for the picture are gone from the next frame drawn.
    engine::Task<> drawn = lifetime_.Guard(engine::NextFrame());
    co_await drawn;
    MinigameBehaviour* game = nullptr;
    try {
        // Captured before the load, so the minigame's own scene is not in the picture.
        std::shared_ptr<engine::Texture> picture = CaptureGameScreen();
        game = &LoadScene(sceneName, find);
        game->LinkToQmx(picture, EngineContext{.AudioSystem = &audio_});
    } catch (...) {
        // Cleans up first and then rethrows, so the awaiting caller still learns of the failure
        // while the host is idle again.
        Recover(sceneName);
        throw;
    }
    Fire(MinigameState::MinigameStarts);
    co_return game;
}

std::shared_ptr<engine::Texture> MinigameSystem::CaptureGameScreen()
{
    gameSnapshotTexture_ = capture_.CaptureScreen();
    return gameSnapshotTexture_;
}

MinigameBehaviour& MinigameSystem::LoadScene(const std::string& sceneName, const GameFinder& find)
{
    engine::Scene& scene = scenes_.LoadScene(sceneName, engine::LoadSceneMode::Additive);
    scenes_.SetActiveScene(scene);
    MinigameBehaviour* game = nullptr;
    for (engine::SceneObject& root : scene.RootObjects())
        if (MinigameBehaviour* found = find(root)) {
            root.SetActive(true);
            game = found;
        }
    // At this point the scene is already loaded and active; the catch in StartScene has Recover
    // unload it.
    if (!game) throw std::logic_error("Tried to load minigame that has no compatible game component.");
    // The name is copied into the handler, because the exit comes after the string behind this
    // reference is gone.
    onExit_ = game->OnExit.Subscribe([this, sceneName] { HandleMinigameExit(sceneName); });
    return *game;
}

void MinigameSystem::HandleMinigameExit(const std::string& sceneName)
{
    kLog.Debug("Minigame exited.");
    gameSnapshotTexture_.reset();
    // The minigame is still inside its own exit here: its scene goes once that has returned.
    UnloadLater(sceneName).Forget();
    if (engine::Scene* main = scenes_.GetSceneByName(MainSceneName)) scenes_.SetActiveScene(*main);
    Fire(MinigameState::MinigameEnds);
    // Cleared after the signal, so a start attempted from within that Fire is still refused.
    isMinigameInProgress_ = false;
}

// Takes the name by value: the coroutine resumes after its caller has returned, when a reference
// could dangle.
engine::Task<> MinigameSystem::UnloadLater(std::string sceneName)
{
    engine::Task<> returned = lifetime_.Guard(engine::Yield());
    co_await returned;
    scenes_.UnloadScene(sceneName);
}

void MinigameSystem::Recover(const std::string& sceneName)
{
    kLog.Warning("Minigame {Scene} could not start; the game goes on without it.", sceneName);
    // Dropped before the unload, so an exit raised while the scene goes down cannot run the normal
    // exit path as well.
    onExit_ = {};
    gameSnapshotTexture_.reset();
    // The failure may have come before the scene existed, for example in the capture, so there may
    // be nothing to unload.
    if (scenes_.GetSceneByName(sceneName)) scenes_.UnloadScene(sceneName);
    if (engine::Scene* main = scenes_.GetSceneByName(MainSceneName)) scenes_.SetActiveScene(*main);
    Fire(MinigameState::MinigameEnds);
    isMinigameInProgress_ = false;
}

} // namespace QMX::Minigames
