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

class WorkshopScene final : public StageSceneRegistration
{
public:
    explicit WorkshopScene(engine::Resolver& r)
        : StageSceneRegistration(r.Get<engine::SceneManager>(), WorkshopMinigame::SceneName),
          services_{{r.Get<engine::RenderSystem>(), r.Get<engine::TweenManager>(), Random()},
                    r.Get<engine::Input>(),
                    r.Get<engine::IFrameClock>(),
                    WorkshopSettings::Load(r.Get<engine::AssetStore>())}
    {
        Register([this](engine::Scene& scene) { WorkshopMinigameScene::Build(scene, services_); });
    }

private:
    WorkshopMinigameScene::Services services_;
};

} // namespace

void WorkshopMinigameInstaller::Install(engine::Container& container)
{
    container.BindSingle<WorkshopScene>([](engine::Resolver& r) { return std::make_unique<WorkshopScene>(r); })
        .NonLazy();
}

} // namespace QMX::Minigames
