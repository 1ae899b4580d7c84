/*
 * Carries the parts of a minigame's life that don't depend on its input or result type. Awake
 * finds the scene controller, Init of MinigameBase starts listening to the close button, and
 * ExitWithResult runs BeginExit, the result and exit events, then FinishExit. The single onClose_
 * subscription decides what a click does, so replacing it changes the button's meaning. Without a
 * controller the calls that need one do nothing.
 */
#include "minigames/core/MinigameBase.hpp"

#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/core/MinigameResourceCollectionFloater.hpp"
#include "minigames/core/MinigameSceneController.hpp"

namespace QMX::Minigames {

namespace {
const engine::Logger kLog{"Minigame"};
}

// Searches below this object first, then the scene's roots in order, and keeps the first match.
void MinigameBehaviour::Awake()
{
    sceneController_ = Object().GetComponentInChildren<MinigameSceneController>(true);
    if (sceneController_) return;
    for (engine::SceneObject& root : Object().Scene().RootObjects())
        if (auto* controller = root.GetComponentInChildren<MinigameSceneController>(true)) {
            sceneController_ = controller;
            break;
        }
}

void MinigameBehaviour::OnDestroy()
{
    onClose_ = {};
}

engine::Camera* MinigameBehaviour::MainCamera() const
{
    return sceneController_ ? sceneController_->MainCamera() : nullptr;
}

void MinigameBehaviour::LinkToQmx(std::shared_ptr<engine::Texture> background, EngineContext context)
{
    kLog.Debug("LinkingToQmx");
    if (sceneController_) sceneController_->LinkToQmx(std::move(background));
    context_ = context;
}

// Needs the controller from Awake; called earlier, it finds no button and subscribes to nothing.
void MinigameBehaviour::ListenToCloseButton()
{
    closeButton_ = sceneController_ ? sceneController_->CloseButton() : nullptr;
    if (closeButton_) onClose_ = closeButton_->OnClick.Subscribe([this] { OnExitButton(); });
}

// The flag is set before any event goes out, so a listener that asks for another exit gets false
// and the result is raised once.
bool MinigameBehaviour::BeginExit()
{
    if (exited_) return false;
    exited_ = true;
    onClose_ = {};
    return true;
}

void MinigameBehaviour::FinishExit()
{
    if (sceneController_) sceneController_->HandleExit();
    kLog.Debug("Game finished.");
}

void MinigameBehaviour::SpawnFloater(engine::Vec3 worldPosition, std::optional<engine::Sprite> icon,
                                     const std::string& text, float delaySec, int drawOrderShift)
{
    if (!sceneController_) return;
    MinigameResourceCollectionFloater* floater = sceneController_->CreateFloater();
    if (!floater) return;
    floater->Initialize(MainCamera(), worldPosition, std::move(icon), text, drawOrderShift);
    floater->ShowAndGo({}, delaySec);
}

void MinigameBehaviour::SetHeaderText(const std::string& message)
{
    if (sceneController_) sceneController_->SetHeaderText(message);
}

engine::Task<> MinigameBehaviour::WaitForExit(float waitTimeSec)
{
    // The close button no longer cancels: it only cuts the wait short.
    auto cancel = std::make_shared<engine::CancellationTokenSource>();
    onClose_ = {};
    // Replaces the subscription that would call OnExitButton. The lambda shares ownership of the
    // source, so a click can reach it for as long as the subscription lives.
    if (closeButton_) onClose_ = closeButton_->OnClick.Subscribe([cancel] { cancel->Cancel(); });
    engine::CancellationToken token = cancel->Token();
    try {
        co_await engine::DelaySeconds(waitTimeSec, token);
    } catch (const engine::OperationCanceledException&) {
        // Closed during the wait: it ends now, normally.
    }
}

} // namespace QMX::Minigames
