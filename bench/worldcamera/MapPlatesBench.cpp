// 1,000 map plates with level-of-detail followers over a moving and a resting map camera: the late update of a
// frame (projection, culling, level of detail).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "core/config/GameConfig.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "world/camera/CameraController.hpp"
#include "world/mapviews/MapView.hpp"
#include "world/mapviews/MapViewLOD.hpp"

namespace {

using namespace QMX;

// Adds nothing to the map view but takes over its constructors, so that it can be attached as a
// component.
class Plate final : public World::MapObjectMapView
{
public:
    using MapObjectMapView::MapObjectMapView;
};

// The least a plate needs to know of its building: an id of its own, with name and type the same
// for all.
struct Named final : Core::IIdentifiable
{
    explicit Named(std::string i) : id(std::move(i)) {}
    std::string id;
    std::string Id() const override { return id; }
    std::string ObjectName() const override { return "Depot"; }
    std::string AnalyticalType() const override { return "building"; }
};

// A scene with one camera, a canvas and the given number of buildings, each with its plate, label
// and badge.
struct Map
{
    engine::SceneManager scenes;
    engine::FrameClock frames;
    engine::SignalBus bus;
    engine::TweenManager tweens;
    Core::CameraConfig config;
    Core::UIConfig ui;
    World::PerspectiveCameraController* camera = nullptr;

    explicit Map(int plates)
    {
        // Fixed before the scene is built, since projection and culling depend on the size of the
        // screen.
        engine::Screen::SetSize(1920, 1080);
        bus.Declare<Core::MapViewChanged>(true);
        engine::Scene& scene = scenes.CreateScene("Map");
        engine::SceneObject& eye = scene.CreateObject("Main Camera");
        eye.Transform().SetPosition({0, 0, -100});
        eye.Transform().SetLocalEulerAngles({-20, 0, 0});
        eye.AddComponent<engine::Camera>().FieldOfView = 40;
        World::MapCameraServices services;
        services.Frames = &frames;
        services.Bus = &bus;
        services.Config = &config;
        camera = &eye.AddComponent<World::PerspectiveCameraController>(services);
        // The limits come first, so that the zoom of 2.2 set next lies inside the range from 1 to
        // 7.
        camera->ChangeCameraZoomLimits(1, 7, 3);
        camera->SetCameraZoom(2.2); // between the thresholds: followers stay live
        auto& library = eye.AddComponent<World::CameraLibrary>();
        // The library knows its main camera before the first plate is made, as each plate is given
        // the library.
        library.SetMainCamera(eye.GetComponent<engine::Camera>());

        engine::SceneObject& canvas = scene.CreateObject("Plates");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& host = canvas.AddChild("LocalHost");
        host.AddComponent<engine::RectTransform>().Stretch();
        // A fixed seed gives the same layout in each run, which keeps the results comparable.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> spread(-150, 150);
        for (int i = 0; i < plates; ++i) {
            engine::SceneObject& building = scene.CreateObject("Building");
            // Within braces the arguments are evaluated from left to right, so x is always drawn
            // before y and the layout stays reproducible.
            building.Transform().SetPosition({spread(random), spread(random), 0});
            engine::SceneObject& o = scene.CreateObject("Plate");
            o.AddComponent<engine::RectTransform>();
            o.AddComponent<engine::Canvas>();
            auto& plate = o.AddComponent<Plate>(ui, &library, nullptr);
            plate.Initialize(Named{std::to_string(i)}, host, building);
            engine::SceneObject& content = o.AddChild("Content");
            content.AddComponent<engine::RectTransform>();
            content.AddComponent<World::MapViewLOD>(*camera, &bus, tweens);
            engine::SceneObject& label = content.AddChild("Label");
            label.AddComponent<engine::RectTransform>();
            label.AddComponent<engine::Text>().SetFontSize(30);
            // The label is 30 high by default and has an entry of 20 for the low state.
            label.AddComponent<World::MapViewLODFontSize>(tweens).elementSettings = {{World::LodState::Low, 20}};
            engine::SceneObject& badge = content.AddChild("Level");
            badge.AddComponent<engine::RectTransform>();
            badge.AddComponent<engine::CanvasGroup>();
            badge.AddComponent<World::MapViewLODHide>(tweens).hideStateAndBelow = World::LodState::Medium;
        }
        // The first frame's one-time work is done here, before anything is measured.
        Frame();
    }
    // The manager is declared first and would be destroyed last, after the bus, the tweens and the
    // configuration its components refer to. Unloading here removes them while those still exist.
    ~Map() { scenes.UnloadAll(); }
    void Frame()
    {
        frames.Advance(1.0 / 60);
        scenes.Update();
        scenes.LateUpdate();
        tweens.Update(1.0f / 60, 1.0f / 60);
    }
};

// Performs the steps of Map::Frame one by one, so that the clock can run for the late update
// alone.
void Plates(benchmark::State& state, bool panning)
{
    Map map(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (panning) {
            // The camera moves 0.4 a frame and wraps at 60, so it jumps back to the start after
            // about 150 frames and never leaves the field of buildings.
            x += 0.4f;
            map.camera->MoveCameraAbsolute({std::fmod(x, 60.0f), 0});
        }
        map.frames.Advance(1.0 / 60);
        map.scenes.Update();
        state.ResumeTiming();
        map.scenes.LateUpdate();
        state.PauseTiming();
        // Tweens started by the level of detail advance here, outside the measured time, and so do
        // not pile up.
        map.tweens.Update(1.0f / 60, 1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["plates"] = static_cast<double>(state.range(0));
}

void BM_MapPlatesLateUpdatePanning(benchmark::State& state)
{
    Plates(state, true);
}
void BM_MapPlatesLateUpdateAtRest(benchmark::State& state)
{
    Plates(state, false);
}

// The argument arrives as state.range(0) and becomes the number of plates.
BENCHMARK(BM_MapPlatesLateUpdatePanning)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapPlatesLateUpdateAtRest)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
// Defines the program's main function, so only one source file linked into it may contain this
// line.
BENCHMARK_MAIN();
