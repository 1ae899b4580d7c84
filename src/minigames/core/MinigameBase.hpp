#pragma once
/// The component on the root object of every minigame scene: linked by the host to the game, initialised by its
/// caller with an input, and ending once with a result (its own success, or what a close gives).

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace engine {
class Button;
class Camera;
} // namespace engine

namespace QMX::Minigames {

class MinigameSceneController;

/// What the host needs of any minigame, whatever its input and result: the link to the game and its exit.
class MinigameBehaviour : public engine::Component
{
public:
    static constexpr float DefaultExitDelaySec = 1.0f;

    /// Raised after the result, once; the host unloads the scene from here.
    engine::Event<> OnExit;

    /// Hides what the scene needs only on its own, shows `background` blurred as its border, keeps `context`.
    void LinkToQmx(std::shared_ptr<engine::Texture> background, EngineContext context);
    const EngineContext& GetEngineContext() const { return context_; }
    bool HasExited() const { return exited_; }

    /// A label with an icon rising from a world point of the minigame, after `delaySec`; a higher shift draws
    /// it above the others.
    void SpawnFloater(engine::Vec3 worldPosition, std::optional<engine::Sprite> icon, const std::string& text,
                      float delaySec, int drawOrderShift);
    void SetHeaderText(const std::string& message);
    /// Waits `waitTimeSec` of game time; the close button now only ends the wait early (never cancels).
    engine::Task<> WaitForExit(float waitTimeSec = DefaultExitDelaySec);

    MinigameSceneController* SceneController() const { return sceneController_; }
    engine::Camera* MainCamera() const;
    engine::Button* CloseButton() const { return closeButton_; }

protected:
    /// Finds the scene controller of its scene.
    void Awake() override;
    void OnDestroy() override;
    /// Takes the scene's close button and listens to it.
    void ListenToCloseButton();
    virtual void OnExitButton() = 0;
    /// OnExit, the minigame camera off and the log; false when the minigame had exited already.
    bool BeginExit();
    void FinishExit();

private:
    MinigameSceneController* sceneController_ = nullptr;
    engine::Button* closeButton_ = nullptr;
    engine::Subscription onClose_;
    EngineContext context_;
    bool exited_ = false;
};

template <class TInput, class TOutput> class MinigameBase : public MinigameBehaviour
{
public:
    using Input = TInput;
    using Output = TOutput;

    /// Raised with the result when the minigame exits, before OnExit: the scene is still loaded.
    engine::Event<const TOutput&> OnResult;

    /// The base keeps no input: derived minigames call this first, then keep theirs.
    virtual void Init(const TInput&) { ListenToCloseButton(); }
    /// Ends the minigame with this result; a second call does nothing.
    virtual void ExitWithResult(TOutput result)
    {
        if (!BeginExit()) return;
        OnResult.Invoke(result);
        OnExit.Invoke();
        FinishExit();
    }
    /// What closing early gives.
    virtual TOutput GetResultForUserCancel() = 0;

protected:
    void OnExitButton() override { ExitWithResult(GetResultForUserCancel()); }
};

} // namespace QMX::Minigames
