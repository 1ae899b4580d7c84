/*
 * Stands up a private set of engine services and a scene, builds a road network in it and renders
 * one frame of the result. The surface is ready when Initialize returns, but the shoulders arrive
 * through the scheduler, so the code pumps it until the network reports them done. Only then is
 * the camera placed and the picture drawn.
 */
#include "world/roads/RoadMeshPicture.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "world/roads/RoadNetworkTemplate.hpp"

namespace QMX::World {

namespace {

// Stand-alone drawing needs no routes, so each request gets a null route.
struct NoRouteFinder final : IRouteFinder
{
    std::shared_ptr<const IRoute> GetRoute(engine::Vec3, engine::Vec3, DistanceCalculationMode) override
    {
        return nullptr;
    }
    void ClearSegmentCache() override {}
};

struct KeptClipboard final : engine::IClipboard
{
    std::string text;
    void SetText(std::string_view t) override { text = t; }
    std::string GetText() const override { return text; }
};

} // namespace

std::unique_ptr<engine::RenderDevice> RoadMeshPicture::Render(Core::GeometryView roads, int width, int height,
                                                              std::optional<RoadMeshView> view)
{
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::Pathfinder pathfinder;
    engine::ConsoleRegistry console;
    KeptClipboard clipboard;
    NoRouteFinder routes;
    const Core::DeviceInfo device;
    Core::LoadingScreenSystem loading(frames, device);
    engine::MainThreadScheduler scheduler(frames, clock);
    engine::SchedulerScope scope(scheduler);
    // Declared after the services, so it is destroyed before them; the network in its scene holds
    // references to them.
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("RoadMeshPicture");

    RoadNetwork& network = RoadNetworkTemplate::Instantiate(scene.CreateObject("Region"),
                                                            {pathfinder, console, clipboard, routes, loading});
    network.Initialize(roads);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // ShouldersDone also turns true when the shoulder work failed, so the picture may then show
    // the surface alone.
    while (!network.ShouldersDone()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("The road shoulders took too long.");
        scheduler.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    if (!view) {
        const auto box = network.Geometry().GetEnvelope();
        // The lower bound of 1 avoids dividing by a zero height. For roads 40 wide and 10 high in
        // a 200 x 100 picture, aspect is 2 and half becomes max(10, 20) * 0.5 + 8 = 18.
        const float aspect = float(width) / float(std::max(height, 1));
        // Room for the shoulders around the outermost roads.
        const float half = std::max(float(box.Height()), float(box.Width()) / aspect) * 0.5f + 8;
        view = RoadMeshView{box.Centre(), half};
    }
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.Transform().SetPosition({float(view->Centre.x), float(view->Centre.y), -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.Orthographic = true;
    camera.OrthographicSize = view->HalfHeight;
    camera.BackgroundColor = engine::Color::Black();

    auto target = engine::RenderDevice::CreateOffscreen(width, height);
    engine::RenderSystem renderer;
    target->Clear(engine::Color::Black());
    renderer.Render(*target);
    return target;
}

} // namespace QMX::World
