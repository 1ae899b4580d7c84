#pragma once
/// Builds the "WarehouseMinigame" scene: the minigame's shared parts, and its stage of floor, divider, drop
/// zone, drag arch and crate spawner, with the warehouse on the root.

#include "minigames/core/MinigameScene.hpp"
#include "minigames/warehouse/WarehouseSettings.hpp"

namespace engine {
class IFrameClock;
class Input;
class Scene;
class SceneManager;
} // namespace engine

namespace QMX::Minigames {

class WarehouseSystem;

struct WarehouseMinigameScene
{
    /// Where the stage's origin (its floor's middle) lies, away from the minigame camera's own play area.
    static constexpr engine::Vec3 StageOrigin{MinigameScene::Origin.x, MinigameScene::Origin.y - 1000,
                                              MinigameScene::Origin.z};

    struct Services
    {
        MinigameSceneServices Scene;
        const engine::Input& Input;
        const engine::IFrameClock& Clock;
        WarehouseSettings Settings;
    };

    static WarehouseSystem& Build(engine::Scene& scene, const Services& services);
    /// Registers the scene's builder under its name; `services` must outlive the scene manager's use of it.
    static void Register(engine::SceneManager& scenes, const Services& services);
};

} // namespace QMX::Minigames
