/*
 * Binds one object that loads the warehouse settings and registers the scene's builder. Loading
 * happens in its constructor, so bad data shows when the object is made and not when the scene
 * opens. The builder fetches its services from the container each time it runs.
 */
#include "minigames/warehouse/WarehouseMinigameInstaller.hpp"

#include <memory>

#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/stage3d/StageSceneRegistration.hpp"
#include "minigames/warehouse/WarehouseMinigameScene.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"

namespace QMX::Minigames {
namespace {

/// The scene data is read and checked now; the engine's services are taken when the scene is built.
class WarehouseScene final : public StageSceneRegistration
{
public:
    WarehouseScene(engine::Container& container, engine::SceneManager& scenes, const engine::AssetStore& assets)
        : StageSceneRegistration(scenes, WarehouseSystem::SceneName), settings_(WarehouseSettings::Load(assets))
    {
        // The lambda holds this and a reference to the container, so both must live while it can
        // be called; the base destructor registers a throwing builder under the same name.
        Register([this, &container](engine::Scene& scene) {
            const WarehouseMinigameScene::Services services{
                {container.Get<engine::RenderSystem>(), container.Get<engine::TweenManager>(), Random()},
                container.Get<engine::Input>(),
                container.Get<engine::IFrameClock>(),
                settings_};
            WarehouseMinigameScene::Build(scene, services);
        });
    }

private:
    WarehouseSettings settings_;
};

} // namespace

void WarehouseMinigameInstaller::Install(engine::Container& container)
{
    // WarehouseScene is local to this file, so other code cannot ask for it by type; it has to be
    // made eagerly for its constructor to register the scene.
    container
        .BindSingle<WarehouseScene>([&container](engine::Resolver& r) {
            return std::make_unique<WarehouseScene>(container, r.Get<engine::SceneManager>(),
                                                    r.Get<engine::AssetStore>());
        })
        .NonLazy();
}

} // namespace QMX::Minigames
