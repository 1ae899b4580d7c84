#pragma once
/// Shows the picture of the game, blurred, over the minigame camera's whole view, and places the close button.
/// The two blur targets are shared by every minigame for the life of the program, at a quarter of the screen
/// size they were first made at.

#include <memory>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Mesh;
class MeshRenderer;
class RectTransform;
class RenderSystem;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class MinigameBorderRenderer final : public engine::Component
{
public:
    struct Parts
    {
        /// Carries a mesh filter with a unit quad (0..1 in x and y) and its renderer; a child of the camera.
        engine::SceneObject* Border = nullptr;
        engine::RectTransform* CloseButton = nullptr;
    };
    MinigameBorderRenderer(Parts parts, engine::RenderSystem& render) : parts_(parts), render_(render) {}

    /// Blurs the picture into the shared targets (drawn at the next render) and shows the result.
    void InitializeWithBackground(std::shared_ptr<engine::Texture> clearImage);
    /// Covers the orthographic camera's whole view and puts the close button at its corner.
    void FitToScreen();

    /// The shared blur targets, none before the first blur.
    static std::shared_ptr<engine::RenderTexture> BlurPass1();
    static std::shared_ptr<engine::RenderTexture> BlurPass2();
    /// A unit quad in x and y whose texture spans it once, upright.
    static std::shared_ptr<engine::Mesh> UnitQuad();

private:
    std::shared_ptr<engine::RenderTexture> BlurClearImage(std::shared_ptr<engine::Texture> clearImage);

    Parts parts_;
    engine::RenderSystem& render_;
    std::shared_ptr<engine::Texture> background_;
};

/// Refits the border of its own object when the screen's size changes.
class MinigameResolutionWatcher final : public engine::Component
{
protected:
    void Start() override;
    void Update() override;

private:
    int lastWidth_ = 0, lastHeight_ = 0;
};

} // namespace QMX::Minigames
