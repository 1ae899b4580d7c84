/*
 * Keeps a camera position and zoom for the strategic map and for each region visited, and puts
 * them back when the view changes. EvaluateMapViewState carries a snapshot to the camera: it runs
 * at start, on a region or view change and after a load. LateUpdate carries the camera back into
 * the snapshot of the view on show, so nothing has to be stored when a view is left. Saving writes
 * these snapshots out and loading replaces them.
 */
#include "world/camera/MainCameraStateController.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/CameraController.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Camera");

/// A designer's float as the double it was written as (0.3f gives 0.3, not 0.30000001192...).
double AsWritten(float value)
{
    // fmt prints the shortest decimal that reads back as the same float, so parsing that text as a
    // double drops the error a plain widening would keep.
    return std::stod(fmt::format("{}", value));
}

bool UsableZoom(double zoom)
{
    return std::isfinite(zoom) && zoom > 0;
}

} // namespace

MainCameraStateController::~MainCameraStateController() = default;

void MainCameraStateController::ResetGlobalSnapshot()
{
    globalCameraSnapshot_.RememberedPosition =
        services_.Config ? services_.Config->DefaultGlobalCameraPosition() : engine::Vec2{};
    globalCameraSnapshot_.RememberedZoom =
        services_.Config ? AsWritten(services_.Config->DefaultGlobalViewZoomFactor()) : 1.0;
}

void MainCameraStateController::Start()
{
    cameraController_ = GetComponent<CameraController>();
    // The defaults must be in place before the evaluation at the end of Start, which may show the
    // strategic map straight from this snapshot.
    ResetGlobalSnapshot();
    regionCameraSnapshots_.clear();
    if (services_.Console)
        services_.Console->Register("camera_print", "Prints current camera positioning data", [this] {
            const CameraController* camera = cameraController_.Get();
            if (!camera) return;
            const engine::Vec3 p = camera->CameraPosition();
            kLog.Debug("Camera position: {0}, zoom: {1}", FormatVector({p.x, p.y}), camera->CurrentZoomFactor());
        });
    if (services_.World)
        onRegionChanged_ = services_.World->OnCurrentRegionChanged.Subscribe(
            [this](IStrategicRegion*) { EvaluateMapViewState(services_.World->CurrentMapViewState()); });
    if (engine::SignalBus* bus = services_.Bus) {
        onMapViewChanged_ = bus->Subscribe<Core::MapViewChanged>(
            [this](const Core::MapViewChanged& s) { EvaluateMapViewState(s.MapViewState); });
        onLoad_ =
            bus->Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoadSignal(s); });
        onSave_ =
            bus->Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSaveSignal(s); });
    }
    // The subscriptions report only later changes, so the view already on show is applied once
    // here.
    if (services_.World) EvaluateMapViewState(services_.World->CurrentMapViewState());
}

void MainCameraStateController::OnDestroy()
{
    onRegionChanged_ = {};
    onMapViewChanged_ = {};
    onLoad_ = {};
    onSave_ = {};
}

std::string MainCameraStateController::PositioningText() const
{
    const CameraController* camera = cameraController_.Get();
    if (!camera) return "Camera position: none";
    const engine::Vec3 p = camera->CameraPosition();
    return fmt::format("Camera position: {}, zoom: {}", FormatVector({p.x, p.y}), camera->CurrentZoomFactor());
}

// Works in a fixed order: zoom limits, pan limits, zoom, position, shadows. A local view without a
// current region gets only the zoom limits and the shadows.
void MainCameraStateController::EvaluateMapViewState(Core::MapViewState viewState)
{
    CameraController* camera = cameraController_.Get();
    if (!camera) return;
    const Core::ICameraConfig* config = services_.Config;
    const bool global = viewState == Core::MapViewState::Global;
    if (config) {
        if (global)
            camera->ChangeCameraZoomLimits(AsWritten(config->GlobalViewMinimumZoomFactor()),
                                           AsWritten(config->GlobalViewMaximumZoomFactor()), GlobalZoomSpeedFactor);
        else
            camera->ChangeCameraZoomLimits(AsWritten(config->LocalViewMinimumZoomFactor()),
                                           AsWritten(config->LocalViewMaximumZoomFactor()), LocalZoomSpeedFactor);
    }
    if (global) {
        camera->ChangeCameraPanLimits(globalCameraPanLimitLeftTopCorner, globalCameraPanLimitRightBottomCorner);
        // SetCameraZoom does not clamp, so the remembered zoom is applied as it stands, even
        // outside the limits set above.
        camera->SetCameraZoom(globalCameraSnapshot_.RememberedZoom);
        camera->MoveCameraAbsolute(globalCameraSnapshot_.RememberedPosition);
    } else if (const IStrategicRegion* region = services_.World ? services_.World->CurrentRegion() : nullptr) {
        const IRegionInformation& info = region->Info();
        const Core::Envelope b = info.Bounds();
        // Map y grows upwards, so the top-left corner pairs minX with maxY: bounds of x 0..100 and
        // y 0..50 give (0, 50) and (100, 0).
        camera->ChangeCameraPanLimits({static_cast<float>(b.minX), static_cast<float>(b.maxY)},
                                      {static_cast<float>(b.maxX), static_cast<float>(b.minY)});
        // A region has no snapshot until LateUpdate has run with it on show or a load brought one
        // in; until then the default zoom and a city decide the view.
        const auto it = regionCameraSnapshots_.find(info.RegionId());
        const double zoom = it != regionCameraSnapshots_.end()
                                ? it->second.RememberedZoom
                                : (config ? AsWritten(config->DefaultLocalViewZoomFactor()) : 1.0);
        // The zoom has to come before the position, because TransformByAngle below works from the
        // camera's current height, which the zoom changes on a perspective camera.
        camera->SetCameraZoom(zoom);
        engine::Vec2 position;
        if (it != regionCameraSnapshots_.end())
            position = it->second.RememberedPosition;
        else {
            // A region without a main city is looked at through its biggest city.
            std::optional<engine::Vec2> city =
                services_.MainCityPosition ? services_.MainCityPosition(*region) : std::nullopt;
            const Core::Coord biggest = info.BiggestCityPosition();
            // A city is a ground point and must be turned into the camera position that looks at
            // it; a remembered position is already one and skips this step.
            position = camera->TransformByAngle(
                city.value_or(engine::Vec2{static_cast<float>(biggest.x), static_cast<float>(biggest.y)}));
        }
        camera->MoveCameraAbsolute(position);
    }
    if (services_.AdjustShadows) services_.AdjustShadows(viewState);
}

void MainCameraStateController::LateUpdate()
{
    const CameraController* camera = cameraController_.Get();
    if (!camera || !services_.World) return;
    const engine::Vec3 p = camera->CameraPosition();
    const CameraSnapshot now{{p.x, p.y}, camera->CurrentZoomFactor()};
    // The index operator adds a region the first time it is on show here, and from then on its
    // defaults are no longer used.
    if (services_.World->CurrentMapViewState() == Core::MapViewState::Global)
        globalCameraSnapshot_ = now;
    else if (const IStrategicRegion* region = services_.World->CurrentRegion())
        regionCameraSnapshots_[region->Info().RegionId()] = now;
}

// Creates the parts of the save model that are absent and overwrites the values that are there.
// Saved entries of regions without a snapshot in memory are left as they are.
void MainCameraStateController::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    if (!save->CameraState) save->CameraState.Emplace();
    auto& state = *save->CameraState;
    if (!state.GlobalCameraSnapshotSaveModel) state.GlobalCameraSnapshotSaveModel.Emplace();
    auto& global = *state.GlobalCameraSnapshotSaveModel;
    global.PositionX = globalCameraSnapshot_.RememberedPosition.x;
    global.PositionY = globalCameraSnapshot_.RememberedPosition.y;
    global.ZoomFactor = globalCameraSnapshot_.RememberedZoom;
    if (!state.RegionCameraSnapshotsSaveModel) state.RegionCameraSnapshotsSaveModel.emplace();
    auto& regions = *state.RegionCameraSnapshotsSaveModel;
    for (const auto& [id, snapshot] : regionCameraSnapshots_) {
        Persistence::Box<Persistence::CameraSnapshotSaveModel>* entry = regions.Find(id);
        // An id can be missing, or present with an empty box: the first case gets a new entry, the
        // second a value inside the entry it has.
        if (!entry) entry = &regions.Set(id, Persistence::Box<Persistence::CameraSnapshotSaveModel>::Make());
        if (!*entry) entry->Emplace();
        (*entry)->PositionX = snapshot.RememberedPosition.x;
        (*entry)->PositionY = snapshot.RememberedPosition.y;
        (*entry)->ZoomFactor = snapshot.RememberedZoom;
    }
}

void MainCameraStateController::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* save = signal.Model();
    if (!save || !save->CameraState) return;
    const auto& state = *save->CameraState;
    const Persistence::CameraSnapshotSaveModel* global = state.GlobalCameraSnapshotSaveModel.get();
    // An incomplete strategic map snapshot ends the load before anything is changed, so the region
    // snapshots in memory stay too.
    if (!global || !global->PositionX || !global->PositionY || !global->ZoomFactor) return;
    globalCameraSnapshot_.RememberedPosition = {static_cast<float>(*global->PositionX),
                                                static_cast<float>(*global->PositionY)};
    globalCameraSnapshot_.RememberedZoom = *global->ZoomFactor;
    // A zoom that is not a positive number would put the camera at an infinite or undefined height.
    if (std::isnan(*global->PositionX) || std::isnan(*global->PositionY) || !UsableZoom(*global->ZoomFactor)) {
        kLog.Error("Invalid camera position, resetting to default.");
        ResetGlobalSnapshot();
    }
    // A second load replaces what an earlier one left.
    regionCameraSnapshots_.clear();
    if (state.RegionCameraSnapshotsSaveModel)
        for (const auto& [id, entry] : *state.RegionCameraSnapshotsSaveModel) {
            // A bad entry costs only its own region the snapshot; that region then opens with the
            // defaults, like one never visited.
            if (!entry || !entry->PositionX || !entry->PositionY || !entry->ZoomFactor) {
                kLog.Warning("Camera snapshot of region {RegionId} lacks a value: skipped.", id);
                continue;
            }
            if (std::isnan(*entry->PositionX) || std::isnan(*entry->PositionY) || !UsableZoom(*entry->ZoomFactor)) {
                kLog.Warning("Camera snapshot of region {RegionId} is not usable: skipped.", id);
                continue;
            }
            regionCameraSnapshots_[id] = {
                {static_cast<float>(*entry->PositionX), static_cast<float>(*entry->PositionY)}, *entry->ZoomFactor};
        }
    // The loaded snapshot must reach the camera now, or the next LateUpdate would overwrite it
    // with the position from before the load.
    if (services_.World) EvaluateMapViewState(services_.World->CurrentMapViewState());
}

} // namespace QMX::World
