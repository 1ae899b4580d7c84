#pragma once
/// One per minigame scene: its close button, its header, its camera, the border that shows the game blurred
/// around the play area, and what the scene needs only when it runs by itself.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Button;
class Camera;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Minigames {

class MinigameBorderRenderer;
class MinigameResourceCollectionFloater;

class MinigameSceneController final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* CloseButton = nullptr;
        /// May be none.
        engine::SceneObject* StandaloneBehaviours = nullptr;
        MinigameBorderRenderer* BorderRenderer = nullptr;
        engine::Text* HeaderText = nullptr;
        engine::Camera* MainCamera = nullptr;
        /// Makes one floater on the scene's canvas.
        std::function<MinigameResourceCollectionFloater*()> FloaterTemplate;
    };
    explicit MinigameSceneController(Parts parts) : parts_(std::move(parts)) {}

    /// Hides the stand-alone objects and shows `textureToBlur` blurred as the border.
    void LinkToQmx(std::shared_ptr<engine::Texture> textureToBlur);
    void SetHeaderText(const std::string& message);
    std::string HeaderText() const;
    /// The minigame camera goes off.
    void HandleExit();

    engine::Button* CloseButton() const { return parts_.CloseButton; }
    engine::Camera* MainCamera() const { return parts_.MainCamera; }
    MinigameBorderRenderer* BorderRenderer() const { return parts_.BorderRenderer; }
    MinigameResourceCollectionFloater* CreateFloater() const;

private:
    Parts parts_;
};

} // namespace QMX::Minigames
