#pragma once
/// The parts every minigame scene has: the camera over a play area far from the map, the blurred border round
/// it, the canvas with the header, the close button and the floaters, and the scene controller that holds them.

#include <functional>
#include <string>

#include "core/contracts/Minigames.hpp"
#include "engine/math/Vector.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace engine {
class Camera;
class FontLibrary;
class RenderSystem;
class Scene;
class SceneObject;
class TweenManager;
} // namespace engine

namespace QMX::Minigames {

class MinigameSceneController;

/// What a minigame scene is built with.
struct MinigameSceneServices
{
    engine::RenderSystem& Render;
    engine::TweenManager& Tweens;
    /// A value in [0, 1) for the floaters' jitter and the items' turns.
    std::function<float()> Random;
};

struct MinigameSceneParts
{
    /// The root object the minigame's component goes on.
    engine::SceneObject* Root = nullptr;
    /// Where the play area's objects go: centred in the camera's view, on the minigames' layer.
    engine::SceneObject* World = nullptr;
    engine::Camera* Camera = nullptr;
    engine::SceneObject* Canvas = nullptr;
    MinigameSceneController* Controller = nullptr;
};

struct MinigameScene
{
    /// Only the minigame camera draws this layer, and only its pointer rays hit it.
    static constexpr int Layer = 25;
    /// Far from every region, so that nothing of the map is near what a minigame shows.
    static constexpr engine::Vec3 Origin{100000, 100000, 0};
    /// Half the height of the camera's view, in world units.
    static constexpr float ViewHalfHeight = 5;
    /// The canvas draws over every canvas of the game.
    static constexpr int CanvasSortingOrder = Core::MinigameCanvasSortingOrder;

    /// Builds the shared parts below a new root of `scene` named `rootName`.
    static MinigameSceneParts Build(engine::Scene& scene, const MinigameSceneServices& services,
                                    const std::string& rootName);
    /// Puts an object and all below it on the minigames' layer.
    static void PutOnLayer(engine::SceneObject& object);
};

} // namespace QMX::Minigames
