#include "minigames/warehouse/WarehouseMinigameInstaller.hpp"

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>

#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/warehouse/WarehouseMinigameScene.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"

namespace QMX::Minigames {
namespace {

/// What the scene is built with, for as long as the game scene lives; its scene goes with it.
class WarehouseScene
{
public:
    WarehouseScene(engine::SceneManager& scenes, engine::RenderSystem& render, engine::TweenManager& tweens,
                   const engine::Input& input, const engine::IFrameClock& clock, WarehouseSettings settings)
        : scenes_(scenes),
          rng_(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
          services_{{render, tweens, [this] { return std::uniform_real_distribution<float>(0, 1)(rng_); }},
                    input,
                    clock,
                    std::move(settings)}
    {
        WarehouseMinigameScene::Register(scenes_, services_);
    }
    ~WarehouseScene()
    {
        scenes_.RegisterScene(WarehouseSystem::SceneName, [](engine::Scene&) {
            throw std::logic_error("The warehouse minigame was asked for after its game scene closed.");
        });
    }
    WarehouseScene(const WarehouseScene&) = delete;
    WarehouseScene& operator=(const WarehouseScene&) = delete;

private:
    engine::SceneManager& scenes_;
    std::mt19937 rng_;
    WarehouseMinigameScene::Services services_;
};

} // namespace

void WarehouseMinigameInstaller::Install(engine::Container& container)
{
    container
        .BindSingle<WarehouseScene>([](engine::Resolver& r) {
            return std::make_unique<WarehouseScene>(r.Get<engine::SceneManager>(), r.Get<engine::RenderSystem>(),
                                                    r.Get<engine::TweenManager>(), r.Get<engine::Input>(),
                                                    r.Get<engine::IFrameClock>(),
                                                    WarehouseSettings::Load(r.Get<engine::AssetStore>()));
        })
        .NonLazy();
}

} // namespace QMX::Minigames
