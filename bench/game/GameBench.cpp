// The whole game in this process, headless: start-up to the strategic map, and one frame of a built region
// with the HUD over it, drawn in memory at 1280x720 by the software renderer.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "app/quorblen/QuorblenApp.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"

namespace {

/// A fresh data folder whose terms are already accepted, so that nothing waits for a press.
class DataFolder
{
public:
    DataFolder()
    {
        std::mt19937_64 random(std::random_device{}());
        path_ = std::filesystem::temp_directory_path() / ("quorblen-bench-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / "settings.json")
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    }
    ~DataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void RunUntil(QMX::App::GameSession& game, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the game never got there");
        game.RunFrame();
    }
}

bool OnTheMap(QMX::App::GameSession& game)
{
    return !game.Project().Get<QMX::Core::LoadingScreenSystem>().ShouldShowLoadingScreen() &&
           game.Scenes().FindObjectOfType<QMX::Hud::HUDViewController>() != nullptr;
}

void StartToMap(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>();
        state.ResumeTiming();
        {
            QMX::App::GameSession game({.DataDir = data->Path()});
            game.Start();
            RunUntil(game, [&] { return OnTheMap(game); });
            state.PauseTiming();
            game.Quit();
        }
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToMap)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void RegionFrame(benchmark::State& state)
{
    DataFolder data;
    QMX::App::GameSession game({.DataDir = data.Path(), .DrawOffscreen = true});
    game.Start();
    RunUntil(game, [&] { return OnTheMap(game); });
    game.Project().Get<engine::ConsoleRegistry>().Execute("region 1591");
    RunUntil(game, [&] {
        auto* buildings = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
        return buildings && buildings->MainRegionAccessBuilding() && OnTheMap(game);
    });
    for (int i = 0; i < 300; ++i) // the loading screen's linger, the camera settling, the first start's check
        game.RunFrame();
    for (auto _ : state)
        game.RunFrame();
    game.Quit();
}
BENCHMARK(RegionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
