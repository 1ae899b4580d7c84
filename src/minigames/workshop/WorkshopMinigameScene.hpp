#pragma once
/// Builds the "WorkshopMinigame" scene: the minigame's shared parts, and its stage of floor, press and crates,
/// with the workshop press on the root.

#include "minigames/core/MinigameScene.hpp"
#include "minigames/workshop/WorkshopSettings.hpp"

namespace engine {
class IFrameClock;
class Input;
class Scene;
class SceneManager;
} // namespace engine

namespace QMX::Minigames {

class WorkshopMinigame;

struct WorkshopMinigameScene
{
    static constexpr engine::Vec3 StageOrigin{MinigameScene::Origin.x, MinigameScene::Origin.y - 2000,
                                              MinigameScene::Origin.z};

    struct Services
    {
        MinigameSceneServices Scene;
        const engine::Input& Input;
        const engine::IFrameClock& Clock;
        WorkshopSettings Settings;
    };

    static WorkshopMinigame& Build(engine::Scene& scene, const Services& services);
    /// Registers the scene's builder under its name; `services` must outlive the scene manager's use of it.
    static void Register(engine::SceneManager& scenes, const Services& services);
};

} // namespace QMX::Minigames
