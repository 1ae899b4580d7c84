/*
 * Assembles the scene's map camera, tap inputs and picture-in-picture inset from services in the
 * container. Install binds the handles first; Build later creates the objects and attaches them,
 * so the handles throw if used in between. BuildCamera makes just the camera and its state
 * controller and leaves the handles alone. Many callbacks made here capture raw pointers to
 * container services or scene objects, which therefore have to outlive the components that call
 * them.
 */
#include "world/mapcamera/MapCameraSetup.hpp"

#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/diagnostics/ITelemetryQueue.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/camera/CameraController.hpp"
#include "world/camera/MainCameraStateController.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/mapcamera/MapCameraHandles.hpp"
#include "world/mapinput/WorldMapInput.hpp"
#include "world/pip/PipPrefab.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Camera");

struct NamedEase
{
    const char* Name;
    engine::Ease Ease;
};
// Names the settings file may use for transitionEase. The match is exact, including case, and Load
// rejects a name that is not listed, so a new ease needs a row here.
constexpr NamedEase kEases[] = {{"Linear", engine::Ease::Linear},         {"InOutSine", engine::Ease::InOutSine},
                                {"InOutQuad", engine::Ease::InOutQuad},   {"InOutCubic", engine::Ease::InOutCubic},
                                {"InOutQuart", engine::Ease::InOutQuart}, {"OutCubic", engine::Ease::OutCubic},
                                {"OutQuad", engine::Ease::OutQuad}};

engine::Vec2 ReadVec2(const engine::DefinitionReader& r, std::string_view field)
{
    const engine::DefinitionReader v = r.Object(field);
    return {v.Required<float>("x"), v.Required<float>("y")};
}

/// The analytics queue as the inset's telemetry.
class AnalyticsTelemetry final : public Core::ITelemetryQueue
{
public:
    void PushEvent(const std::string& name, std::vector<Core::TelemetryProperty> properties) override
    {
        Online::GameEventProperties props;
        // Each property is converted to the analytics value type one by one, keeping the order in
        // which it was given.
        for (auto& [key, value] : properties)
            props.emplace_back(key, Online::GameEventValue(value));
        Online::QmxAnalytics::Queue().PushTelemetryEvent(name, std::move(props));
    }
    // Nothing is buffered in this adapter, since PushEvent hands events on at once; the shared
    // analytics queue is not flushed or stopped from here.
    void FlushAndStopProcessing() override {}
};

/// Owns what the scene's camera services share for as long as the scene lives.
class MapCameraServicesHolder final : public engine::Component
{
public:
    AnalyticsTelemetry Telemetry;
    // Seeded from the clock, so the sequence differs from run to run and cannot be relied on to
    // repeat.
    std::mt19937 Random{static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

} // namespace

MapCameraSettings MapCameraSettings::Load(const engine::AssetStore& assets)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(assets.ReadText(Path));
    } catch (const nlohmann::json::exception& e) {
        // JSON errors become the error type used for definitions, with the file path and an empty
        // field name because the text as a whole failed.
        throw engine::DefinitionError(Path, "", e.what());
    }
    const engine::DefinitionReader r(json, Path);
    MapCameraSettings s;
    s.TiltDegrees = r.Required<float>("tiltDegrees");
    s.FieldOfView = r.Required<float>("fieldOfView");
    s.StartingHeightKm = r.Required<float>("startingHeightKm");
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // The lower bound is excluded and the upper allowed: -80 fails, -79.5 and 0 pass.
    if (!(s.TiltDegrees > -80 && s.TiltDegrees <= 0)) r.Fail("tiltDegrees", "must be between -80 and 0");
    if (!(s.FieldOfView > 0 && s.FieldOfView < 180)) r.Fail("fieldOfView", "must be between 0 and 180");
    if (!(s.StartingHeightKm > 0)) r.Fail("startingHeightKm", "must be above 0");
    const std::string ease = r.Required<std::string>("transitionEase");
    for (const NamedEase& e : kEases)
        if (ease == e.Name) {
            // The ease is copied into the lambda, so the curve does not depend on the loop
            // variable once Load has returned.
            const engine::Ease chosen = e.Ease;
            s.TransitionCurve = [chosen](float t) { return engine::EvaluateEase(chosen, t); };
        }
    // An empty curve means that no row of the table matched.
    if (!s.TransitionCurve) r.Fail("transitionEase", "is not a known ease");
    s.GlobalPanLimitLeftTopCorner = ReadVec2(r, "globalPanLimitLeftTopCorner");
    s.GlobalPanLimitRightBottomCorner = ReadVec2(r, "globalPanLimitRightBottomCorner");
    return s;
}

void MapInputViewSwitch::Show(int mapViewState)
{
    // Exactly one input is enabled, so a tap is not handled by both views. Any state other than
    // Global, including an unknown number, turns on the local one.
    const bool global = mapViewState == static_cast<int>(Core::MapViewState::Global);
    if (Local) Local->SetEnabled(!global);
    if (Global) Global->SetEnabled(global);
}

void MapCameraSetup::Install(engine::Container& c)
{
    // Build attaches through the concrete handle types, while other code asks for the interfaces.
    // Both bindings must lead to the same object, or users of the interface would see a handle
    // that was never attached.
    c.BindSingle<MapCameraHandle>();
    c.BindSingle<IMapCameraController, MapCameraHandle>();
    c.BindSingle<PipSystemHandle>();
    c.BindSingle<IPipSystem, PipSystemHandle>();
}

namespace {

// Gathers what a camera needs from the container. It is called once for the main camera and once
// for the tap inputs and the inset, so both get the same services. Get is used for what is
// required and TryGet for the console, which may be null.
MapCameraServices CameraServices(engine::Container& c, const Economy::IProgressSystem* progress)
{
    auto* bus = &c.Get<engine::SignalBus>();
    MapCameraServices services;
    services.Input = &c.Get<engine::Input>();
    services.Events = &c.Get<engine::EventSystem>();
    services.Frames = &c.Get<engine::IFrameClock>(); // without it the camera would not animate
    services.Bus = bus;
    services.Config = &c.Get<Core::ICameraConfig>();
    services.Progress = progress;
    services.Console = c.TryGet<engine::ConsoleRegistry>(); // none in a composition without the console
    services.CameraHeightChanged = [](float h) { Online::QmxAnalytics::Context().CameraHeight = h; };
    // Captures the bus pointer by value, since the local variable is gone when the camera reports
    // a zoom.
    services.ZoomInputReported = [bus] {
        bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::CameraZoom});
    };
    return services;
}

} // namespace

MapCameraSceneObjects MapCameraSetup::BuildCamera(engine::Container& c, const WorldSceneObjects& world,
                                                  const Economy::IProgressSystem* progress)
{
    MapCameraSceneObjects made;
    engine::Camera* camera = world.MainCamera;
    // Checked before the settings are loaded or anything is changed, so a failure here leaves the
    // scene as it was.
    if (!camera) throw Core::InvalidOperationError("The map camera needs the world's main camera.");
    const MapCameraSettings settings = MapCameraSettings::Load(c.Get<engine::AssetStore>());
    const MapCameraServices services = CameraServices(c, progress);

    engine::SceneObject& object = camera->Object();
    object.Transform().SetLocalEulerAngles({settings.TiltDegrees, 0, 0});
    const engine::Vec3 at = object.Transform().Position();
    // Height is measured along negative z: a starting height of 40 puts the camera at z = -40. Its
    // x and y stay where the scene placed them.
    object.Transform().SetPosition({at.x, at.y, -settings.StartingHeightKm});
    camera->FieldOfView = settings.FieldOfView;
    camera->NearClipPlane = 0.3f;
    camera->FarClipPlane = Core::VideoSettings::GlobalFarClip;
    auto& controller = object.AddComponent<PerspectiveCameraController>(services);
    // Set after AddComponent because the curve comes from the settings, not from the services
    // given to the constructor.
    controller.cameraTransitionCurve = settings.TransitionCurve;
    object.AddComponent<CameraLibrary>().SetMainCamera(camera);
    if (world.WorldRoot) world.WorldRoot->SetMapCamera(&controller);
    made.Controller = &controller;

    auto* atlas = &c.Get<IAtlas>();
    auto* video = &c.Get<Core::VideoSettings>();
    CameraStateServices state;
    state.World = world.WorldRoot;
    state.Bus = services.Bus;
    state.Config = services.Config;
    state.Console = services.Console;
    // Finds the first city of main rank in the region and narrows its position to float. Having no
    // such city is a normal result and gives nullopt. Region data that cannot be read gives the
    // same answer plus a warning, so a bad file does not stop the camera's view change.
    state.MainCityPosition = [atlas](const IStrategicRegion& region) -> std::optional<engine::Vec2> {
        try {
            for (const GeoFeature& f : atlas->GetRegionData(region.Info().RegionId()).Cities()) {
                const CityProps city(f);
                if (city.Rank() == CityRank::Main)
                    return engine::Vec2{static_cast<float>(city.Loc().x), static_cast<float>(city.Loc().y)};
            }
        } catch (const std::exception& e) {
            kLog.Warning(e, "The cities of region {RegionId} cannot be read", region.Info().RegionId());
        }
        return std::nullopt;
    };
    state.AdjustShadows = [video](Core::MapViewState v) { video->AdjustShadowsToCameraState(v); };
    auto& stateController = object.AddComponent<MainCameraStateController>(std::move(state));
    // These limits are for the global view and come from the settings file, so they are not
    // derived from the loaded map.
    stateController.globalCameraPanLimitLeftTopCorner = settings.GlobalPanLimitLeftTopCorner;
    stateController.globalCameraPanLimitRightBottomCorner = settings.GlobalPanLimitRightBottomCorner;
    made.State = &stateController;
    return made;
}

MapCameraSceneObjects MapCameraSetup::Build(engine::Scene& scene, engine::Container& c, const WorldSceneObjects& world)
{
    const Economy::IProgressSystem* progress = &c.Get<Economy::IProgressSystem>();
    MapCameraSceneObjects made = BuildCamera(c, world, progress);
    engine::Camera* camera = world.MainCamera;
    const auto& assets = c.Get<engine::AssetStore>();
    auto* bus = &c.Get<engine::SignalBus>();
    // Created before the inset, which receives pointers to this holder's telemetry and random
    // generator further down.
    auto& holder = scene.CreateObject("MapCameraServices").AddComponent<MapCameraServicesHolder>();
    const MapCameraServices services = CameraServices(c, progress);
    // From here on the camera handle works, including for anything called while the inputs and the
    // inset are being built.
    c.Get<MapCameraHandle>().Attach(*made.Controller);
    auto* video = &c.Get<Core::VideoSettings>();

    // One tap input per view; only the one of the view shown listens.
    MapInputServices input;
    input.Input = services.Input;
    input.Events = services.Events;
    input.Frames = services.Frames;
    input.Bus = bus;
    input.World = world.WorldRoot;
    input.Hud = &c.Get<IHudState>();
    input.Sounds = &c.Get<ITapSounds>();
    // The input asks through a checked reference, so after the camera is destroyed it gets null
    // rather than a dangling pointer.
    engine::Ref<engine::Camera> cameraRef(camera);
    input.MainCamera = [cameraRef] { return cameraRef.Get(); };
    // The strategic region holds a handle on the regional map it built; the tellers sit on the map's root.
    input.FortuneTellers = [world = world.WorldRoot]() -> IFortuneTellerClicks* {
        IStrategicRegion* strategic = world ? world->CurrentRegion() : nullptr;
        auto* handle = dynamic_cast<RegionHandle*>(strategic ? strategic->ChildRegion() : nullptr);
        Region* region = handle ? handle->Get() : nullptr;
        return region ? region->Object().GetComponent<IFortuneTellerClicks>() : nullptr;
    };
    engine::SceneObject& inputs = scene.CreateObject("WorldMapInputs");
    auto& switcher = inputs.AddComponent<MapInputViewSwitch>();
    // Both inputs get the same services and differ only in inputState, the view each one belongs
    // to.
    switcher.Local = &inputs.AddChild("Local").AddComponent<WorldMapInput>(input);
    switcher.Local->inputState = Core::MapViewState::Local;
    switcher.Global = &inputs.AddChild("Global").AddComponent<WorldMapInput>(input);
    switcher.Global->inputState = Core::MapViewState::Global;
    // The signal reports only later changes, so the state at start has to be applied by hand.
    // Without a world root the local view is assumed.
    switcher.Show(
        static_cast<int>(world.WorldRoot ? world.WorldRoot->CurrentMapViewState() : Core::MapViewState::Local));
    // The subscription is stored in the switcher that its callback refers to, tying the two
    // together.
    switcher.onMapViewChanged_ = bus->Subscribe<Core::MapViewChanged>(
        [&switcher](const Core::MapViewChanged& s) { switcher.Show(static_cast<int>(s.MapViewState)); });

    auto& config = c.Get<Core::GameConfig>();
    auto& tweens = c.Get<engine::TweenManager>();
    PipPrefabServices pip;
    // The address of the setting is passed, not its value, so the config object must outlive the
    // inset.
    pip.Pip = {&config.isPipEnabled, bus, world.WorldRoot, &tweens};
    pip.Profiler.Frames = services.Frames;
    pip.Profiler.Device = &c.Get<engine::IDeviceClock>();
    pip.Profiler.Telemetry = &holder.Telemetry;
    pip.Profiler.CreateTechProps = [] {
        Core::PerformanceWatcher* watcher = Core::PerformanceWatcher::Instance();
        // With no performance watcher running, the telemetry simply carries no technical
        // properties.
        return watcher ? watcher->CreateTechProps() : std::vector<Core::TelemetryProperty>{};
    };
    std::mt19937* random = &holder.Random;
    // Draws from 0 up to but not including 1. This and the two functions below share one
    // generator, so each draw affects the next result of the others.
    pip.Profiler.Random01 = [random] { return std::uniform_real_distribution<float>(0, 1)(*random); };
    pip.RandomFloat = [random](float min, float max) {
        return std::uniform_real_distribution<float>(min, max)(*random);
    };
    // The upper bound is exclusive, whereas the standard distribution includes it, hence max - 1:
    // RandomInt(0, 3) gives 0, 1 or 2. Callers must pass max greater than min, as the distribution
    // requires an ordered range.
    pip.RandomInt = [random](int min, int max) { return std::uniform_int_distribution<int>(min, max - 1)(*random); };
    pip.Camera = services;
    pip.Camera.Console = nullptr; // one "debug_pointer" is enough
    pip.Quality = [video] { return video->Quality(); };
    pip.MainCamera = camera;
    made.Pip = PipPrefab::Build(scene, assets, std::move(pip)).System;
    // Checked before attaching, so the inset handle is never bound to nothing. The camera and
    // inputs already exist and stay in the scene when this throws.
    if (!made.Pip) throw Core::InvalidOperationError("The picture-in-picture inset was not built.");
    c.Get<PipSystemHandle>().Attach(*made.Pip);
    return made;
}

} // namespace QMX::World
