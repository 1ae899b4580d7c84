// The whole game in this process: start-up to the strategic map (headless), one frame of the strategic map of a
// new game in a window (the committed regions, or a synthetic world of 1,000; handed over, or drawn), one frame of a
// built region with ten buildings, five cars on the road and a processor's details open at 1280x720 (drawn in memory by
// the software renderer, or in a window by OpenGL), the same frame with the camera where the woods show each of their
// three levels of detail, and an autosave of that game.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "../persistence/AutosaveTiming.hpp"
#include "SyntheticWorld.hpp"
#include "app/quorblen/Presentation.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/loop/FixedStepDriver.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/UiSystem.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/decor/DecorRendering.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/strategic/World.hpp"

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

/// The process's resident memory now, in MB (VmRSS).
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void StartToMap(benchmark::State& state)
{
    double resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>();
        state.ResumeTiming();
        {
            QMX::App::GameSession game({.DataDir = data->Path()});
            game.Start();
            RunUntil(game, [&] { return OnTheMap(game); });
            state.PauseTiming();
            resident = std::max(resident, ResidentMegabytes());
            game.Quit();
        }
        data.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = resident;
}
BENCHMARK(StartToMap)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// Resolves from the main scene first, then the project (some systems live in one, some in the other).
template <class T> T* Find(QMX::App::GameSession& game)
{
    if (engine::Scene* scene = game.Scenes().GetSceneByName("MainScene"))
        if (T* found = scene->GetContainer()->TryGet<T>()) return found;
    return game.Project().TryGet<T>();
}

/// A game on a built region with ten buildings around its headquarters, five cars on the road and a
/// processor's details open: what a player has about an hour in.
class BusyRegion
{
public:
    explicit BusyRegion(bool window)
        : session_(std::make_unique<QMX::App::GameSession>(
              QMX::App::GameSessionOptions{.DataDir = data_.Path(), .DrawOffscreen = !window, .Window = window}))
    {
        QMX::App::GameSession& game = *session_;
        game.Start();
        RunUntil(game, [&] { return OnTheMap(game); });
        // What the "region" command does, without the console a release build leaves out.
        auto* world = game.Scenes().FindObjectOfType<QMX::World::World>();
        if (!world) throw std::runtime_error("the game has no world");
        world->RegionCommand(1591);
        RunUntil(game, [&] {
            auto* buildings = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
            return buildings && buildings->MainRegionAccessBuilding() && OnTheMap(game);
        });
        Frames(300); // the loading screen's linger, the camera settling, the first start's check
        Build();
        Drive();
        Frames(240); // the cars drive out one after another
        game.Scenes()
            .GetSceneByName("MainScene")
            ->GetContainer()
            ->Get<engine::SignalBus>()
            .Fire(
                QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(processor_), std::nullopt}});
        Frames(60);
    }
    ~BusyRegion() { session_->Quit(); }

    QMX::App::GameSession& Game() { return *session_; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            session_->RunFrame();
    }
    int CarsOnTheRoad() const
    {
        int n = 0;
        for (auto* car : vehicles_->SpawnedTransporterVehicles())
            if (car->Object().ActiveInHierarchy()) ++n;
        return n;
    }

private:
    void Build()
    {
        QMX::App::GameSession& game = *session_;
        auto* buildings = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
        const engine::Vec3 hq = buildings->MainRegionAccessBuilding()->Object().Transform().Position();
        std::vector<const QMX::MapObjects::BuildingDefinition*> kinds;
        for (const auto& [name, building] :
             Find<QMX::MapObjects::ProductionDefinitions>(game)->Buildings().Definitions())
            if (!dynamic_cast<const QMX::MapObjects::RegionAccessBuildingDefinition*>(building.get()))
                kinds.push_back(building.get());
        int placed = 0;
        for (int attempt = 0; placed < 10 && attempt < 200; ++attempt) {
            const auto* kind = kinds[static_cast<size_t>(attempt) % kinds.size()];
            const double angle = attempt * 2.39996; // golden angle: a spread of spots around the headquarters
            const float radius = 12.0f + 1.5f * static_cast<float>(attempt);
            auto spawned = buildings->TrySpawnBuildingNear(*kind,
                                                           {hq.x + radius * static_cast<float>(std::cos(angle)),
                                                            hq.y + radius * static_cast<float>(std::sin(angle))},
                                                           10);
            if (!spawned.Succeeded()) continue;
            ++placed;
            if (!processor_ && dynamic_cast<const QMX::MapObjects::ProductProcessorBuildingDefinition*>(kind))
                processor_ = spawned.Value;
        }
        if (placed < 10 || !processor_) throw std::runtime_error("ten buildings with a processor did not fit");
    }

    /// Five cars carry the processor's inputs from the headquarters, trip after trip.
    void Drive()
    {
        QMX::App::GameSession& game = *session_;
        auto* buildings = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
        auto& hq = *buildings->MainRegionAccessBuilding()->GetComponent<QMX::MapObjects::Targetable>();
        auto& to = *processor_->GetComponent<QMX::MapObjects::Targetable>();
        for (auto* system : game.Scenes().FindObjectsOfType<QMX::Transport::VehicleSystem>(false))
            if (system->ParentRegion()) vehicles_ = system;
        if (!vehicles_) throw std::runtime_error("the region has no vehicles");
        while (vehicles_->GetAvailableTransportersCount("T0Car") < 5)
            vehicles_->GrantVehicle("T0Car");
        const auto* recipe = dynamic_cast<const QMX::MapObjects::ProductProcessorBuildingDefinition&>(
                                 processor_->GetComponent<QMX::MapObjects::Building>()->BuildingDefinitionData())
                                 .CraftingRecipe();
        const std::string input = recipe->Inputs().front()->Product().ProductId();
        hq.AttachedStorage()->Deposit(input, 100000);
        auto mission = Find<QMX::Transport::MissionFactory>(game)->CreateNew(1591, "Bench", {{input, 100000}}, hq, to);
        const auto cars = vehicles_->GetAvailableTransporterClosestToPickup(hq.EntrancePosition(), "T0Car", 5);
        if (!Find<QMX::Transport::TransportManager>(game)->SendTransportMission(std::move(mission), cars))
            throw std::runtime_error("the cars were not sent");
    }

    DataFolder data_;
    std::unique_ptr<QMX::App::GameSession> session_;
    engine::SceneObject* processor_ = nullptr;
    QMX::Transport::VehicleSystem* vehicles_ = nullptr;
};

/// The window on SDL's offscreen display, drawn by Mesa's OpenGL (llvmpipe on a machine without a GPU). The
/// renderer is left to SDL's choice, as the game's window leaves it: SDL batches its commands only then. The
/// benchmarks skip where that choice is not OpenGL.
void UseOpenGlWindow()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

bool DrawsWithOpenGl()
{
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_RendererInfo info{};
    return window && SDL_GetRenderer(window) && SDL_GetRendererInfo(SDL_GetRenderer(window), &info) == 0 &&
           std::string(info.name) == "opengl";
}

/// What the last frame drew of the world: its draw calls and triangles, so a figure shows what it cost for, and
/// the threads its projection was shared over.
void WorldDrawCounters(benchmark::State& state, QMX::App::GameSession& game)
{
    const engine::RenderStats& drawn = game.Project().Get<engine::RenderSystem>().Stats();
    state.counters["map_draw_calls"] = drawn.DrawCalls;
    state.counters["map_triangles"] = static_cast<double>(drawn.Triangles);
    state.counters["projecting_threads"] = drawn.ProjectingThreads;
}

/// Per-frame times as the frame-time percentiles a player feels.
void FramePercentiles(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

std::unique_ptr<BusyRegion>& Busy();

/// Waits until the window's frame is drawn: reading a pixel back finishes what the driver queued, as a window
/// system's swap does. SDL's offscreen display swaps at once, so without it a frame is only handed over (the
/// device's present has waited for the frame before it).
void WaitUntilDrawn()
{
    SDL_Renderer* sdl = SDL_GetRenderer(SDL_GetWindowFromID(1));
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
}

/// CPU seconds the driver's drawing threads (llvmpipe's) have used so far: the part of a frame the main
/// thread's CPU time does not show.
double DrawingThreadsCpuSeconds()
{
    double ticks = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string comm;
        std::ifstream(task.path() / "comm") >> comm;
        if (comm.rfind("llvmpipe", 0) != 0) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // utime and stime are the 14th and 15th fields, counted after the name's closing parenthesis.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string skipped;
        for (int field = 3; field < 14; ++field)
            rest >> skipped;
        double user = 0, system = 0;
        rest >> user >> system;
        ticks += user + system;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// One frame of a new game's strategic map in the window while the camera pans (every plate is placed again),
/// over the committed regions (`cols` 0) or a synthetic grid of `cols` x `rows` regions, once the first start's
/// device timing has put its cover away; `drawn` waits for each frame to be drawn, not only handed over. The
/// resident memory after the frames shows what the driver holds of frames still queued.
void StrategicMapFrame(benchmark::State& state, int cols, int rows, bool drawn)
{
    Busy().reset();
    UseOpenGlWindow();
    DataFolder data;
    const std::filesystem::path assets = data.Path() / "assets";
    if (cols > 0) benchgame::WriteSyntheticAssets(assets, cols, rows);
    QMX::App::GameSession game(
        {.DataDir = data.Path(), .AssetsDir = cols > 0 ? assets : std::filesystem::path(), .Window = true});
    game.Start();
    RunUntil(game, [&] { return OnTheMap(game); });
    for (int i = 0; i < 120; ++i) // the loading screen's linger, the camera settling
        game.RunFrame();
    // A first start times the device once, under its own cover: those frames are not the map's.
    auto* device = game.Scenes().FindObjectOfType<QMX::Core::DeviceBenchmark>();
    for (int i = 0; device && i < 1200 && (device->IsCoverShown() || device->RunsStarted() == 0); ++i)
        game.RunFrame();
    if (!DrawsWithOpenGl()) {
        state.SkipWithError("no OpenGL renderer here");
        game.Quit();
        return;
    }
    auto* camera = Find<QMX::World::IMapCameraController>(game);
    if (!camera) {
        state.SkipWithError("the map has no camera controller");
        game.Quit();
        return;
    }
    const engine::Vec3 at = camera->CameraPosition();
    if (drawn) WaitUntilDrawn(); // what the frames before queued is not the first measured frame's
    std::vector<double> ms;
    int frame = 0;
    const double drawingBefore = DrawingThreadsCpuSeconds();
    for (auto _ : state) {
        // A pan as a drag makes it: a little further each frame, then back.
        const float shift = 0.4f * static_cast<float>(frame % 60);
        ++frame;
        camera->CenterCameraOn({at.x + shift, at.y + 0.5f * shift}, false);
        const auto start = std::chrono::steady_clock::now();
        game.RunFrame();
        if (drawn) WaitUntilDrawn();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["drawing_threads_cpu_ms"] =
        (DrawingThreadsCpuSeconds() - drawingBefore) * 1e3 / static_cast<double>(std::max(frame, 1));
    state.counters["resident_MB"] = ResidentMegabytes();
    FramePercentiles(state, std::move(ms));
    state.counters["regions"] = cols > 0 ? cols * rows : 114;
    state.counters["ui_draw_calls"] = game.Project().Get<engine::UiSystem>().Stats().DrawCalls;
    state.counters["ui_triangles"] = static_cast<double>(game.Project().Get<engine::UiSystem>().Stats().Triangles);
    WorldDrawCounters(state, game);
    game.Quit();
}
BENCHMARK_CAPTURE(StrategicMapFrame, committed, 0, 0, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(StrategicMapFrame, synthetic1000, 40, 25, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(StrategicMapFrame, committed_drawn, 0, 0, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

/// The intervals between the frames the window is handed at 60 a second while the strategic map pans, as the
/// game's own run paces them (`paced`), or with the plain sleep to each deadline that pacing used before, for the
/// same game in the same run. Counted: the share within 16.7 +- 1.5 ms, the share above 18.2 ms, percentiles.
void PresentIntervals(benchmark::State& state, bool paced)
{
    Busy().reset();
    UseOpenGlWindow();
    DataFolder data;
    QMX::App::GameSession game({.DataDir = data.Path(), .Window = true});
    game.Start();
    RunUntil(game, [&] { return OnTheMap(game); });
    for (int i = 0; i < 120; ++i)
        game.RunFrame();
    auto* device = game.Scenes().FindObjectOfType<QMX::Core::DeviceBenchmark>();
    for (int i = 0; device && i < 1200 && (device->IsCoverShown() || device->RunsStarted() == 0); ++i)
        game.RunFrame();
    auto* camera = Find<QMX::World::IMapCameraController>(game);
    if (!DrawsWithOpenGl() || !camera) {
        state.SkipWithError("no OpenGL renderer or map camera here");
        game.Quit();
        return;
    }
    using Clock = std::chrono::steady_clock;
    engine::FrameLoop& loop = game.Project().Get<engine::FrameLoop>();
    auto& presentation = game.Project().Get<QMX::App::Presentation>();
    std::vector<Clock::time_point> presents;
    presents.reserve(4096);
    const std::function<void()> present = loop.PresentHook();
    loop.SetPresentHook([&] {
        if (present) present();
        presents.push_back(Clock::now());
    });
    const engine::Vec3 at = camera->CameraPosition();
    int frame = 0;
    auto pan = [&] {
        const float shift = 0.4f * static_cast<float>(frame % 60);
        ++frame;
        camera->CenterCameraOn({at.x + shift, at.y + 0.5f * shift}, false);
    };
    constexpr int kFrames = 600;
    constexpr double kStep = 1.0 / 60;
    std::vector<double> intervals;
    for (auto _ : state) {
        presents.clear();
        if (paced) {
            engine::FixedStepDriver driver(loop);
            driver.SetPaced(true);
            driver.SetBeforeFrame([&] {
                presentation.BeginFrame();
                pan();
            });
            driver.Run(kFrames, kStep);
        } else {
            const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
            auto due = Clock::now();
            for (int i = 0; i < kFrames; ++i) {
                presentation.BeginFrame();
                pan();
                loop.RunFrame(kStep);
                due += step;
                if (due > Clock::now()) std::this_thread::sleep_until(due);
            }
        }
        for (size_t i = 1; i < presents.size(); ++i)
            intervals.push_back(std::chrono::duration<double, std::milli>(presents[i] - presents[i - 1]).count());
    }
    loop.SetPresentHook(present);
    const double n = static_cast<double>(std::max<size_t>(intervals.size(), 1));
    const double nominal = kStep * 1000.0;
    state.counters["within_1.5ms_pct"] =
        100.0 *
        static_cast<double>(std::count_if(intervals.begin(), intervals.end(),
                                          [&](double ms) { return std::abs(ms - nominal) <= 1.5; })) /
        n;
    state.counters["over_18.2ms_pct"] =
        100.0 *
        static_cast<double>(
            std::count_if(intervals.begin(), intervals.end(), [&](double ms) { return ms > nominal + 1.5; })) /
        n;
    state.counters["intervals"] = static_cast<double>(intervals.size());
    FramePercentiles(state, std::move(intervals));
    game.Quit();
}
BENCHMARK_CAPTURE(PresentIntervals, paced, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(PresentIntervals, sleep_only, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// One game at a time in a process: the software cases share theirs, the OpenGL case opens its own after it.
/// main() ends it before the program exits, as the game may not be torn down by the exit handlers.
std::unique_ptr<BusyRegion>& Busy()
{
    static std::unique_ptr<BusyRegion> busy;
    return busy;
}

bool& BusyInWindow()
{
    static bool window = false;
    return window;
}

/// The busy game of that kind, started again only when the last one was of the other kind.
BusyRegion& BusyGame(bool window)
{
    if (Busy() && BusyInWindow() == window) return *Busy();
    Busy().reset();
    if (window) UseOpenGlWindow();
    Busy() = std::make_unique<BusyRegion>(window);
    BusyInWindow() = window;
    return *Busy();
}

/// The busy game of that kind, or none (and the benchmark skipped) where OpenGL is asked for and not there.
BusyRegion* BusyGameOrSkip(benchmark::State& state, bool opengl)
{
    BusyRegion& busy = BusyGame(opengl);
    if (opengl && !DrawsWithOpenGl()) {
        state.SkipWithError("no OpenGL renderer here");
        Busy().reset();
        return nullptr;
    }
    return &busy;
}

void RegionFrame(benchmark::State& state, bool opengl)
{
    BusyRegion* busy = BusyGameOrSkip(state, opengl);
    if (!busy) return;
    for (auto _ : state)
        busy->Game().RunFrame();
    state.counters["cars_on_road"] = busy->CarsOnTheRoad();
    WorldDrawCounters(state, busy->Game());
}
BENCHMARK_CAPTURE(RegionFrame, software, false)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The layers of the region's decoration that show the level of detail `lod` now.
int LayersAt(QMX::App::GameSession& game, int lod)
{
    int n = 0;
    for (auto* layer : game.Scenes().FindObjectsOfType<QMX::World::DecorLayerRenderer>(false))
        n += layer->ShownLevel() == lod;
    return n;
}

/// The same busy region's frame, its woods decorated, the camera at the height where most of the decoration's
/// layers show the level of detail asked for (0 near, 1 middle, 2 far), with the props of the map on it.
void DecoratedRegionFrame(benchmark::State& state, bool opengl)
{
    BusyRegion* busy = BusyGameOrSkip(state, opengl);
    if (!busy) return;
    QMX::App::GameSession& game = busy->Game();
    const int lod = static_cast<int>(state.range(0));
    auto* decor = game.Scenes().FindObjectOfType<QMX::World::GroundDecorSystem>();
    if (!decor) {
        state.SkipWithError("the region has no decoration");
        return;
    }
    RunUntil(game, [&] { return decor->IsInitialized() && decor->Scheduler().QueuesSurelyEmpty(); });
    auto* camera = Find<QMX::World::IMapCameraController>(game);
    double zoom = camera->CurrentZoomFactor();
    int most = -1;
    for (const double candidate : {8.0, 5.0, 3.0, 2.0, 1.5, 1.0, 0.7, 0.5, 0.35, 0.25}) {
        camera->SetCameraZoom(candidate);
        busy->Frames(10);
        if (const int n = LayersAt(game, lod); n > most) {
            most = n;
            zoom = candidate;
        }
    }
    camera->SetCameraZoom(zoom);
    busy->Frames(10);
    for (auto _ : state)
        game.RunFrame();
    state.counters["zoom"] = zoom;
    state.counters["layers_at_lod"] = LayersAt(game, lod);
    state.counters["layers_shown"] = LayersAt(game, 0) + LayersAt(game, 1) + LayersAt(game, 2);
    WorldDrawCounters(state, game);
}
BENCHMARK_CAPTURE(DecoratedRegionFrame, software, false)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// An autosave of that game as the timer starts it: the time its steps take on the main thread (the save
/// signal, the hop back, the write) against the whole save, packing on the pool included.
void Autosave(benchmark::State& state)
{
    QMX::App::GameSession& game = (Busy() ? *Busy() : BusyGame(false)).Game();
    auto& store = *Find<QMX::Persistence::IPersistenceSystem>(game);
    auto& scheduler = game.Project().Get<engine::MainThreadScheduler>();
    double mainMs = 0, beforeMs = 0, totalMs = 0;
    for (auto _ : state) {
        const QMX::Persistence::Bench::AutosaveTiming timing = QMX::Persistence::Bench::TimeAutosave(store, scheduler);
        mainMs += timing.MainThreadMs;
        beforeMs += timing.BeforePoolMs;
        totalMs += timing.WholeMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["main_thread_ms"] = mainMs / n;
    state.counters["before_pool_ms"] = beforeMs / n;
    state.counters["whole_save_ms"] = totalMs / n;
}
BENCHMARK(Autosave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RegionFrame, opengl, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecoratedRegionFrame, opengl, true)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Busy().reset();
    return 0;
}
