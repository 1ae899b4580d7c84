/*
 * Passes the host's requests on to the scene parts it was given, skipping those that are null.
 */
#include "minigames/core/MinigameSceneController.hpp"

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "minigames/core/MinigameBorderRenderer.hpp"

namespace QMX::Minigames {

void MinigameSceneController::LinkToQmx(std::shared_ptr<engine::Texture> textureToBlur)
{
    if (parts_.StandaloneBehaviours) parts_.StandaloneBehaviours->SetActive(false);
    if (parts_.BorderRenderer) parts_.BorderRenderer->InitializeWithBackground(std::move(textureToBlur));
}

void MinigameSceneController::SetHeaderText(const std::string& message)
{
    if (parts_.HeaderText) parts_.HeaderText->SetText(message);
}

std::string MinigameSceneController::HeaderText() const
{
    return parts_.HeaderText ? parts_.HeaderText->GetText() : std::string();
}

// Switches off the whole camera object, so the raycaster and the border below it stop too. The
// canvas is not below the camera and is left as it is.
void MinigameSceneController::HandleExit()
{
    if (parts_.MainCamera) parts_.MainCamera->Object().SetActive(false);
}

// Null without a factory, so callers have to check.
MinigameResourceCollectionFloater* MinigameSceneController::CreateFloater() const
{
    return parts_.FloaterTemplate ? parts_.FloaterTemplate() : nullptr;
}

} // namespace QMX::Minigames
