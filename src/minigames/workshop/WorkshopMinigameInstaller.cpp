/*
 * Binds a single registration object that loads the workshop settings in its constructor and gives
 * the scene manager a builder for the scene. Bad scene data therefore fails when that object is
 * made, not when the minigame opens.
 */
#include "minigames/workshop/WorkshopMinigameInstaller.hpp"

#include <memory>

#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/stage3d/StageSceneRegistration.hpp"
#include "minigames/workshop/WorkshopMinigame.hpp"
#include "minigames/workshop/WorkshopMinigameScene.hpp"

namespace QMX::Minigames {
namespace {

/// The scene data is read and checked now; the engine's services are taken when the scene is built.
class WorkshopScene final : public StageSceneRegistration
{
public:
    WorkshopScene(engine::Container& container, engine::SceneManager& scenes, const engine::AssetStore& assets)
        : StageSceneRegistration(scenes, WorkshopMinigame::SceneName), settings_(WorkshopSettings::Load(assets))
    {
        // The builder keeps this and the container by reference, so both must outlive any build of
        // the scene.
        Register([this, &container](engine::Scene& scene) {
            // This bundle lives only for the one call, so whatever Build leaves behind in the
            // scene must not refer to it.
            const WorkshopMinigameScene::Services services{
                {container.Get<engine::RenderSystem>(), container.Get<engine::TweenManager>(), Random()},
                container.Get<engine::Input>(),
                container.Get<engine::IFrameClock>(),
                settings_};
            WorkshopMinigameScene::Build(scene, services);
        });
    }

private:
    WorkshopSettings settings_;
};

} // namespace

void WorkshopMinigameInstaller::Install(engine::Container& container)
{
    // NonLazy matters because the registration happens in the constructor: the object has to be
    // created without anyone asking for it.
    container
        .BindSingle<WorkshopScene>([&container](engine::Resolver& r) {
            return std::make_unique<WorkshopScene>(container, r.Get<engine::SceneManager>(),
                                                   r.Get<engine::AssetStore>());
        })
        .NonLazy();
}

} // namespace QMX::Minigames
