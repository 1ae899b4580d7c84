// The warehouse's physics step with its full stack of 64 crates, in the real scene built from the committed
// scene data: the stack settling after it is spawned, and every crate dragged at once (each awake and steered).
#include <filesystem>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "minigames/warehouse/WarehouseDragArch.hpp"
#include "minigames/warehouse/WarehouseMinigameScene.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"

using namespace QMX::Minigames;

namespace {

constexpr float Frame = 1.0f / 60;

struct Warehouse
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::RenderSystem render;
    engine::TweenManager tweens;
    engine::Input input;
    engine::FrameClock clock;
    std::mt19937 rng{7};
    std::unique_ptr<WarehouseMinigameScene::Services> services;
    engine::SceneManager scenes;
    WarehouseSystem* game = nullptr;
    engine::PhysicsScene3D* physics = nullptr;

    Warehouse()
    {
        services = std::make_unique<WarehouseMinigameScene::Services>(WarehouseMinigameScene::Services{
            {render, tweens, [this] { return std::uniform_real_distribution<float>(0, 1)(rng); }},
            input,
            clock,
            WarehouseSettings::Load(assets)});
        engine::Scene& scene = scenes.CreateScene(WarehouseSystem::SceneName);
        game = &WarehouseMinigameScene::Build(scene, *services);
        scenes.Update(); // Awake and Start of what the builder made
        WarehouseMinigameInput input;
        input.ProductsToTransfer.push_back({ProductTransfer{"Wood", 64}, std::nullopt});
        game->Init(input);
        scenes.Update(); // the crates start: their kick and their steering
        physics = game->Object().GetComponentInChildren<engine::PhysicsScene3D>(true);
    }
};

} // namespace

static void BM_WarehouseStepSettling(benchmark::State& state)
{
    std::unique_ptr<Warehouse> w;
    int frame = 0;
    for (auto _ : state) {
        if (!w || frame == 180) {
            state.PauseTiming();
            w = std::make_unique<Warehouse>();
            frame = 0;
            state.ResumeTiming();
        }
        w->physics->Step(Frame);
        ++frame;
    }
    state.counters["crates"] = static_cast<double>(w->game->Crates().size());
}
BENCHMARK(BM_WarehouseStepSettling)->Unit(benchmark::kMicrosecond);

static void BM_WarehouseStepAllCratesDragged(benchmark::State& state)
{
    Warehouse w;
    engine::SceneObject* target = w.game->DragArch()->DragTarget();
    target->SetActive(true);
    for (WarehouseCrate* crate : w.game->Crates())
        crate->StartFollowing(*target);
    float t = 0;
    for (auto _ : state) {
        // The target sweeps to and fro over the arch, as a finger would.
        t += Frame;
        target->Transform().SetPosition(WarehouseMinigameScene::StageOrigin +
                                        engine::Vec3{3 * std::sin(t), 4, std::cos(t)});
        w.physics->Step(Frame);
    }
    state.counters["crates"] = static_cast<double>(w.game->Crates().size());
}
BENCHMARK(BM_WarehouseStepAllCratesDragged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
