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

class WarehouseScene final : public StageSceneRegistration
{
public:
    explicit WarehouseScene(engine::Resolver& r)
        : StageSceneRegistration(r.Get<engine::SceneManager>(), WarehouseSystem::SceneName),
          services_{{r.Get<engine::RenderSystem>(), r.Get<engine::TweenManager>(), Random()},
                    r.Get<engine::Input>(),
                    r.Get<engine::IFrameClock>(),
                    WarehouseSettings::Load(r.Get<engine::AssetStore>())}
    {
        Register([this](engine::Scene& scene) { WarehouseMinigameScene::Build(scene, services_); });
    }

private:
    WarehouseMinigameScene::Services services_;
};

} // namespace

void WarehouseMinigameInstaller::Install(engine::Container& container)
{
    container.BindSingle<WarehouseScene>([](engine::Resolver& r) { return std::make_unique<WarehouseScene>(r); })
        .NonLazy();
}

} // namespace QMX::Minigames
